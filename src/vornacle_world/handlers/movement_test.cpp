/*
 * Tests the movement handler on a fixture world that has the player at (10, 10) and an NPC at (50,
 * 50) in one cell. Each test feeds messages and checks three things: what the handler returns, the
 * kinds of events it appended, and the entity and spatial body it changed. Every `handle` call
 * clears the event list first, so each expectation sees only the events of the message just
 * handled. The cases cover repeated motion, a death motion, turning towards an object or a
 * heading, and how position-type messages are routed.
 */
#include "vornacle_world/handlers/movement.hpp"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vornacle_world/testing/shared.hpp"

#include "vornacle_common/overloaded.hpp"
#include "vornacle_world/world_state.hpp"

namespace vornacle_world {
namespace {

namespace proto = vornacle_protocol;
using Message = proto::GameMessage;

using vornacle_world::testing::kPlayer;
using vornacle_world::testing::kNpc;
// A third object, defined here apart from the shared test objects, so the facing tests have
// something to turn towards.
constexpr Guid kTarget{0x80000003};
using vornacle_world::testing::kCell;

using vornacle_world::testing::kinds;

// The z coordinate is 0 and the rotation is the identity {1, 0, 0, 0}, so a later rotation equal
// to that identity shows the handler left the facing alone.
WorldPosition at(std::uint32_t cell, float x, float y) { return {cell, {x, y, 0}, {1, 0, 0, 0}}; }

proto::MovementEventData motion(Guid guid, proto::MovementTypeData data) {
    proto::MovementEventData m;
    m.guid = guid;
    m.data = std::move(data);
    // Deriving the type tag from the variant alternative keeps the tag and the data in agreement;
    // the visit compiles only while these lambdas cover every alternative the variant holds.
    m.movement_type = std::visit(
        vornacle_common::overloaded{
            [](const proto::MovementInvalid&) { return proto::MovementType::Invalid; },
            [](const proto::MoveToObject&) { return proto::MovementType::MoveToObject; },
            [](const proto::MoveToPosition&) { return proto::MovementType::MoveToPosition; },
            [](const proto::TurnToObject&) { return proto::MovementType::TurnToObject; },
            [](const proto::TurnToHeading&) { return proto::MovementType::TurnToHeading; },
        },
        m.data);
    return m;
}

// A motion that carries only a forward command; the death test passes 0x11 here, the other tests
// pass ordinary commands.
proto::MovementInvalid forward(std::uint16_t command) {
    proto::MovementInvalid data;
    data.state.forward_command = proto::InterpretedMotionCommand{command};
    return data;
}

// A NaN `desired_heading` means the mover has no heading of its own, so it faces the target; a
// finite heading overrides the target.
proto::TurnToObject turn_to(Guid target, float desired_heading) {
    proto::TurnToObject data;
    data.target = target;
    data.desired_heading = desired_heading;
    data.params.speed = 1.0f;
    return data;
}

// Holds one world and its event list for the whole test, so state carries over from one handled
// message to the next.
struct MovementWorld {
    WorldState world = WorldState::synthetic();
    WorldEvents events;

