/*
 * Tests ClientSimulationSystem::handle_server_controlled_movement, both directly through
 * ServerHarness and end to end through ClientRuntime::handle_message. The harness places the local
 * player, pins the world clock at t_start and records every datagram its session sends, and
 * decode_actions turns those datagrams back into game actions. A MoveToObject only stores a
 * steering projection and sends nothing. Other kinds land the pose at once and, except for
 * MovementInvalid, send a single AutonomousPosition sync. Each path is checked for the heartbeat
 * schedule and the flag that keeps the front end's next autonomous pulse off the wire.
 */
#include <gtest/gtest.h>

#include "vornacle_common/testing/log_capture.hpp"
#include "vornacle_core/client/builder.hpp"
#include "vornacle_core/client/movement/system.hpp"
#include "vornacle_core/client/simulation.hpp"
#include "vornacle_core/client/testing/local_player.hpp"
#include "vornacle_session/session/session.hpp"
#include "vornacle_session/testing/recording_transport.hpp"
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
using vornacle_protocol::GameAction;
using vornacle_protocol::GameMessage;
using vornacle_protocol::MovementEventData;
using vornacle_protocol::MovementType;
using vornacle_world::Entity;
using vornacle_world::WorldEvent;
using vornacle_world::spatial::SpatialBodyId;
using testing::kLocalPlayer;

using testing::kCell;
using testing::kEast;
constexpr Guid kDoor{0x80000001};
using testing::kFacingPlusY;
// 1000 s past the clock's epoch; with the clock pinned here, heartbeat deadlines can be compared
// exactly, as t_start + 1s.
const MovementSystem::Instant t_start = MovementSystem::Instant{} + 1000s;

// Reads each recorded datagram's game message after a fixed 36-byte prefix; datagrams that fail to
// unpack are skipped, and every message that does unpack is taken to be a GameAction.
std::vector<GameAction> decode_actions(const std::vector<vornacle_session::testing::SentDatagram>& sent) {
    std::vector<GameAction> out;
    for (const auto& datagram : sent) {
        vornacle_protocol::Reader r(std::span<const std::uint8_t>(datagram.bytes).subspan(20 + 16));
        auto message = GameMessage::unpack(r);
        if (message) out.push_back(std::get<GameMessage::GameAction>(message->value).data.action);
    }
    return out;
}

// The local player placed at `pose`, a session whose sent actions can be read back, and a
// pinned clock.
struct ServerHarness {
    // Shared with the transport, so the sends it records stay readable here after the transport
    // itself is moved into the session.
    std::shared_ptr<std::vector<vornacle_session::testing::SentDatagram>> sent =
        std::make_shared<std::vector<vornacle_session::testing::SentDatagram>>();
    // Non-owning: the session owns the transport, and this pointer is kept only to switch
    // fail_sends on.
    vornacle_session::testing::RecordingTransport* transport = nullptr;
    vornacle_session::Session session;
    vornacle_world::WorldState world;
    MovementSystem movement;
    ClientSimulationSystem simulation;

    // The world starts with the local player at `pose`, and the clock is pinned so steady_now
    // returns t_start throughout the test.
    explicit ServerHarness(const WorldPosition& pose) : world(testing::world_with_local_player(pose)) {
        auto t = std::make_unique<vornacle_session::testing::RecordingTransport>(sent);
        transport = t.get();
        session = vornacle_session::Session::new_with_transport(
            std::move(t), vornacle_session::SocketAddress(asio::ip::make_address_v4("127.0.0.1"), 9000));
        world.clock.pin(t_start);
    }

    // Wraps the movement in a record for the local player with control sequence 7, the number the
    // log line checked below shows, and runs the handler to completion.
    Result<ClientSimulationSystem::Events> handle(MovementType type, vornacle_protocol::MovementTypeData data) {
        MovementEventData record;
        record.guid = kLocalPlayer;
        record.server_control_sequence = 7;
        record.movement_type = type;
        record.data = std::move(data);
        return vornacle_session::testing::run(
            simulation.handle_server_controlled_movement(record, movement, world, session));
    }

    std::vector<GameAction> actions() const { return decode_actions(*sent); }
};

