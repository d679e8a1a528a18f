/*
 * Tests the tracked list, the world-event rules, request building, tick, batch application and
 * server-controlled placement against a real WorldState built around a local player. Helpers place
 * moving remote objects through solved kinematics and feed the resulting events back into the
 * system, as the runtime would. Two tests go through ClientRuntime message handling to check
 * tracking end to end. Most expectations compare exact id lists, so they also pin down ordering.
 */
#include "vornacle_core/client/simulation.hpp"

#include <algorithm>

#include <gtest/gtest.h>

#include "vornacle_common/testing/log_capture.hpp"
#include "vornacle_core/client/builder.hpp"
#include "vornacle_core/client/movement/system.hpp"
#include "vornacle_core/client/testing/local_player.hpp"
#include "vornacle_core/client/testing/simulation_steps.hpp"
#include "vornacle_session/testing/run.hpp"
#include "vornacle_world/world_state.hpp"

namespace vornacle_core::client {
namespace {

using namespace std::chrono_literals;
using vornacle_common::Guid;
using vornacle_common::kPi;
using vornacle_common::Quaternion;
using vornacle_common::Vector3;
using vornacle_common::WorldPosition;
using vornacle_world::Entity;
using vornacle_world::WorldEvent;
using vornacle_world::WorldEvents;
using vornacle_world::WorldState;
using vornacle_world::spatial::RuntimeBodyMode;
using vornacle_world::spatial::SolvedBodyKinematics;
using vornacle_world::spatial::SolveProjectionBasis;
using vornacle_world::spatial::SpatialBodyEvent;
using vornacle_world::spatial::SpatialBodyId;
using vornacle_world::spatial::SpatialContact;
using vornacle_world::spatial::SpatialSolveBatch;
using testing::kLocalPlayer;
using testing::world_with_local_player;
using Id = SpatialBodyId;

using testing::kCell;
using testing::kEast;
// Two remote object guids; kNear is placed within range of the player, while kFar is sometimes
// placed in another cell.
constexpr Guid kNear{0x80000001};
constexpr Guid kFar{0x80000002};
using testing::kFacingPlusY;
// tick ignores its Instant, so a default time point is enough for every call.
const ClientSimulationSystem::Instant t_zero{};
// The player's pose in the tests: it stands in kCell and faces +y, which makes a forward run move
// along y.
const WorldPosition kPlayerPose{kCell, {10, 10, 0}, kFacingPlusY};

// Places an object whose runtime body moves at `velocity`; the events of giving it that motion.
WorldEvents place_moving(WorldState& world, Guid guid, WorldPosition pose, Vector3 velocity) {
    // The entity must exist first; apply_solved then gives its runtime body the velocity and
    // returns the events that body change raised.
    world.add_entity(Entity::make(guid, "Remote", pose));
    return vornacle_world::testing::apply_solved(
        world, {Id::entity(guid), pose, velocity, {}, SpatialContact::Unknown, RuntimeBodyMode::SimulatingVelocity});
}

// Feeds events one by one against the same world, as a message handler would.
void observe_all(ClientSimulationSystem& simulation, const WorldEvents& events, const WorldState& world) {
    for (const auto& event : events) simulation.observe_world_event(event, world);
}

// Reduces a request to its ids in submission order, so tests can compare order as well as
// membership.
std::vector<Id> ids_of(const vornacle_world::spatial::SpatialSolveRequest& request) {
    std::vector<Id> ids;
    for (const auto& body : request.bodies) ids.push_back(body.body_id);
    return ids;
}

template <class E>
bool has_event(const WorldEvents& events, const E& expected) {
    // Matches only events of alternative E that compare equal to the expected one; other
    // alternatives yield null from get_if.
    return std::any_of(events.begin(), events.end(), [&](const WorldEvent& e) {
        const auto* got = std::get_if<E>(&e.value);
        return got && *got == expected;
    });
}

TEST(CoreSimulation, TrackedBodiesKeepTheirFirstOrderWithoutDuplicates) {
    ClientSimulationSystem simulation;
    // Covers every rule: zero-guid entity and local-player ids are refused, the repeated kFar is
    // ignored, and an ephemeral id and a local-player id with a real guid are kept.
    for (const Id& id : {Id::entity(kFar), Id::entity(Guid{}), Id::local_player(Guid{}), Id::ephemeral(0),
                         Id::entity(kNear), Id::entity(kFar), Id::local_player(kNear)}) {
        simulation.track_body(id);
    }
    EXPECT_EQ(simulation.tracked_bodies(),
              (std::vector<Id>{Id::entity(kFar), Id::ephemeral(0), Id::entity(kNear), Id::local_player(kNear)}));
    simulation.untrack_body(Id::entity(kNear));
    // Untracking an id that was never tracked changes nothing.
    simulation.untrack_body(Id::entity(Guid{0x1234}));
    EXPECT_EQ(simulation.tracked_bodies(), (std::vector<Id>{Id::entity(kFar), Id::ephemeral(0), Id::local_player(kNear)}));
}

// Bodies that stop and move again leave and rejoin the list many times over: the list, and
// the order a frame's request takes from it, stay those of a plain list erased from.
TEST(CoreSimulation, TrackedOrderSurvivesChurn) {
    auto world = world_with_local_player(kPlayerPose);
    // With guid 0 the request has no local body, so no range filter drops the bodies placed below.
    world.player.guid = Guid{};  // no range limit: every tracked body enters the request
    std::vector<Id> ids;
    for (std::uint32_t i = 0; i < 8; ++i) {
        const Guid guid{0x80000010 + i};
        place_moving(world, guid, {kCell, {10.0f + static_cast<float>(i), 20, 0}, {}}, {1, 0, 0});
        ids.push_back(Id::entity(guid));
    }
    ids.push_back(Id::ephemeral(4));

    ClientSimulationSystem simulation;
    std::vector<Id> expected;
    for (std::uint32_t step = 0; step < 300; ++step) {
        // step*5 mod 9 walks all nine ids. Steps divisible by 3 or 7 untrack and the rest track,
        // so steps 0, 1, 2 and 3 untrack id 0, track id 5, track id 1 and untrack id 6. The churn
        // forces repeated squeezes.
        const Id& id = ids[step * 5 % ids.size()];
        // expected mirrors a plain list: erasing keeps the order, and appending happens only for
        // an id that is absent.
        const auto at = std::find(expected.begin(), expected.end(), id);
        if (step % 3 == 0 || step % 7 == 0) {
            simulation.untrack_body(id);
            if (at != expected.end()) expected.erase(at);
        } else {
            simulation.track_body(id);
            if (at == expected.end()) expected.push_back(id);
        }
        // Checked after every step, so any squeeze that reorders or drops a body fails at once.
        ASSERT_EQ(simulation.tracked_bodies(), expected) << step;
    }
    ASSERT_FALSE(expected.empty());

    // The ephemeral id has no body: the request holds the entities, in tracking order.
    std::erase(expected, Id::ephemeral(4));
    const auto request = testing::build_solve_request(simulation, 30ms, world, MovementSystem{});
    ASSERT_TRUE(request);
    EXPECT_EQ(ids_of(*request), expected);
}

// The list and its index change together or not at all: a caller that could clear the list
// alone would leave its bodies untrackable for good.
template <class S>
concept TrackedListWritable = requires(S& s) { s.tracked_bodies.clear(); } ||
                              requires(S& s) { s.tracked_bodies().clear(); };

TEST(CoreSimulation, TrackedBodiesChangeOnlyThroughTracking) {
    static_assert(!TrackedListWritable<ClientSimulationSystem>);
    ClientSimulationSystem simulation;
    // Round one ends with a squeeze that erases the index entry, so round two checks tracking
    // again from a fresh entry.
    for (int round = 0; round < 2; ++round) {
        simulation.track_body(Id::entity(kNear));
        EXPECT_EQ(simulation.tracked_bodies(), (std::vector<Id>{Id::entity(kNear)})) << round;
        simulation.untrack_body(Id::entity(kNear));
        EXPECT_TRUE(simulation.tracked_bodies().empty());
    }
}

TEST(CoreSimulation, WorldEventsTrackRemoteBodiesWhileTheyCanMove) {
    auto world = world_with_local_player(kPlayerPose);
    ClientSimulationSystem simulation;

    // A velocity from a solved update: tracked from its body-changed event.
    observe_all(simulation, place_moving(world, kNear, {kCell, {15, 10, 0}, {}}, {1, 0, 0}), world);
    EXPECT_EQ(simulation.tracked_bodies(), (std::vector<Id>{Id::entity(kNear)}));

    // The local player never enters the list, whatever is said about it.
    ASSERT_TRUE(world.body_has_simulatable_projection_basis(Id::local_player(kLocalPlayer)));
    simulation.observe_world_event({WorldEvent::RuntimeBodyChanged{Id::local_player(kLocalPlayer)}}, world);
    // An entity id carrying the player's guid counts as the player's own.
    simulation.observe_world_event({WorldEvent::RuntimeBodyChanged{Id::entity(kLocalPlayer)}}, world);
    simulation.observe_world_event({WorldEvent::EntityUpdated{*world.entities.get(kLocalPlayer)}}, world);
    simulation.observe_world_event({WorldEvent::EntityVectorUpdated{kLocalPlayer, {1, 0, 0}, {}}}, world);
    EXPECT_EQ(simulation.tracked_bodies(), (std::vector<Id>{Id::entity(kNear)}));

    // Stopped: dropped at its next event.
    observe_all(simulation,
                vornacle_world::testing::apply_solved(world, {Id::entity(kNear), {kCell, {16, 10, 0}, {}}, {}, {},
                                                              SpatialContact::Unknown,
                                                              RuntimeBodyMode::SimulatingVelocity}),
                world);
    EXPECT_TRUE(simulation.tracked_bodies().empty());

    // Removed bodies and objects leave the list.
    place_moving(world, kFar, {kCell, {12, 10, 0}, {}}, {0, 1, 0});
    simulation.observe_world_event({WorldEvent::EntityVectorUpdated{kFar, {0, 1, 0}, {}}}, world);
    // An ephemeral id with no body is not projectable; following it untracks, which is a no-op
    // here.
    simulation.observe_world_event({WorldEvent::RuntimeBodyChanged{Id::ephemeral(3)}}, world);  // cannot move
    EXPECT_EQ(simulation.tracked_bodies(), (std::vector<Id>{Id::entity(kFar)}));
    simulation.observe_world_event({WorldEvent::EntityRemoved{kFar}}, world);
    EXPECT_TRUE(simulation.tracked_bodies().empty());
    // Re-tracked directly so that a runtime-body removal has something to drop.
    simulation.track_body(Id::entity(kFar));
    simulation.observe_world_event({WorldEvent::RuntimeBodyRemoved{Id::entity(kFar)}}, world);
    EXPECT_TRUE(simulation.tracked_bodies().empty());
}

TEST(CoreSimulation, RuntimeTracksBodiesFromReceivedMessages) {
    ClientRuntime runtime = build_test_client(ClientState{ClientState::InWorld{}});
    runtime.world = world_with_local_player(kPlayerPose);
    runtime.world.add_entity(Entity::make(kNear, "Remote", {kCell, {15, 10, 0}, {}}));
    // Packs a VectorUpdate for kNear into bytes and runs it through the runtime's message path;
    // each call carries a higher sequence number.
    const auto vector = [&](Vector3 velocity, std::uint16_t sequence) {
        vornacle_protocol::VectorUpdateData m{kNear, velocity, {}, 0, sequence};
        vornacle_protocol::Bytes payload;
        vornacle_protocol::Writer w(payload);
        vornacle_protocol::GameMessage{vornacle_protocol::GameMessage::VectorUpdate{m}}.pack(w);
        ASSERT_TRUE(vornacle_session::testing::run(runtime.handle_message(payload)));
    };
    vector({1, 0, 0}, 1);
    EXPECT_EQ(runtime.simulation.tracked_bodies(), (std::vector<Id>{Id::entity(kNear)}));
    vector({}, 2);
    EXPECT_TRUE(runtime.simulation.tracked_bodies().empty());
}

// The player's own object may move into view before the server names it the player, or after:
// either way it is simulated as the player only, with one body.
TEST(CoreSimulation, TheNamedPlayerHasOneBodyAndIsNoRemoteOne) {
    using vornacle_protocol::GameMessage;
    vornacle_protocol::ObjectDescriptionData d;
    using vornacle_protocol::PhysicsDescriptionFlag;
    d.physics_flags = PhysicsDescriptionFlag::POSITION | PhysicsDescriptionFlag::VELOCITY;
    d.pos = kPlayerPose;
    d.velocity = Vector3{1, 0, 0};
    d.public_weenie_desc.guid = kLocalPlayer;
    const GameMessage created{GameMessage::ObjectCreate{d}};
    const GameMessage named{GameMessage::PlayerCreate{{kLocalPlayer}}};

    // Both arrival orders must end in the same state: nothing tracked and one local-player body.
    for (const bool object_first : {true, false}) {
        SCOPED_TRACE(object_first ? "object first" : "player first");
        ClientRuntime runtime = build_test_client(ClientState{ClientState::EnteringWorld{}});
        const auto receive = [&](const GameMessage& message) {
            ASSERT_TRUE(vornacle_session::testing::run(runtime.handle_message(vornacle_protocol::to_bytes(message))));
        };
        if (object_first) {
            receive(created);
            // Before it is named the player, the object is an ordinary moving remote entity and is
            // tracked.
            EXPECT_EQ(runtime.simulation.tracked_bodies(), (std::vector<Id>{Id::entity(kLocalPlayer)}));
            receive(named);
        } else {
            receive(named);
            receive(created);
        }
        EXPECT_TRUE(runtime.simulation.tracked_bodies().empty());
        const auto request = testing::build_solve_request(runtime.simulation, 30ms, runtime.world, runtime.movement);
        ASSERT_TRUE(request);
        EXPECT_EQ(ids_of(*request), (std::vector<Id>{Id::local_player(kLocalPlayer)}));
        const auto views = runtime.world.runtime_body_views();
        ASSERT_EQ(views.size(), 1u);
        EXPECT_EQ(views[0].body_id, Id::local_player(kLocalPlayer));
    }
}

TEST(CoreSimulation, RequestHoldsThePlayerFirstThenTrackedBodiesInRange) {
    auto world = world_with_local_player(kPlayerPose);
    place_moving(world, kNear, {kCell, {15, 10, 0}, {}}, {1, 0, 0});
    // kFar moves but lies outside the range query around the player.
    place_moving(world, kFar, {0x14340001, {10, 10, 0}, {}}, {1, 0, 0});  // two landblocks east
    // An entity with no solved velocity, which therefore has no basis.
    world.add_entity(Entity::make(Guid{0x80000003}, "Still", {kCell, {11, 10, 0}, {}}));

    ClientSimulationSystem simulation;
    for (Guid g : {kFar, Guid{0x80000003}, kNear}) simulation.track_body(Id::entity(g));
    // An ephemeral id with no body behind it; the request skips it.
    simulation.track_body(Id::ephemeral(9));
    MovementSystem movement;

    // The idle player is submitted still; out of range and still bodies are left out this frame.
    auto request = testing::build_solve_request(simulation, 30ms, world, movement);
    ASSERT_TRUE(request);
    EXPECT_EQ(ids_of(*request), (std::vector<Id>{Id::local_player(kLocalPlayer), Id::entity(kNear)}));
    // With no drive, the player's basis is a zero velocity and zero angular velocity, so it is
    // solved standing still.
    EXPECT_EQ(request->bodies[0].basis, (SolveProjectionBasis{SolveProjectionBasis::Velocity{{}, {}}}));
    EXPECT_EQ(request->local_drive, std::nullopt);
    EXPECT_EQ(request->dt, 30ms);
    // Filtering a request never untracks: all four bodies stay listed.
    EXPECT_EQ(simulation.tracked_bodies().size(), 4u);

    // After a tick holding a manual run: straight ahead at the run speed.
    movement.active_drive =
        ActiveDriveState{std::nullopt, {ActiveDriveIntent::Manual{{Gait::Run, Locomotion::Forward, {}, {}}}}};
    request = testing::build_solve_request(simulation, 30ms, world, movement);
    const auto& basis = std::get<SolveProjectionBasis::Velocity>(request->bodies[0].basis->value);
    EXPECT_NEAR(basis.velocity.x, 0.0f, 1e-5f);
    // The run speed, 4.5, lies along +y because the player faces +y.
    EXPECT_NEAR(basis.velocity.y, 4.5f, 1e-5f);
    EXPECT_EQ(basis.omega, (Vector3{}));

    // An autonomous drive rides along as the local drive control.
    const AutonomousDriveIntent intent{{0.5f, 0, 0}, std::nullopt, std::nullopt, Gait::Walk, true};
    movement.active_drive = ActiveDriveState{std::nullopt, {ActiveDriveIntent::Autonomous{intent}}};
    request = testing::build_solve_request(simulation, 30ms, world, movement);
    ASSERT_TRUE(request && request->local_drive);
    EXPECT_EQ(request->local_drive->desired_world_delta, (Vector3{0.5f, 0, 0}));
    EXPECT_TRUE(request->local_drive->force_grounded);

    // Without a player nothing limits the range.
    world.player.guid = Guid{};
    request = testing::build_solve_request(simulation, 30ms, world, MovementSystem{});
    ASSERT_TRUE(request);
    // Without a player there is no range filter and kFar joins; the still entity and the ephemeral
    // id are still skipped.
    EXPECT_EQ(ids_of(*request), (std::vector<Id>{Id::entity(kFar), Id::entity(kNear)}));
    for (const Id& id : std::vector(simulation.tracked_bodies())) simulation.untrack_body(id);
    // With nothing tracked and no player, there is nothing to solve and no request is built.
    EXPECT_EQ(testing::build_solve_request(simulation, 30ms, world, MovementSystem{}), std::nullopt);
}

TEST(CoreSimulation, TickAdvancesRuntimeBodiesAndLeavesServerPositions) {
    auto world = world_with_local_player(kPlayerPose);
    const WorldPosition remote{kCell, {15, 10, 0}, {}};
    ClientSimulationSystem simulation;
    observe_all(simulation, place_moving(world, kNear, remote, {1, 0, 0}), world);
    MovementSystem movement;
    movement.active_drive =
        ActiveDriveState{std::nullopt, {ActiveDriveIntent::Manual{{Gait::Run, Locomotion::Forward, {}, {}}}}};

    const auto before = world.runtime_body_views();
    // A zero step returns early: no events, and the runtime bodies are the same set as before.
    EXPECT_TRUE(testing::tick(simulation, t_zero, 0ns, world, movement).empty());
    auto after = world.runtime_body_views();
    EXPECT_TRUE(std::is_permutation(before.begin(), before.end(), after.begin(), after.end()));

    const WorldEvents events = testing::tick(simulation, t_zero, 30ms, world, movement);
    EXPECT_TRUE(has_event(events, WorldEvent::RuntimeBodyChanged{Id::local_player(kLocalPlayer)}));
    EXPECT_TRUE(has_event(events, WorldEvent::RuntimeBodyChanged{Id::entity(kNear)}));
    // Running at 4.5 for 30 ms moves the player 4.5 * 0.03 = 0.135 along y, from 10 to 10.135.
    EXPECT_NEAR(world.local_player_runtime_pose()->coords.y, 10.135f, 1e-4f);
    EXPECT_GT(world.runtime_pose_for_guid(kNear)->coords.x, 15.0f);
    // Solving writes only runtime bodies; the entities' server positions stay as placed.
    EXPECT_EQ(world.entities.get(kLocalPlayer)->position, kPlayerPose);
    EXPECT_EQ(world.entities.get(kNear)->position, remote);
}

TEST(CoreSimulation, BatchAppliesSolvedBodiesThenSpatialEvents) {
    auto world = world_with_local_player(kPlayerPose);
    world.add_entity(Entity::make(kNear, "Remote", {kCell, {15, 10, 0}, {}}));
    const WorldPosition moved{kCell, {18, 12, 0}, {}};
    // A batch with no solved bodies, only spatial events, isolates the event translation.
    SpatialSolveBatch batch;
    batch.events = {{SpatialBodyEvent::ContactChanged{Id::local_player(kLocalPlayer), SpatialContact::Grounded}},
                    {SpatialBodyEvent::Repositioned{Id::entity(kNear), moved}}};

    const WorldEvents events = testing::apply_solve_batch(world, batch);
    EXPECT_TRUE(has_event(events, WorldEvent::PlayerGroundedUpdated{true}));
    // A reposition of a remote body becomes a forced reposition event and also sets that body's
    // runtime pose.
    EXPECT_TRUE(has_event(events, WorldEvent::ForcedReposition{kNear, moved, 0}));
    EXPECT_EQ(world.runtime_pose_for_guid(kNear), moved);
}

// Move parameters with only the distance and desired heading set; a heading of 0 counts as unset.
vornacle_protocol::MoveToParameters params(float distance, float desired_heading = 0) {
    vornacle_protocol::MoveToParameters p;
    p.distance_to_object = distance;
    p.desired_heading = desired_heading;
    return p;
}

// Turn parameters in which only the heading varies.
vornacle_protocol::TurnToParameters turn(float heading) { return {0, 1.0f, heading}; }

TEST(CoreSimulation, ServerControlledResultPlacesAndTurnsThePlayer) {
    using namespace vornacle_protocol;
    const auto from = [](float heading) { return Quaternion::from_heading(heading); };
    struct Case {
        const char* name;
        WorldPosition player;
        MovementTypeData movement;
        WorldPosition expected;
    };
    const WorldPosition p{kCell, {10, 10, 0}, kFacingPlusY};
    const Case cases[] = {
        {"move to a position, facing it", p, MoveToPosition{{Guid{kCell}, {10, 4, 0}}, params(0), 1},
         {kCell, {10, 4, 0}, from(3 * kPi / 2)}},
        {"move to a position, given facing", p, MoveToPosition{{Guid{kCell}, {10, 4, 0}}, params(0, 1.0f), 1},
         {kCell, {10, 4, 0}, from(1.0f)}},
        // Across the landblock edge the position lies east: the player faces east.
        {"move across the edge", {kCell, {191, 64, 0}, kFacingPlusY},
         MoveToPosition{{Guid{kEast}, {1, 64, 0}}, params(0), 1}, {kEast, {1, 64, 0}, from(kPi)}},
        {"move to an object", p, MoveToObject{Guid{0x1}, {Guid{kCell}, {10, 14, 0}}, params(2), 1},
         {kCell, {10, 12, 0}, from(kPi / 2)}},
        {"move to an object on the player", p, MoveToObject{Guid{0x1}, {Guid{kCell}, {10, 10, 0}}, params(2), 1},
         {kCell, {12, 10, 0}, from(0)}},
        {"move to an object in another landblock", p,
         MoveToObject{Guid{0x1}, {Guid{kEast}, {1, 64, 0}}, params(2), 1}, {kEast, {3, 64, 0}, kFacingPlusY}},
        {"turn to a heading", p, TurnToHeading{turn(2.0f)}, {kCell, {10, 10, 0}, from(2.0f)}},
        {"turn to a visible object", p, TurnToObject{kNear, 0, turn(0)}, {kCell, {10, 10, 0}, from(kPi)}},
        {"turn to a given heading", p, TurnToObject{kNear, 0.5f, turn(0)}, {kCell, {10, 10, 0}, from(0.5f)}},
        {"turn to an unknown object", p, TurnToObject{Guid{0x99}, 0, turn(0)}, p},
        {"interpreted motion", p, MovementInvalid{}, p},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto world = world_with_local_player(c.player);
        // Every case gets the same visible target, placed in the player's cell.
        world.add_entity(Entity::make(kNear, "Target", {kCell, {20, 10, 0}, {}}));
        const auto solved = ClientSimulationSystem::build_server_controlled_result(c.movement, world);
        ASSERT_TRUE(solved);
        EXPECT_EQ(solved->body_id, Id::local_player(kLocalPlayer));
        EXPECT_EQ(solved->pose.landblock_id, c.expected.landblock_id);
        EXPECT_NEAR((solved->pose.coords - c.expected.coords).length(), 0.0f, 1e-5f);
        // Only the w and z components of the rotation are compared.
        EXPECT_NEAR(solved->pose.rotation.w, c.expected.rotation.w, 1e-5f);
        EXPECT_NEAR(solved->pose.rotation.z, c.expected.rotation.z, 1e-5f);
        EXPECT_EQ(solved->contact, SpatialContact::Unknown);
        EXPECT_EQ(solved->mode, RuntimeBodyMode::SimulatingVelocity);
    }
}

TEST(CoreSimulation, ServerControlledResultRefusesFarTargetsAndNeedsAPose) {
    auto world = world_with_local_player(kPlayerPose);
    const vornacle_protocol::MovementTypeData far =
        vornacle_protocol::MoveToPosition{{Guid{kCell}, {610, 10, 0}}, params(0), 1};
    vornacle_common::testing::LogCapture log{"vornacle_core::client::simulation"};
    EXPECT_EQ(ClientSimulationSystem::build_server_controlled_result(far, world), std::nullopt);
    // The travel of 600 m is formatted with two decimals, and the limit with the default format.
    EXPECT_TRUE(log.contains(spdlog::level::warn, "Aborting auto-move: target is 600.00m away (limit 500m)"));

    // The body's motion is kept.
    vornacle_world::testing::apply_solved(
        world, {Id::local_player(kLocalPlayer), kPlayerPose, {0, 2, 0}, {0, 0, 1}, SpatialContact::Grounded, {}});
    const auto solved = ClientSimulationSystem::build_server_controlled_result(vornacle_protocol::MovementInvalid{}, world);
    ASSERT_TRUE(solved);
    EXPECT_EQ(solved->velocity, (Vector3{0, 2, 0}));
    EXPECT_EQ(solved->omega, (Vector3{0, 0, 1}));

    // A nonzero player guid with no runtime pose makes the result nullopt.
    world.player.guid = Guid{0x50000009};  // a player the world cannot place
    EXPECT_EQ(ClientSimulationSystem::build_server_controlled_result(vornacle_protocol::MovementInvalid{}, world),
              std::nullopt);
}

}  // namespace
}  // namespace vornacle_core::client