    MovementWorld() {
        world.player.guid = kPlayer;
        place(kPlayer, at(kCell, 10, 10));
        place(kNpc, at(kCell, 50, 50));
    }
    void place(Guid guid, WorldPosition position) {
        Entity e;
        e.guid = guid;
        e.position = position;
        world.add_entity(e);
    }
    bool handle(Message message) {
        // Events from the previous call are dropped here, so assertions on `events` refer only to
        // this message.
        events.clear();
        return handlers::movement::handle_message(world, message, events);
    }
    bool handle_motion(Guid guid, proto::MovementTypeData data) {
        return handle(Message{Message::UpdateMotion{motion(guid, std::move(data))}});
    }
};

TEST(WorldMovementHandler, MotionIsReportedOnlyWhenItChanges) {
    MovementWorld w;
    // The motion is applied and reported through events, yet the call returns false; in this file
    // only the turning cases return true.
    EXPECT_FALSE(w.handle_motion(kNpc, forward(0x05)));
    EXPECT_EQ(kinds(w.events), (std::vector<std::string>{"RuntimeBodyChanged", "EntityMotionUpdated"}));
    EXPECT_EQ(w.world.entities.get(kNpc)->motion->forward_command, 0x05);
    // The spatial body keeps a copy of the entity's motion, and the two must match after the
    // update.
    EXPECT_EQ(w.world.spatial.body(SpatialBodyId::entity(kNpc))->motion_snapshot, w.world.entities.get(kNpc)->motion);

    // The same command a second time changes nothing, so no events are appended.
    EXPECT_FALSE(w.handle_motion(kNpc, forward(0x05)));
    EXPECT_TRUE(w.events.empty());

    // An unknown object has nothing to update.
    EXPECT_FALSE(w.handle_motion(Guid{0x1234}, forward(0x06)));
    EXPECT_TRUE(w.events.empty());
}

// The forward command 0x11 sets the NPC's health fraction to 0 and appends a third event after the
// two motion events.
TEST(WorldMovementHandler, DeathMotionZeroesHealthOnce) {
    MovementWorld w;
    w.handle_motion(kNpc, forward(0x11));
    EXPECT_EQ(kinds(w.events),
              (std::vector<std::string>{"RuntimeBodyChanged", "EntityMotionUpdated", "EntityHealthUpdated"}));
    EXPECT_EQ(w.world.entities.get(kNpc)->health_fraction, 0.0f);
}

TEST(WorldMovementHandler, TurnToObjectFacesATargetInTheSameCell) {
    MovementWorld w;
    // The target sits in the next cell over (kCell + 1), so the NPC's rotation stays the identity.
    w.place(kTarget, at(kCell + 1, 50, 60));  // another cell: nothing to face
    EXPECT_FALSE(w.handle_motion(kNpc, turn_to(kTarget, 0.0f)));
    EXPECT_EQ(w.world.entities.get(kNpc)->position.rotation, (Quaternion{1, 0, 0, 0}));

    w.place(kTarget, at(kCell, 50, 60));
    // With a NaN heading the NPC faces the target, which gives two body changes in order: the
    // motion first, then the new position.
    EXPECT_TRUE(w.handle_motion(kNpc, turn_to(kTarget, std::nanf(""))));
    EXPECT_EQ(kinds(w.events), (std::vector<std::string>{"RuntimeBodyChanged", "EntityMotionUpdated",
                                                         "RuntimeBodyChanged", "EntityPositionUpdated"}));
    const Quaternion facing = w.world.entities.get(kNpc)->position.rotation;
    EXPECT_EQ(facing, Quaternion::from_heading(Vector3{50, 50, 0}.heading_to(Vector3{50, 60, 0})));
    EXPECT_NEAR(facing.to_heading(), 3.14159265f / 2, 1e-5f);  // +Y
    EXPECT_EQ(w.world.spatial.body(SpatialBodyId::entity(kNpc))->pose.rotation, facing);

    // A heading of its own wins over the target.
    EXPECT_TRUE(w.handle_motion(kNpc, turn_to(kTarget, 3.14159265f)));
    EXPECT_NEAR(w.world.entities.get(kNpc)->position.rotation.to_heading(), 3.14159265f, 1e-5f);
}

TEST(WorldMovementHandler, TurnToHeadingIgnoresNonFiniteHeadings) {
    MovementWorld w;
    proto::TurnToHeading turn;
    turn.params.speed = 1.0f;
    turn.params.desired_heading = std::numeric_limits<float>::infinity();
    // An infinite heading is declined, leaving the rotation at the identity.
    EXPECT_FALSE(w.handle_motion(kNpc, turn));
    EXPECT_EQ(w.world.entities.get(kNpc)->position.rotation, (Quaternion{1, 0, 0, 0}));

    turn.params.desired_heading = 0.0f;  // faces -X
    EXPECT_TRUE(w.handle_motion(kNpc, turn));
    EXPECT_EQ(w.world.entities.get(kNpc)->position.rotation, Quaternion::from_heading(0.0f));
}

// Every case runs against the same world, so the final checks see the state left by all of them.
// The NPC's x ends at 53 because the public update at 53 follows the autonomous one at 52.
TEST(WorldMovementHandler, PositionMessagesRouteByObject) {
    MovementWorld w;
    proto::UpdatePositionData player_update;
    player_update.guid = kPlayer;
    player_update.pos.pos = at(kCell, 11, 11);
    proto::UpdatePositionData unknown_update;
    unknown_update.guid = Guid{0x1234};
    proto::VectorUpdateData npc_vector;
    npc_vector.guid = kNpc;
    npc_vector.velocity = {1, 0, 0};
    proto::ServerAutonomousPositionData npc_autonomous;
    npc_autonomous.guid = kNpc;
    npc_autonomous.position = at(kCell, 52, 50);
    proto::PublicUpdatePositionData public_update;
    public_update.guid = kNpc;
    public_update.position_type = proto::PositionType::Location;
    public_update.pos = at(kCell, 53, 50);

    struct Case {
        Message message;
        bool accepted;
        std::vector<std::string> events;
    };
    const std::vector<Case> cases{
        {Message{Message::UpdatePosition{player_update}}, true, {"RuntimeBodyChanged", "EntityPositionUpdated"}},
        {Message{Message::UpdatePosition{unknown_update}}, false, {}},
        {Message{Message::VectorUpdate{npc_vector}}, true, {"RuntimeBodyChanged", "EntityVectorUpdated"}},
        {Message{Message::AutonomousPosition{npc_autonomous}}, true, {"RuntimeBodyChanged", "ForcedReposition"}},
        {Message{Message::PublicUpdatePosition{public_update}}, true, {"RuntimeBodyChanged", "EntityPositionUpdated"}},
        {Message{Message::SetState{}}, false, {}},
    };
    for (const auto& c : cases) {
        // The message's debug string is streamed into any failure, so the failing case can be
        // identified.
        EXPECT_EQ(w.handle(c.message), c.accepted) << vornacle_common::debug_string(c.message);
        EXPECT_EQ(kinds(w.events), c.events) << vornacle_common::debug_string(c.message);
    }
    EXPECT_EQ(w.world.player_position()->coords.x, 11.0f);
    EXPECT_EQ(w.world.entities.get(kNpc)->position.coords.x, 53.0f);
}

}  // namespace
}  // namespace vornacle_world