// Builds a MoveToObject whose origin cell is the origin's landblock id; speed and run rate default
// to 1, and the default heading of 0 makes the handler face the object instead of keeping a
// heading.
vornacle_protocol::MoveToObject move_to(Guid target, WorldPosition origin, float distance, float speed = 1,
                                        float run_rate = 1, float desired_heading = 0) {
    vornacle_protocol::MoveToObject m;
    m.target = target;
    m.origin = {Guid{origin.landblock_id}, origin.coords};
    m.params.distance_to_object = distance;
    m.params.speed = speed;
    m.params.desired_heading = desired_heading;
    m.run_rate = run_rate;
    return m;
}

TEST(CoreServerControlled, MoveToObjectSetsAProjectionAndSendsNothing) {
    struct Case {
        const char* name;
        std::optional<double> use_radius;  // none: the target is not visible
        WorldPosition player;
        vornacle_protocol::MoveToObject move;
        Vector3 target;
        float heading;
        float speed;
    };
    // Player at y=10 and door origin at y=14, so the player lies 4 due south: a use radius of 0.6
    // plus distance 0.4 stops 1 short, at (10,13); with the door not visible only 0.4 counts,
    // giving (10,13.6); standing on the origin gives no direction, so the offset falls back to +x,
    // at (11,14).
    const WorldPosition p{kCell, {10, 10, 0}, kFacingPlusY};
    const WorldPosition door{kCell, {10, 14, 0}, {}};
    // Speed is max(speed, 0.1) times run rate, then at least 0.1: speed 0 at rate 2 gives 0.2, and
    // 0.05 at rate 0.5 gives 0.05, raised to 0.1. Across the edge, the player 1 m into the eastern
    // landblock lies east of the door at x=191, so the stop is at x=192 in the door's landblock.
    const Case cases[] = {
        {"use radius and distance", 0.6, p, move_to(kDoor, door, 0.4f), {10, 13, 0}, kPi / 2, 1},
        {"target not visible", std::nullopt, p, move_to(kDoor, door, 0.4f), {10, 13.6f, 0}, kPi / 2, 1},
        {"standing on the origin", 0.6, {kCell, {10, 14, 0}, {}}, move_to(kDoor, door, 0.4f), {11, 14, 0}, 0, 1},
        {"given heading", 0.6, p, move_to(kDoor, door, 0.4f, 1, 1, 1.5f), {10, 13, 0}, 1.5f, 1},
        {"slowest speed times run rate", 0.0, p, move_to(kDoor, door, 0, 0, 2.0f), {10, 14, 0}, 0, 0.2f},
        {"never below the slowest steer", 0.0, p, move_to(kDoor, door, 0, 0.05f, 0.5f), {10, 14, 0}, 0, 0.1f},
        // The object lies just across the landblock edge to the west: the player's side is east.
        {"across the edge", 0.0, {kEast, {1, 64, 0}, {}}, move_to(kDoor, {kCell, {191, 64, 0}, {}}, 1),
         {192, 64, 0}, 0, 1},
    };
    // A fresh harness per case; the door entity exists only when a use radius is given, so the
    // "not visible" case finds no entity.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServerHarness h(c.player);
        if (c.use_radius) {
            auto door_entity = Entity::make(kDoor, "Door", door);
            door_entity.properties.floats.insert_or_assign(vornacle_common::PropertyFloat::UseRadius, *c.use_radius);
            h.world.add_entity(door_entity);
        }
        const auto events = h.handle(MovementType::MoveToObject, c.move);
        ASSERT_TRUE(events);
        // A MoveToObject yields no world events and sends nothing (bytes_out stays 0); the
        // projection's landblock is always the move's origin landblock.
        EXPECT_TRUE(events->empty());
        ASSERT_TRUE(h.movement.server_controlled_projection);
        const auto& [target, speed] = *h.movement.server_controlled_projection;
        EXPECT_EQ(target.landblock_id, c.move.origin.cell_id.value);
        EXPECT_NEAR((target.coords - c.target).length(), 0.0f, 1e-5f);
        const Quaternion facing = Quaternion::from_heading(c.heading);
        EXPECT_NEAR(target.rotation.w, facing.w, 1e-5f);
        EXPECT_NEAR(target.rotation.z, facing.z, 1e-5f);
        EXPECT_FLOAT_EQ(speed, c.speed);
        EXPECT_TRUE(h.movement.suppress_next_frontend_autonomous_wire_pulse);
        // Storing a projection refreshes the heartbeat schedule from the pinned clock, here to one
        // second later.
        EXPECT_EQ(h.movement.next_autonomous_position_heartbeat_at, t_start + 1s);
        EXPECT_EQ(h.session.bytes_out, 0u);
    }
}

