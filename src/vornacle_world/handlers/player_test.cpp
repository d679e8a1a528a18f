/*
 * Tests the player handler through `testing::handle`. The fixture places the player and one NPC in
 * one cell, each with an authoritative runtime body, and sets the player's last placement to
 * teleport 5, force-position 3. The tests check which placements are dropped as stale, vector and
 * teleport handling, how the player's create sets position and stance, that naming and creating
 * the player in either order leaves one local-player body, and the routing of health updates.
 */
#include "vornacle_world/handlers/player.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vornacle_world/testing/collect.hpp"
#include "vornacle_world/testing/shared.hpp"

#include "vornacle_world/world_state.hpp"

namespace vornacle_world {
namespace {

namespace proto = vornacle_protocol;
using Message = proto::GameMessage;
using spatial::RuntimeBodyMode;

using vornacle_world::testing::kPlayer;
using vornacle_world::testing::kNpc;
using vornacle_world::testing::kCell;

using vornacle_world::testing::kinds;

// Every position lies on the line y = 20 in kCell with the identity rotation, so the tests compare
// only x.
WorldPosition at(float x) { return {kCell, {x, 20, 0}, {1, 0, 0, 0}}; }

// The player and one other object placed in one cell, each with a runtime body, and the
// player's last placement at teleport 5, force-position 3.
struct PlayerWorld {
    WorldState world = WorldState::synthetic();

