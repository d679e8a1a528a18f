/*
 * Drives the WorldState position and runtime-body operations against a fixture holding the local
 * player and one other object in the same cell. The tests check returned flags, stored state and
 * the kinds and order of emitted events. They cover sequence staleness with wraparound, normal
 * versus forced syncs, the split between runtime and authoritative poses, grounded contact,
 * physics-state and health updates, and leaving the world.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vornacle_world/testing/shared.hpp"

#include "vornacle_common/testing/log_capture.hpp"
#include "vornacle_world/testing/collect.hpp"
#include "vornacle_world/world_state.hpp"

namespace vornacle_world {
namespace {

using spatial::RuntimeBodyMode;
using spatial::SpatialContact;
using vornacle_common::PhysicsState;
using vornacle_common::PropertyBool;
using vornacle_protocol::PositionPack;
using vornacle_protocol::ServerAutonomousPositionData;
using vornacle_protocol::UpdatePositionFlag;

using vornacle_world::testing::kPlayer;
using vornacle_world::testing::kNpc;
using vornacle_world::testing::kCell;

using vornacle_world::testing::kinds;

// The rotation {1, 0, 0, 0} is the value the player test expects to survive a garbled one; y
// defaults to 20 so distances can be worked from x alone.
WorldPosition placed_at(std::uint32_t cell, float x, float y = 20) { return {cell, {x, y, 0}, {1, 0, 0, 0}}; }

// A world with the player and one other object placed in the same cell.
struct WorldPositions : ::testing::Test {
    WorldState world = WorldState::synthetic();

    // Both objects start at x=10 in kCell. Later tests rely on add_entity having given the npc a
    // body, as one dereferences body_mut directly.
    WorldPositions() {
        world.player.guid = kPlayer;
        for (Guid guid : {kPlayer, kNpc}) {
            Entity e;
            e.guid = guid;
            e.position = placed_at(kCell, 10);
            world.add_entity(e);
        }
    }
    Entity& npc() { return *world.entities.get_mut(kNpc); }
    const spatial::RuntimeBody* npc_body() { return world.spatial.body(SpatialBodyId::entity(kNpc)); }
};

struct PackCase {
    std::uint16_t stored_teleport, stored_force, teleport, force;
    // The expected event kinds also set the expected return, stale or not, and the expected x
    // coordinate.
    std::vector<std::string> events;  // empty: dropped as stale
};

TEST_F(WorldPositions, PackStalenessAndSyncMode) {
    const std::vector<std::string> normal{"RuntimeBodyChanged", "EntityPositionUpdated"};
    const std::vector<std::string> forced{"RuntimeBodyChanged", "ForcedReposition"};
    // Cases that are not stale and have no strictly newer sequence sync normally. A strictly newer
    // teleport or force sequence gives a forced sync.
    const PackCase cases[] = {
        {5, 5, 5, 5, normal},     // equal sequences are not stale
        {5, 5, 5, 4, {}},         // older force sequence on an equal teleport
        {5, 5, 4, 9, {}},         // older teleport, whatever the force sequence
        {5, 5, 5, 6, forced},     // newer force sequence
        {65535, 9, 0, 0, forced}, // the teleport sequence wrapped: newer
    };
    // Each case sets the stored sequences itself, and its end resets the position to x=10, so the
    // cases do not depend on one another.
    for (const auto& c : cases) {
        npc().teleport_sequence = c.stored_teleport;
        npc().force_position_sequence = c.stored_force;
        PositionPack pack;
        pack.pos = placed_at(kCell, 30);
        pack.teleport_sequence = c.teleport;
        pack.force_position_sequence = c.force;
        WorldEvents events;
        EXPECT_EQ(world.apply_entity_position_pack(kNpc, pack, events), !c.events.empty());
        EXPECT_EQ(kinds(events), c.events) << c.stored_teleport << "/" << c.stored_force << " <- " << c.teleport << "/"
                                          << c.force;
        EXPECT_EQ(npc().position.coords.x, c.events.empty() ? 10.0f : 30.0f);
        npc().position = placed_at(kCell, 10);
    }
}

TEST_F(WorldPositions, ForcedPackResetsTheBodySuspendedAtTheNewPose) {
    npc().velocity = {1, 0, 0};
    // A contact set here must survive the forced rebuild of the body.
    world.spatial.body_mut(SpatialBodyId::entity(kNpc))->contact = SpatialContact::Grounded;
    PositionPack pack;
    pack.pos = placed_at(kCell, 40);
    pack.force_position_sequence = 3;
    WorldEvents events;
    ASSERT_TRUE(world.apply_entity_position_pack(kNpc, pack, events));

    // The force sequence 3 is newer than the stored one, so the pack is forced. Its events are
    // RuntimeBodyChanged then ForcedReposition carrying that sequence.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1], (WorldEvent{WorldEvent::ForcedReposition{kNpc, pack.pos, 3}}));
    const auto* body = npc_body();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->mode, RuntimeBodyMode::Suspended);
    EXPECT_EQ(body->pose, pack.pos);
    EXPECT_EQ(body->authoritative_pose, pack.pos);
    EXPECT_EQ(body->velocity, (Vector3{1, 0, 0}));  // kept, unlike a spatial reset
    EXPECT_EQ(body->contact, SpatialContact::Grounded);
    EXPECT_EQ(npc().force_position_sequence, 3);
}

// Exercises three velocity cases with one pack. It is grounded without velocity on a still object,
// then on a moving one, and finally carries an explicit velocity.
TEST_F(WorldPositions, GroundedPackWithoutVelocityStopsAMovingObject) {
    PositionPack pack;
    pack.flags = UpdatePositionFlag::IS_GROUNDED;
    pack.pos = placed_at(kCell, 12);
    WorldEvents standing;
    world.apply_entity_position_pack(kNpc, pack, standing);
    // The velocity is already zero, so the grounded flag changes nothing and no vector event is
    // raised.
    EXPECT_EQ(kinds(standing), (std::vector<std::string>{"RuntimeBodyChanged", "EntityPositionUpdated"}));

    npc().velocity = {0, 2, 0};
    npc().omega = {0, 0, 1};
    WorldEvents moving;
    world.apply_entity_position_pack(kNpc, pack, moving);
    ASSERT_EQ(kinds(moving),
              (std::vector<std::string>{"RuntimeBodyChanged", "EntityPositionUpdated", "EntityVectorUpdated"}));
    // The velocity is zeroed while omega {0,0,1} is kept, since packs never touch omega.
    EXPECT_EQ(moving[2], (WorldEvent{WorldEvent::EntityVectorUpdated{kNpc, {}, {0, 0, 1}}}));

    pack.flags = UpdatePositionFlag{};
    pack.velocity = Vector3{3, 0, 0};
    WorldEvents carried;
    world.apply_entity_position_pack(kNpc, pack, carried);
    EXPECT_EQ(carried.back(), (WorldEvent{WorldEvent::EntityVectorUpdated{kNpc, {3, 0, 0}, {0, 0, 1}}}));
    // The normal sync hands the carried velocity to the body as well as the entity.
    EXPECT_EQ(npc_body()->velocity, (Vector3{3, 0, 0}));
}

TEST_F(WorldPositions, PositionOutOfTheWorldDropsTheBodyButStillReportsIt) {
    WorldEvents events;
    // Landblock 0 means out of the world. The npc's body is dropped, and the spatial index no
    // longer lists it in kCell, while the player stays.
    ASSERT_TRUE(world.apply_public_position_update(kNpc, 1, placed_at(0, 0), events));
    EXPECT_EQ(kinds(events), (std::vector<std::string>{"RuntimeBodyChanged", "EntityPositionUpdated"}));
    EXPECT_EQ(npc_body(), nullptr);
    EXPECT_TRUE(world.spatial.get_nearby_entities(kCell).count(kPlayer));
    EXPECT_FALSE(world.spatial.get_nearby_entities(kCell).count(kNpc));
}

TEST_F(WorldPositions, PlayerPositionNeedsAGuidAndKeepsAFiniteRotation) {
    WorldPosition garbled = placed_at(kCell, 50);
    garbled.rotation = {std::numeric_limits<float>::quiet_NaN(), 0, 0, 1};
    WorldEvents events = world.set_player_position(garbled);
    ASSERT_EQ(kinds(events), (std::vector<std::string>{"RuntimeBodyChanged", "EntityPositionUpdated"}));
    // The NaN quaternion is replaced by the rotation the player already had, while the coordinates
    // are still applied.
    EXPECT_EQ(world.player_position()->rotation, (Quaternion{1, 0, 0, 0}));
    EXPECT_EQ(world.player_position()->coords.x, 50.0f);
    EXPECT_EQ(events[0], (WorldEvent{WorldEvent::RuntimeBodyChanged{SpatialBodyId::local_player(kPlayer)}}));

    // With no player named, both setters return an empty event list.
    world.player.guid = Guid{};
    EXPECT_TRUE(world.set_player_position(placed_at(kCell, 60)).empty());
    EXPECT_TRUE(world.set_player_vector({1, 0, 0}, {}).empty());
}

TEST_F(WorldPositions, OtherPositionTypesGoToThePlayersPositionMap) {
    WorldEvents events;
    // Types other than 1 emit nothing. Only the player's types 3 and 5 are kept, so the map holds
    // two entries.
    world.apply_private_position_update(3, placed_at(kCell, 70), events);
    EXPECT_TRUE(world.apply_public_position_update(kNpc, 4, placed_at(kCell, 71), events));  // not the player: ignored
    EXPECT_TRUE(world.apply_public_position_update(kPlayer, 5, placed_at(kCell, 72), events));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(world.player.positions.size(), 2u);
    EXPECT_EQ(world.player.positions.at(5).coords.x, 72.0f);
    // Only a location update of an unknown non-player object reports failure.
    EXPECT_FALSE(world.apply_public_position_update(Guid{0x1234}, 1, placed_at(kCell, 1), events));
}

TEST_F(WorldPositions, AutonomousPositionOfThePlayer) {
    world.player.teleport_sequence = 7;
    world.player.force_position_sequence = 2;
    ServerAutonomousPositionData message;
    message.guid = kPlayer;
    message.position = placed_at(kCell, 13, 24);
    message.instance_sequence = 1;
    message.server_control_sequence = 4;
    message.teleport_sequence = 7;
    // Equal teleport sequence 7 with force 1 against the stored 2 is stale, so the player stays at
    // x=10.
    message.force_position_sequence = 1;  // older on an equal teleport: rejected

    vornacle_common::testing::LogCapture capture{"vornacle_world::state::mutations"};
    EXPECT_TRUE(world.apply_player_autonomous_position(message).empty());
    EXPECT_EQ(world.player_position()->coords.x, 10.0f);

    // Force 3 is newer than 2, so the same message is now accepted.
    message.force_position_sequence = 3;
    WorldEvents events = world.apply_player_autonomous_position(message);
    EXPECT_EQ(kinds(events), (std::vector<std::string>{"PlayerAutonomousPositionAccepted", "RuntimeBodyChanged",
                                                       "EntityPositionUpdated"}));
    EXPECT_EQ(world.player.force_position_sequence, 3);
    EXPECT_EQ(world.player.server_control_sequence, 4);
    EXPECT_EQ(world.player_position(), message.position);

    const auto records = capture.records();
    // Both calls log at debug, the rejection first. The accepted record's deltas are the 3-4-5
    // distance from (10,20) to (13,24), and it shows the old sequences because the log precedes
    // the update.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].level, spdlog::level::debug);
    EXPECT_EQ(records[1].text,
              fmt::format("player: self AutonomousPosition accepted pos {} runtime_delta=Some(5) auth_delta=5.00m "
                          "seqs inst=1 server=4 teleport=7 force=3 current teleport=7 force=2 server=0",
                          message.position));
}

TEST_F(WorldPositions, AutonomousPositionOfAnotherObjectIsAlwaysForced) {
    ServerAutonomousPositionData message;
    message.guid = kNpc;
    message.position = placed_at(kCell, 15);
    message.force_position_sequence = 9;
    WorldEvents events;
    ASSERT_TRUE(world.apply_entity_autonomous_position(message, events));
    EXPECT_EQ(kinds(events), (std::vector<std::string>{"RuntimeBodyChanged", "ForcedReposition"}));
    EXPECT_EQ(npc_body()->mode, RuntimeBodyMode::Suspended);

    // 8 is older than the stored 9, so the message is stale and emits nothing.
    message.force_position_sequence = 8;
    events.clear();
    EXPECT_FALSE(world.apply_entity_autonomous_position(message, events));
    EXPECT_TRUE(events.empty());
}

TEST_F(WorldPositions, SetStateReportsStateVisibilityAndDoors) {
    npc().object_description_flags = 0x1000;  // a door
    WorldEvents events;
    // ETHEREAL alone keeps the door visible, so there is no visibility event, and the door is
    // reported open.
    ASSERT_TRUE(world.apply_set_state_update({kNpc, PhysicsState::ETHEREAL, 0, 0}, events));
    EXPECT_EQ(kinds(events), (std::vector<std::string>{"EntityPhysicsStateUpdated", "DoorOpenUpdated"}));
    EXPECT_EQ(events[1], (WorldEvent{WorldEvent::DoorOpenUpdated{kNpc, true}}));
    EXPECT_TRUE(*npc().properties.bools.get(PropertyBool::Ethereal));

    events.clear();
    // HIDDEN makes the object invisible and clears ETHEREAL. That gives a visibility event and a
    // closed door, and the hydrated Ethereal property becomes false.
    world.apply_set_state_update({kNpc, PhysicsState::HIDDEN, 0, 0}, events);
    EXPECT_EQ(kinds(events),
              (std::vector<std::string>{"EntityPhysicsStateUpdated", "EntityVisibilityUpdated", "DoorOpenUpdated"}));
    EXPECT_EQ(events[1], (WorldEvent{WorldEvent::EntityVisibilityUpdated{kNpc, false}}));
    EXPECT_FALSE(*npc().properties.bools.get(PropertyBool::Ethereal));

    // The player's own state moves its instance sequence even before its entity is known.
    world.entities.remove(kPlayer);
    events.clear();
    EXPECT_TRUE(world.apply_set_state_update({kPlayer, PhysicsState{}, 12, 0}, events));
    EXPECT_EQ(world.player.instance_sequence, 12);
    // An unknown non-player guid is unhandled, and neither call emits an event.
    EXPECT_FALSE(world.apply_set_state_update({Guid{0x1234}, PhysicsState{}, 0, 0}, events));
    EXPECT_TRUE(events.empty());
}

TEST_F(WorldPositions, HealthFractionClampsIgnoresNaNAndReportsChangesOnly) {
    WorldEvents events;
    // 1.5 is clamped to 1.0. Repeating 1.0 changes nothing, and NaN is refused, so only one event
    // is recorded.
    EXPECT_TRUE(world.update_health_fraction(kNpc, 1.5f, events));
    EXPECT_EQ(npc().health_fraction, 1.0f);
    EXPECT_FALSE(world.update_health_fraction(kNpc, 1.0f, events));
    EXPECT_FALSE(world.update_health_fraction(kNpc, std::nanf(""), events));
    EXPECT_EQ(events.size(), 1u);

    VitalRecord health;
    health.vital = 1;
    health.buffed_maximum = 101;
    health.current = 101;
    world.player.vitals[1] = health;
    events.clear();
    // Half of 101 is 50.5, stored as 50. Both the vital and the entity health change, in that
    // order.
    EXPECT_TRUE(world.update_health_fraction(kPlayer, 0.5f, events));
    EXPECT_EQ(kinds(events), (std::vector<std::string>{"PlayerVitalUpdated", "EntityHealthUpdated"}));
    EXPECT_EQ(world.player.vitals[1].current, 50u);  // 50.5 loses its fraction
}

TEST_F(WorldPositions, GroundedFlagFollowsThePlayersContact) {
    const auto player_body = SpatialBodyId::local_player(kPlayer);
    using Contact = spatial::SpatialBodyEvent::ContactChanged;
    // Unknown contact still changes the body but leaves grounded unset. A first Grounded sets it,
    // and a repeat emits no grounded event.
    EXPECT_EQ(kinds(testing::apply_body_event(world, {Contact{player_body, SpatialContact::Unknown}})),
              (std::vector<std::string>{"RuntimeBodyChanged"}));
    EXPECT_EQ(world.player.grounded, std::nullopt);
    EXPECT_EQ(kinds(testing::apply_body_event(world, {Contact{player_body, SpatialContact::Grounded}})),
              (std::vector<std::string>{"RuntimeBodyChanged", "PlayerGroundedUpdated"}));
    EXPECT_EQ(kinds(testing::apply_body_event(world, {Contact{player_body, SpatialContact::Grounded}})),
              (std::vector<std::string>{"RuntimeBodyChanged"}));
    EXPECT_EQ(world.player.grounded, true);
    // Another object's contact never touches the player's flag.
    testing::apply_body_event(world, {Contact{SpatialBodyId::entity(kNpc), SpatialContact::Airborne}});
    EXPECT_EQ(world.player.grounded, true);
}

TEST_F(WorldPositions, RuntimeAdvanceNeverMovesTheAuthoritativePosition) {
    const WorldPosition server = *world.player_position();
    // The runtime pose moves the body to x=90, while player_position still returns the server's
    // placement.
    EXPECT_EQ(kinds(world.set_local_player_runtime_pose(placed_at(kCell, 90))),
              (std::vector<std::string>{"RuntimeBodyChanged"}));
    EXPECT_EQ(world.local_player_runtime_pose()->coords.x, 90.0f);
    EXPECT_EQ(world.player_position(), server);

    struct ModeCase {
        std::optional<RuntimeBodyMode> hint;
        Vector3 velocity;
        RuntimeBodyMode mode;
    };
    // A Suspended hint is kept, and AuthoritativeOnly becomes SimulatingMotionState. The
    // simulating hints are re-decided by speed: 0.02 is above the 0.01 threshold, and 0.001 is
    // below it.
    const ModeCase cases[] = {
        {RuntimeBodyMode::Suspended, {5, 0, 0}, RuntimeBodyMode::Suspended},
        {RuntimeBodyMode::AuthoritativeOnly, {5, 0, 0}, RuntimeBodyMode::SimulatingMotionState},
        {RuntimeBodyMode::SimulatingMotionState, {0.02f, 0, 0}, RuntimeBodyMode::SimulatingVelocity},
        {RuntimeBodyMode::SimulatingVelocity, {0.001f, 0, 0}, RuntimeBodyMode::SimulatingMotionState},
    };
    for (const auto& c : cases) {
        spatial::SolvedBodyKinematics solved;
        solved.body_id = SpatialBodyId::local_player(kPlayer);
        solved.pose = placed_at(kCell, 91);
        solved.velocity = c.velocity;
        solved.contact = SpatialContact::Airborne;
        solved.mode = c.hint;
        testing::apply_solved(world, solved);
        EXPECT_EQ(world.runtime_body_view(solved.body_id)->mode, c.mode);
    }
    // The last solved velocity stays on the body, the authoritative position is untouched, and
    // Airborne contact cleared the grounded flag.
    EXPECT_EQ(world.local_player_runtime_kinematics()->velocity, (Vector3{0.001f, 0, 0}));
    EXPECT_EQ(world.player_position(), server);
    EXPECT_EQ(world.player.grounded, false);
}

TEST_F(WorldPositions, BodiesComeBackFromTheEntityWhenMissing) {
    // A body dropped from the table is rebuilt from the entity when the runtime needs it.
    world.retire_authoritative_body_for_guid(kNpc);
    // With the body retired, the view is built from the entity as AuthoritativeOnly without adding
    // a body to the table.
    const auto view = world.runtime_body_view(SpatialBodyId::entity(kNpc));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->mode, RuntimeBodyMode::AuthoritativeOnly);
    EXPECT_EQ(world.runtime_body_views().size(), 1u);  // the player's only: views list the table

    EntityMotionSnapshot snapshot;
    snapshot.forward_command = 7;
    // The snapshot update rebuilds the npc's body, so together with the ephemeral one the table
    // lists three bodies.
    EXPECT_EQ(world.update_runtime_body_motion_snapshot_for_guid(kNpc, snapshot), SpatialBodyId::entity(kNpc));
    EXPECT_EQ(npc_body()->motion_snapshot, snapshot);
    EXPECT_EQ(world.update_runtime_body_motion_snapshot_for_guid(Guid{0x1234}, snapshot), std::nullopt);

    world.spatial.apply_forced_reposition_reset(SpatialBodyId::ephemeral(4), placed_at(kCell, 1), {});
    EXPECT_EQ(world.runtime_body_views().size(), 3u);
    using Repositioned = spatial::SpatialBodyEvent::Repositioned;
    // An ephemeral reposition emits nothing, while an entity reposition ends with ForcedReposition
    // carrying force sequence 0.
    EXPECT_TRUE(testing::apply_body_event(world, {Repositioned{SpatialBodyId::ephemeral(4), placed_at(kCell, 2)}}).empty());
    EXPECT_EQ(testing::apply_body_event(world, {Repositioned{SpatialBodyId::entity(kNpc), placed_at(kCell, 3)}}).back(),
              (WorldEvent{WorldEvent::ForcedReposition{kNpc, placed_at(kCell, 3), 0}}));
}

TEST_F(WorldPositions, ARepositionOfAnUnknownObjectMakesNoBodyAndNoEvents) {
    using Repositioned = spatial::SpatialBodyEvent::Repositioned;
    using ContactChanged = spatial::SpatialBodyEvent::ContactChanged;
    const std::size_t bodies = world.runtime_body_views().size();
    // Neither guid has an entity, so neither kind of id can be rebuilt.
    const SpatialBodyId unknown[] = {SpatialBodyId::entity(Guid{0x80000099}),
                                     SpatialBodyId::local_player(Guid{0x50000099})};
    for (const SpatialBodyId id : unknown) {
        EXPECT_TRUE(testing::apply_body_event(world, {Repositioned{id, placed_at(kCell, 2)}}).empty());
        EXPECT_TRUE(testing::apply_body_event(world, {ContactChanged{id, SpatialContact::Grounded}}).empty());
        EXPECT_EQ(world.spatial.body(id), nullptr);
    }
    // No body was added by any of the events.
    EXPECT_EQ(world.runtime_body_views().size(), bodies);
}

TEST_F(WorldPositions, SuspendAndLeaveTheWorld) {
    // The runtime pose at x=99 is discarded by suspension in favour of the authoritative x=10.
    world.set_local_player_runtime_pose(placed_at(kCell, 99));
    const WorldEvents suspended = world.suspend_runtime_bodies(true);
    ASSERT_EQ(suspended, (WorldEvents{WorldEvent{WorldEvent::RuntimeBodiesSuspended{true}}}));
    const auto player = world.runtime_body_view(SpatialBodyId::local_player(kPlayer));
    EXPECT_EQ(player->mode, RuntimeBodyMode::Suspended);
    EXPECT_EQ(player->pose.coords.x, 10.0f);  // back at the server's pose

    WorldEvents events;
    world.emit_entity_world_presence_cleared(kNpc, events);
    EXPECT_EQ(kinds(events), (std::vector<std::string>{"RuntimeBodyRemoved", "EntityPositionUpdated"}));
    EXPECT_EQ(npc().position.landblock_id, 0u);
    EXPECT_EQ(npc_body(), nullptr);
    // The npc is already at landblock 0, so the second clear adds no events.
    world.emit_entity_world_presence_cleared(kNpc, events);  // no longer placed: nothing
    EXPECT_EQ(events.size(), 2u);
}

}  // namespace
}  // namespace vornacle_world