TEST(CoreServerControlled, MoveToObjectWithoutAPoseKeepsTheEarlierProjection) {
    ServerHarness h({kCell, {10, 10, 0}, kFacingPlusY});
    const ServerControlledProjection earlier{{kCell, {1, 2, 3}, {}}, 2.0f};
    h.movement.server_controlled_projection = earlier;
    // With no body for this guid there is no runtime pose, so no projection is built: the earlier
    // one survives and no heartbeat is scheduled, but the suppress flag was already set before the
    // check.
    h.world.player.guid = Guid{0x50000009};  // nowhere to be found
    const auto events = h.handle(MovementType::MoveToObject, move_to(kDoor, {kCell, {10, 14, 0}, {}}, 1));
    ASSERT_TRUE(events);
    EXPECT_TRUE(events->empty());
    EXPECT_EQ(h.movement.server_controlled_projection, earlier);
    EXPECT_EQ(h.movement.next_autonomous_position_heartbeat_at, std::nullopt);
    EXPECT_TRUE(h.movement.suppress_next_frontend_autonomous_wire_pulse);
}

TEST(CoreServerControlled, MoveToPositionLandsAtOnceAndSyncsOnce) {
    ServerHarness h({kCell, {10, 10, 0}, kFacingPlusY});
    // A projection left from an earlier MoveToObject must be cleared by any other kind of move.
    h.movement.server_controlled_projection = ServerControlledProjection{{kCell, {1, 2, 3}, {}}, 2.0f};
    vornacle_common::testing::LogCapture log{"vornacle_core::client::simulation"};
    vornacle_protocol::MoveToPosition move;
    move.origin = {Guid{kCell}, {10, 4, 0}};

    const auto events = h.handle(MovementType::MoveToPosition, move);
    ASSERT_TRUE(events);
    // Landing the pose produces exactly one world event, RuntimeBodyChanged for the local player's
    // body.
    EXPECT_EQ(*events, (vornacle_world::WorldEvents{{WorldEvent::RuntimeBodyChanged{
                           SpatialBodyId::local_player(kLocalPlayer)}}}));
    EXPECT_TRUE(log.contains(spdlog::level::info,
                             ">>> Processing server-initiated movement: MoveToPosition. Control Sequence: 7"));
    const auto pose = *h.world.local_player_runtime_pose();
    EXPECT_EQ(pose.coords, (Vector3{10, 4, 0}));
    EXPECT_EQ(h.movement.server_controlled_projection, std::nullopt);

    const auto actions = h.actions();
    // Exactly one AutonomousPosition goes out, carrying the landed pose, and the heartbeat is then
    // due one second after the pinned clock.
    ASSERT_EQ(actions.size(), 1u);
    const auto& sync = std::get<GameAction::AutonomousPosition>(actions[0].value).data;
    EXPECT_EQ(sync.position, pose);
    EXPECT_EQ(h.movement.next_autonomous_position_heartbeat_at, t_start + 1s);
}

// MovementInvalid still applies the solved kinematics (one event), but only reschedules the
// heartbeat; no sync is sent.
TEST(CoreServerControlled, InterpretedMotionLandsAtOnceAndOnlyReschedulesTheHeartbeat) {
    ServerHarness h({kCell, {10, 10, 0}, kFacingPlusY});
    const auto events = h.handle(MovementType::InterpretedCommand, vornacle_protocol::MovementInvalid{});
    ASSERT_TRUE(events);
    EXPECT_EQ(events->size(), 1u);
    EXPECT_EQ(h.session.bytes_out, 0u);
    EXPECT_EQ(h.movement.next_autonomous_position_heartbeat_at, t_start + 1s);
}