    PlayerWorld() {
        world.player.guid = kPlayer;
        world.player.teleport_sequence = 5;
        world.player.force_position_sequence = 3;
        for (Guid guid : {kPlayer, kNpc}) {
            Entity e;
            e.guid = guid;
            e.position = at(10);
            world.add_entity(e);
            // Reconciling an authoritative body gives each object a runtime body that later
            // assertions and the teleport suspension can act on.
            world.spatial.reconcile_authoritative_body(world.body_id_for_guid(guid), e.position, {}, {}, false,
                                                       world.clock.steady_now());
        }
    }
    const Entity& player() { return *world.entities.get(kPlayer); }
    // Once the player is named, its body is keyed as the local player, not as an ordinary entity.
    const spatial::RuntimeBody& player_body() { return *world.spatial.body(SpatialBodyId::local_player(kPlayer)); }
};

struct WorldPlayerHandler : ::testing::Test, PlayerWorld {};

Message player_position(std::uint16_t teleport, std::uint16_t force, float x) {
    proto::UpdatePositionData m;
    m.guid = kPlayer;
    m.pos.pos = at(x);
    m.pos.flags = proto::UpdatePositionFlag::IS_GROUNDED;
    m.pos.teleport_sequence = teleport;
    m.pos.force_position_sequence = force;
    return Message{Message::UpdatePosition{m}};
}

TEST_F(WorldPlayerHandler, PlayerPositionsOlderThanTheLastPlacementAreDropped) {
    struct Case {
        std::uint16_t teleport, force;
        std::vector<std::string> events;  // empty: dropped as stale
    };
    const std::vector<Case> cases{
        {4, 9, {}},  // an older teleport, whatever its force-position sequence
        {5, 2, {}},  // the same teleport, an older force
        {5, 3, {"PlayerPositionAccepted", "RuntimeBodyChanged", "EntityPositionUpdated"}},
        {5, 4, {"ForcedReposition", "PlayerPositionAccepted", "RuntimeBodyChanged", "EntityPositionUpdated"}},
        {6, 0, {"PlayerPositionAccepted", "RuntimeBodyChanged", "EntityPositionUpdated"}},
        {0, 0, {}},  // 0 is older than 5, not newer by wrapping
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh fixture, so every placement is judged against 5/3 and not
        // against the case before it.
        PlayerWorld fixture;
        WorldState& w = fixture.world;
        w.player.grounded = true;  // no grounded change to report
        const WorldEvents events = testing::handle(w, player_position(c.teleport, c.force, 30));
        const std::string name = std::to_string(c.teleport) + "/" + std::to_string(c.force);
        EXPECT_EQ(kinds(events), c.events) << name;
        const bool applied = !c.events.empty();
        EXPECT_EQ(fixture.player().position.coords.x, applied ? 30.0f : 10.0f) << name;
        EXPECT_EQ(fixture.player_body().pose.coords.x, applied ? 30.0f : 10.0f) << name;
        EXPECT_EQ(w.player.teleport_sequence, applied ? c.teleport : 5) << name;
        if (applied) {
            // After PlayerPositionAccepted come exactly RuntimeBodyChanged and
            // EntityPositionUpdated, so it is third from the end even when ForcedReposition
            // precedes it.
            const auto& accepted = std::get<WorldEvent::PlayerPositionAccepted>(
                events[events.size() - 3].value);
            EXPECT_EQ(accepted, (WorldEvent::PlayerPositionAccepted{c.teleport, c.force})) << name;
        }
    }
}

TEST_F(WorldPlayerHandler, PlayerVectorKeepsTheInstanceSequence) {
    proto::VectorUpdateData m;
    m.guid = kPlayer;
    m.velocity = {0, 2, 0};
    m.instance_sequence = 12;
    const WorldEvents events = testing::handle(world, Message{Message::VectorUpdate{m}});
    EXPECT_EQ(kinds(events), (std::vector<std::string>{"RuntimeBodyChanged", "EntityVectorUpdated"}));
    EXPECT_EQ(world.player.instance_sequence, 12);
    EXPECT_EQ(player().velocity, (Vector3{0, 2, 0}));
    EXPECT_EQ(player_body().velocity, (Vector3{0, 2, 0}));
}

TEST_F(WorldPlayerHandler, TeleportSuspendsEveryBodyAtItsAuthoritativePose) {
    world.set_local_player_runtime_pose(at(40));  // the local simulation ran ahead
    const WorldEvents events = testing::handle(world, Message{Message::PlayerTeleport{{7}}});
    EXPECT_EQ(kinds(events), (std::vector<std::string>{"RuntimeBodiesSuspended", "PlayerTeleportStarted"}));
    EXPECT_EQ(events[1], (WorldEvent{WorldEvent::PlayerTeleportStarted{7}}));
    EXPECT_EQ(world.player.teleport_sequence, 7);
    EXPECT_EQ(player_body().mode, RuntimeBodyMode::Suspended);
    EXPECT_EQ(player_body().pose.coords.x, 10.0f);
    EXPECT_EQ(world.spatial.body(SpatialBodyId::entity(kNpc))->mode, RuntimeBodyMode::Suspended);
}

proto::ObjectDescriptionData player_create(std::uint16_t style) {
    proto::ObjectDescriptionData d;
    d.public_weenie_desc.guid = kPlayer;
    d.public_weenie_desc.name = "Ayla";
    d.pos = at(25);
    // Two zero bytes come first, then the style's low byte and high byte, followed by a packed
    // default `InterpretedMotionState`.
    proto::Bytes blob{0, 0, static_cast<std::uint8_t>(style), static_cast<std::uint8_t>(style >> 8)};
    proto::Writer w(blob);
    proto::InterpretedMotionState{}.pack(w);
    d.movement_data = blob;
    return d;
}

TEST_F(WorldPlayerHandler, PlayersCreatePlacesItAndTakesItsStance) {
    testing::handle(world, Message{Message::ObjectCreate{player_create(0x49)}});
    EXPECT_EQ(world.player.stance, proto::MotionStance::Magic);
    EXPECT_EQ(player().position.coords.x, 25.0f);
    EXPECT_EQ(player_body().pose.coords.x, 25.0f);
    // The create also gives the player's entity a Name property.
    EXPECT_TRUE(world.entities.get(kPlayer)->properties.strings.get(vornacle_common::PropertyString::Name));

    // A create without a stance of its own keeps the one the player has.
    testing::handle(world, Message{Message::ObjectCreate{player_create(0)}});
    EXPECT_EQ(world.player.stance, proto::MotionStance::Magic);
}

// The player's object may be created before the server names it the player, or after: either
// way the player has one body, its own, where the object was placed.
TEST(WorldPlayerCreate, ThePlayerHasOneBodyWhicheverComesFirst) {
    const Message created{Message::ObjectCreate{player_create(0)}};
    const Message named{Message::PlayerCreate{{kPlayer}}};
    // With the object created first, naming the player removes the entity-keyed body and replaces
    // it with a local-player body.
    const WorldEvents rekeyed{{WorldEvent::RuntimeBodyRemoved{SpatialBodyId::entity(kPlayer)}},
                              {WorldEvent::RuntimeBodyChanged{SpatialBodyId::local_player(kPlayer)}}};
    for (const bool object_first : {true, false}) {
        SCOPED_TRACE(object_first ? "object first" : "player first");
        WorldState world = WorldState::synthetic();
        WorldEvents naming;
        if (object_first) {
            testing::handle(world, created);
            naming = testing::handle(world, named);
        } else {
            naming = testing::handle(world, named);
            testing::handle(world, created);
        }
        EXPECT_EQ(world.player.guid, kPlayer);
        // With the player named first, naming produces no events, and the later create builds the
        // local-player body directly.
        EXPECT_EQ(naming, object_first ? rekeyed : WorldEvents{});
        const auto views = world.runtime_body_views();
        ASSERT_EQ(views.size(), 1u);
        EXPECT_EQ(views[0].body_id, SpatialBodyId::local_player(kPlayer));
        EXPECT_EQ(views[0].pose, at(25));
    }
}

TEST_F(WorldPlayerHandler, HealthUpdatesReachTheEntityAndThePlayersVital) {
    // Vital 1 is seeded so that a health fraction of 0.5 for the player gives a current value of
    // 50.
    world.player.vitals[1] = VitalRecord{std::nullopt, 1, 0, 0, 0, 100, 100, 100};
    const auto health = [&](Guid target, float fraction) {
        const proto::GameEvent event{proto::GameEvent::UpdateHealth{{target, fraction}}};
        return testing::handle(world, Message{Message::GameEvent{proto::GameEventMessage{kPlayer, 1, event}}});
    };
    EXPECT_EQ(kinds(health(kNpc, 0.25f)), (std::vector<std::string>{"EntityHealthUpdated"}));
    EXPECT_EQ(world.entities.get(kNpc)->health_fraction, 0.25f);
    EXPECT_EQ(kinds(health(kPlayer, 0.5f)), (std::vector<std::string>{"PlayerVitalUpdated", "EntityHealthUpdated"}));
    EXPECT_EQ(world.player.vitals.at(1).current, 50u);
    // Sending the NPC's unchanged fraction of 0.25 again appends nothing.
    EXPECT_TRUE(health(kNpc, 0.25f).empty());
}

}  // namespace
}  // namespace vornacle_world