TEST(CoreServerControlled, NoPoseOrAFailedSync) {
    // Without a pose nothing lands and nothing is sent.
    ServerHarness lost({kCell, {10, 10, 0}, kFacingPlusY});
    // A guid with no body means nothing can be solved: no events, no bytes sent and no heartbeat
    // scheduled.
    lost.world.player.guid = Guid{0x50000009};
    vornacle_protocol::MoveToPosition move;
    move.origin = {Guid{kCell}, {10, 4, 0}};
    auto events = lost.handle(MovementType::MoveToPosition, move);
    ASSERT_TRUE(events);
    EXPECT_TRUE(events->empty());
    EXPECT_EQ(lost.session.bytes_out, 0u);
    EXPECT_EQ(lost.movement.next_autonomous_position_heartbeat_at, std::nullopt);

    // A failed sync is the session's error; the pose stays applied.
    ServerHarness h({kCell, {10, 10, 0}, kFacingPlusY});
    // With sends failing, the TurnToHeading sync fails the call, yet the heading of 2.0 was
    // applied before the send and stays applied.
    h.transport->fail_sends = true;
    events = h.handle(MovementType::TurnToHeading, vornacle_protocol::TurnToHeading{{0, 1, 2.0f}});
    ASSERT_FALSE(events);
    EXPECT_NEAR(h.world.local_player_runtime_pose()->rotation.to_heading(), 2.0f, 1e-5f);
}

TEST(CoreServerControlled, ReceivedMoveOfThePlayerIsCarriedOutAndReachesTheFrontEnds) {
    ClientRuntime runtime = build_test_client(ClientState{ClientState::InWorld{}});
    auto sent = std::make_shared<std::vector<vornacle_session::testing::SentDatagram>>();
    auto transport = std::make_unique<vornacle_session::testing::RecordingTransport>(sent);
    // A reference to the transport's switch, taken before the transport moves into the session;
    // moving the unique_ptr leaves the object, and so the reference, in place.
    auto& sends = transport->fail_sends;
    runtime.session.transport = std::move(transport);
    // The world is replaced after building so that the local player exists at a known pose.
    runtime.world = testing::world_with_local_player({kCell, {10, 10, 0}, kFacingPlusY});
    auto view = runtime.subscribe_client_view_events();

    const auto move_to = [](std::uint16_t sequence, float y) {
        MovementEventData record;
        record.guid = kLocalPlayer;
        record.server_control_sequence = sequence;
        record.movement_type = MovementType::MoveToPosition;
        vornacle_protocol::MoveToPosition move;
        move.origin = {Guid{kCell}, {10, y, 0}};
        record.data = move;
        return vornacle_protocol::to_bytes(GameMessage{GameMessage::UpdateMotion{record}});
    };

    const auto events = vornacle_session::testing::run(runtime.handle_message(move_to(1, 4)));
    ASSERT_TRUE(events);
    // The runtime records the record's control sequence before the move is carried out.
    EXPECT_EQ(runtime.movement.last_server_control_sequence, 1);
    const WorldPosition pose = *runtime.world.local_player_runtime_pose();
    EXPECT_EQ(pose.coords, (Vector3{10, 4, 0}));
    const auto actions = decode_actions(*sent);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(std::get<GameAction::AutonomousPosition>(actions[0].value).data.position, pose);

    // The landed pose reaches the front ends.
    bool seen = false;
    // Drains every queued view event, looking for a RuntimeBodyUpdated whose body carries the
    // landed pose.
    for (auto got = view.try_recv(); auto* event = std::get_if<ClientViewEvent>(&got); got = view.try_recv()) {
        const auto* body = std::get_if<ClientViewEvent::RuntimeBodyUpdated>(&event->value);
        seen = seen || (body && body->body->pose == pose);
    }
    EXPECT_TRUE(seen);

    // A sync the session cannot send fails the message with its error; the move stays made.
    sends = true;
    // The failed sync fails the whole message, while the sequence is still recorded as 2 and the
    // pose has already moved to y=6.
    EXPECT_FALSE(vornacle_session::testing::run(runtime.handle_message(move_to(2, 6))));
    EXPECT_EQ(runtime.movement.last_server_control_sequence, 2);
    EXPECT_EQ(runtime.world.local_player_runtime_pose()->coords, (Vector3{10, 6, 0}));
}

}  // namespace
}  // namespace vornacle_core::client
