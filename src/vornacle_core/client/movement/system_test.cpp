/*
 * Drives a MovementSystem through a Harness that pairs a session over a recording transport with a
 * synthetic world holding a placed local player. The Harness ticks the system at chosen instants
 * and decodes each recorded datagram back into the game action it carried. Cases cover held,
 * pulsed, autonomous and arrival drives, the stop pulse and final sync, the heartbeat schedule,
 * snap facing and failed sends. Others check how forced, server-controlled and teleport sequence
 * numbers are logged and stored. Each test builds its own Harness, and calling take_actions
 * between ticks keeps the newest sends apart from earlier ones.
 */
#include "vornacle_core/client/movement/system.hpp"

#include <algorithm>
#include <limits>
#include <numbers>

#include <gtest/gtest.h>

#include "vornacle_core/client/testing/local_player.hpp"

#include "vornacle_common/testing/log_capture.hpp"
#include "vornacle_session/session/session.hpp"
#include "vornacle_session/testing/recording_transport.hpp"
#include "vornacle_session/testing/run.hpp"
#include "vornacle_world/world_state.hpp"

namespace vornacle_core::client {
namespace {

using namespace std::chrono_literals;
using vornacle_common::Guid;
using vornacle_common::Quaternion;
using vornacle_common::WorldPosition;
using vornacle_common::testing::LogCapture;
using vornacle_protocol::GameAction;
using vornacle_protocol::GameActionMessage;
using vornacle_protocol::GameMessage;
using vornacle_protocol::MotionItem;
using vornacle_protocol::RawMotionFlags;
using vornacle_session::testing::run;
using vornacle_world::SpatialBodyId;
using Instant = MovementSystem::Instant;

using vornacle_common::testing::kInfo;
// Logger target that the LogCapture instances below collect records from.
constexpr auto kTarget = "vornacle_core::client::movement::system";
using testing::kLocalPlayer;
constexpr std::uint32_t kStartCell = 0x10000001;
// A fixed starting instant; every test offsets forward from it, never back.
const Instant t0 = Instant{} + 1000s;

// The manual state used throughout: run gait, moving forward, both optional fields left empty.
const MotionState kRunForward{Gait::Run, Locomotion::Forward, std::nullopt, std::nullopt};
// A drive with a non-zero first vector, so it counts as moving, unlike the standing drives built
// below with an empty vector.
const AutonomousDriveIntent kMovingDrive{{1, 0, 0}, std::nullopt, std::nullopt, Gait::Run, false};

constexpr float kFacing = 1.0f;  // the placed player's heading

// With the defaults, pose_at({12, -4, 1.5f}) equals the pose the Harness gives its player, so
// tests can build targets relative to the start.
WorldPosition pose_at(vornacle_common::Vector3 coords, float heading = kFacing, std::uint32_t cell = kStartCell) {
    return WorldPosition{cell, coords, Quaternion::from_heading(heading)};
}

// A placed player over a session whose datagrams are kept and read back as game actions.
struct Harness {
    // Shared with the transport, so the recorded datagrams stay readable after the transport has
    // been moved into the session.
    std::shared_ptr<std::vector<vornacle_session::testing::SentDatagram>> sent =
        std::make_shared<std::vector<vornacle_session::testing::SentDatagram>>();
    // Non-owning; the session owns the transport. Tests use it only to switch fail_sends on and
    // off.
    vornacle_session::testing::RecordingTransport* transport = nullptr;
    Session session;
    WorldState world = WorldState::synthetic();
    MovementSystem movement;
    // Index of the first datagram that take_actions has not yet returned.
    std::size_t read = 0;

    // With placed false, no guid or entity is set, so the world has no local player pose. This is
    // how the no-pose cases are built.
    explicit Harness(bool placed = true) {
        auto t = std::make_unique<vornacle_session::testing::RecordingTransport>(sent);
        transport = t.get();
        session = Session::new_with_transport(std::move(t), vornacle_session::SocketAddress(
                                                                 asio::ip::make_address_v4("127.0.0.1"), 9000));
        // Starting at 1 lets tests count datagrams: one send moves it to 2, and three sends move
        // it to 4.
        session.packet_sequence = 1;
        if (!placed) return;
        world.player.guid = kLocalPlayer;
        // The four sequences get distinct values (11, 22, 33, 44), so a test can tell whether each
        // one lands in its own field of the sent action.
        world.player.instance_sequence = 11;
        world.player.server_control_sequence = 22;
        world.player.teleport_sequence = 33;
        world.player.force_position_sequence = 44;
        vornacle_world::Entity player;
        player.guid = kLocalPlayer;
        player.position = pose_at({12, -4, 1.5f});
        world.add_entity(player);
    }

    // run drives the coroutine to completion and hands back its result.
    Result<MovementSystem::Events> tick(Instant now) { return run(movement.tick(now, world, session)); }
    Result<MovementSystem::Events> tick_with(Instant now, PlayerDriveIntent intent) {
        movement.enqueue_drive_intent(intent);
        return tick(now);
    }
    WorldPosition pose() const { return *world.local_player_runtime_pose(); }

    // The actions sent since the last call, in order.
    std::vector<GameAction> take_actions() {
        std::vector<GameAction> out;
        for (; read < sent->size(); ++read) {
            const auto& bytes = (*sent)[read].bytes;
            // Skips a fixed 36-byte prefix (20 + 16) ahead of the game message. Decoding therefore
            // assumes each datagram carries exactly one message at that offset.
            vornacle_protocol::Reader r(std::span<const std::uint8_t>(bytes).subspan(20 + 16));
            auto message = GameMessage::unpack(r);
            // A datagram that fails to decode fails the test, yet the loop goes on and read still
            // advances past it.
            EXPECT_TRUE(message);
            if (!message) continue;
            // std::get throws if the message is not a game action, so every recorded datagram must
            // be one.
            out.push_back(std::get<GameMessage::GameAction>(message->value).data.action);
        }
        return out;
    }
};

const vornacle_protocol::MoveToStateActionData& move_to_state(const GameAction& action) {
    return std::get<GameAction::MoveToState>(action.value).data;
}
const vornacle_protocol::AutonomousPositionActionData& autonomous_position(const GameAction& action) {
    return std::get<GameAction::AutonomousPosition>(action.value).data;
}
// A stop here is any MoveToState with no hold key and no commands; forward_command is not checked.
bool is_stop(const GameAction& action) {
    const auto* m = std::get_if<GameAction::MoveToState>(&action.value);
    return m && !m->data.raw_motion_state.current_hold_key && m->data.raw_motion_state.commands.empty();
}
bool is_motion(const GameAction& action, std::uint32_t forward_command) {
    const auto* m = std::get_if<GameAction::MoveToState>(&action.value);
    return m && m->data.raw_motion_state.forward_command == forward_command;
}
bool is_sync(const GameAction& action) { return std::holds_alternative<GameAction::AutonomousPosition>(action.value); }

// Expected traffic: one MoveToState for the held state, nothing while it is held, then a stop and
// a sync when Stop arrives. That is three datagrams, taking packet_sequence from 1 to 4.
TEST(CoreMovementSystem, HeldDriveSendsItsStateOnceAndStopEndsItWithAFinalSync) {
    Harness h;
    ASSERT_TRUE(h.tick_with(t0, {PlayerDriveIntent::ManualHeld{kRunForward}}));
    auto actions = h.take_actions();
    ASSERT_EQ(actions.size(), 1u);
    const auto& sent = move_to_state(actions[0]);
    EXPECT_EQ(sent.raw_motion_state.forward_command, 0x45000005u);
    EXPECT_EQ(sent.raw_motion_state.forward_speed, 4.5f);  // no run rate in an empty world
    EXPECT_EQ(sent.position, h.pose());
    EXPECT_EQ((std::array{sent.instance_sequence, sent.server_control_sequence, sent.teleport_sequence,
                          sent.force_position_sequence}),
              (std::array<std::uint16_t, 4>{11, 22, 33, 44}));
    EXPECT_EQ(sent.contact_long_jump, 1);
    EXPECT_EQ(h.sent->back().bytes.size() % 4, 0u);  // the byte-long tail is padded
    EXPECT_TRUE(h.movement.server_motion_active);
    EXPECT_EQ(h.movement.last_server_motion_intent, (ServerMotionIntent{kRunForward, {}}));

    // Held: the unchanged state is not repeated.
    ASSERT_TRUE(h.tick(t0 + 100ms));
    EXPECT_TRUE(h.take_actions().empty());
    EXPECT_TRUE(h.movement.active_drive);

    // The capture starts here, so only records logged from the stop onward are examined.
    LogCapture log{kTarget};
    ASSERT_TRUE(h.tick_with(t0 + 200ms, {PlayerDriveIntent::Stop{}}));
    actions = h.take_actions();
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_TRUE(is_stop(actions[0]));
    EXPECT_EQ(autonomous_position(actions[1]).position, h.pose());
    EXPECT_EQ(h.sent->back().bytes.size() % 4, 0u);
    EXPECT_TRUE(log.contains(kInfo, "movement: sending stop pulse (had_active_local_motion=true, server_motion_active=true)"));
    EXPECT_FALSE(h.movement.active_drive);
    // After a stop that went out, no further pulse is owed and the remembered intent is cleared,
    // so a later identical state would be sent again.
    EXPECT_FALSE(h.movement.should_send_stop_pulse());
    EXPECT_FALSE(h.movement.last_server_motion_intent);
    EXPECT_EQ(h.session.packet_sequence, 4u);
}

TEST(CoreMovementSystem, PulseExpiresAtItsDeadlineWithAStop) {
    Harness h;
    ASSERT_TRUE(h.tick_with(t0, {PlayerDriveIntent::ManualPulse{kRunForward, 50ms}}));
    EXPECT_EQ(h.session.packet_sequence, 2u);
    // The pulse was sent at t0 with a 50 ms deadline, so a tick at 49 ms sends nothing and
    // packet_sequence stays at 2.
    ASSERT_TRUE(h.tick(t0 + 49ms));  // not yet due
    EXPECT_EQ(h.session.packet_sequence, 2u);

    LogCapture log{kTarget};
    ASSERT_TRUE(h.tick(t0 + 50ms));  // due exactly at the deadline
    // rfind with position 0 is a prefix test: it returns 0 only if the first record starts with
    // the given text.
    EXPECT_EQ(log.records().front().text.rfind("movement: expiring active drive Manual(", 0), 0u);
    auto actions = h.take_actions();
    // Three actions: the pulse's motion from t0, then the expiry's stop and sync.
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_TRUE(is_stop(actions[1]));
    EXPECT_TRUE(is_sync(actions[2]));
    EXPECT_EQ(h.session.packet_sequence, 4u);
    EXPECT_FALSE(h.movement.active_drive);

    // A pulse too long for the clock lasts as long as the clock does.
    const PlayerDriveIntent endless{PlayerDriveIntent::ManualPulse{kRunForward, std::chrono::nanoseconds::max()}};
    ASSERT_TRUE(h.tick_with(Instant::max() - 1s, endless));
    ASSERT_TRUE(h.movement.active_drive);
    EXPECT_EQ(h.movement.active_drive->expiry, Instant::max());
}

// An autonomous drive is active only for the tick that brought it. On the next tick, with no new
// intent, it lapses silently: no datagram, and server_motion_active stays set. A queued Stop
// instead sends stop and sync (2 to 4) and clears the flag.
TEST(CoreMovementSystem, AutonomousDriveLastsOneTickAndEndsWithoutStopUnlessAsked) {
    for (const bool stop : {false, true}) {
        Harness h;
        ASSERT_TRUE(h.tick_with(t0, {PlayerDriveIntent::Autonomous{kMovingDrive}}));
        ASSERT_TRUE(h.movement.active_drive);
        EXPECT_EQ(std::get<ActiveDriveIntent::Autonomous>(h.movement.active_drive->intent.value).intent, kMovingDrive);
        EXPECT_EQ(h.session.packet_sequence, 2u);

        if (stop) h.movement.enqueue_drive_intent({PlayerDriveIntent::Stop{}});
        ASSERT_TRUE(h.tick(t0 + 30ms));
        EXPECT_FALSE(h.movement.active_drive);
        EXPECT_EQ(h.session.packet_sequence, stop ? 4u : 2u) << "stop " << stop;
        EXPECT_EQ(h.movement.server_motion_active, !stop);
    }
}

TEST(CoreMovementSystem, StandingAutonomousDriveTurnsInPlaceThenStopsWhenAligned) {
    Harness h;
    const auto kNone = std::nullopt;
    // The intent is standing (empty vector) with a desired heading of pi/2, about 1.571 rad, while
    // the player faces 1.0 rad, so it must turn in place.
    AutonomousDriveIntent turn{{}, std::numbers::pi_v<float> / 2, kNone, Gait::Walk, false};
    ASSERT_TRUE(h.tick_with(t0, {PlayerDriveIntent::Autonomous{turn}}));
    auto actions = h.take_actions();
    ASSERT_EQ(actions.size(), 1u);
    // The expected turn command value is taken as given; only a MoveToState carrying it is
    // checked.
    EXPECT_EQ(move_to_state(actions[0]).raw_motion_state.turn_command, 0x6500000Du);

    // Aligned now: the server only learns that the player stopped, without a final sync.
    AutonomousDriveIntent aligned{{}, kFacing, kNone, Gait::Walk, false};
    ASSERT_TRUE(h.tick_with(t0 + 30ms, {PlayerDriveIntent::Autonomous{aligned}}));
    actions = h.take_actions();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_TRUE(is_stop(actions[0]));
    EXPECT_FALSE(h.movement.server_motion_active);
}

// A NaN heading is neither sent nor handed to the local solve. Across two ticks, exactly one debug
// record is expected, so it is logged once rather than on every tick.
TEST(CoreMovementSystem, StandingAutonomousDriveIgnoresAHeadingThatIsNoNumber) {
    Harness h;
    LogCapture log{kTarget};
    const AutonomousDriveIntent drive{{}, std::numeric_limits<float>::quiet_NaN(), std::nullopt, Gait::Walk, false};
    for (const auto at : {t0, t0 + 30ms}) {
        ASSERT_TRUE(h.tick_with(at, {PlayerDriveIntent::Autonomous{drive}}));
        EXPECT_TRUE(h.take_actions().empty());
        // Nor does the local solve turn the body toward it.
        const auto control = h.movement.current_local_drive_control(h.world, 30ms);
        ASSERT_TRUE(control);
        EXPECT_EQ(control->desired_heading, std::nullopt);
    }
    const auto records = log.records();
    // Counts records whose level member equals debug.
    EXPECT_EQ(std::ranges::count(records, spdlog::level::debug, &vornacle_common::testing::LogRecord::level), 1);
}

// A heading just inside the alignment tolerance below a small current heading is aligned for
// both the standing drive and the facing snap.
TEST(CoreMovementSystem, AlignmentHoldsJustBelowASmallHeading) {
    Harness h;
    const WorldPosition facing = pose_at({12, -4, 1.5f}, 0.299999774f);
    h.world.set_local_player_runtime_pose(facing);
    // The gap to the current heading is 0.299999774 - 0.299899846, about 1.0e-4 rad, with the
    // desired heading on the lower side.
    constexpr float kDesired = 0.299899846f;
    const AutonomousDriveIntent drive{{}, kDesired, std::nullopt, Gait::Walk, false};
    ASSERT_TRUE(h.tick_with(t0, {PlayerDriveIntent::Autonomous{drive}}));
    EXPECT_TRUE(h.take_actions().empty());

    // A snap to the same near-equal heading yields no world event, leaves the pose unchanged and
    // sends nothing.
    const auto events = h.tick_with(t0 + 30ms, {PlayerDriveIntent::SnapFacing{kDesired}});
    ASSERT_TRUE(events);
    EXPECT_TRUE(events->empty());
    EXPECT_EQ(h.pose(), facing);
    EXPECT_TRUE(h.take_actions().empty());
}

TEST(CoreMovementSystem, LaterQueuedCommandWins) {
    Harness h;
    LogCapture log{kTarget};
    // Both intents are queued before one tick. The later ManualHeld becomes the active drive, and
    // the log reports that two commands were ingested.
    h.movement.enqueue_drive_intent({PlayerDriveIntent::Autonomous{kMovingDrive}});
    h.movement.enqueue_drive_intent({PlayerDriveIntent::ManualHeld{kRunForward}});
    ASSERT_TRUE(h.tick(t0));
    ASSERT_TRUE(h.movement.active_drive);
    EXPECT_EQ(std::get<ActiveDriveIntent::Manual>(h.movement.active_drive->intent.value).state, kRunForward);
    EXPECT_EQ(log.records().front().text.rfind("movement: ingesting 2 queued drive commands at tick ", 0), 0u);

    // A stop after an arrival in the same queue cancels the arrival.
    const WorldPosition before = h.pose();
    h.take_actions();
    // An arrival followed by a Stop in the same tick: the body does not move and no world event is
    // raised, but the stop still sends its stop and sync.
    h.movement.enqueue_drive_intent({PlayerDriveIntent::ArriveAtPose{pose_at({20, 20, 0})}});
    h.movement.enqueue_drive_intent({PlayerDriveIntent::Stop{}});
    auto events = h.tick(t0 + 30ms);
    ASSERT_TRUE(events);
    EXPECT_TRUE(events->empty());
    EXPECT_EQ(h.pose(), before);
    auto actions = h.take_actions();
    ASSERT_EQ(actions.size(), 2u);  // the explicit stop's pulse and final sync
    EXPECT_TRUE(is_stop(actions[0]));
    EXPECT_EQ(autonomous_position(actions[1]).position, before);
}

// An arrival teleports the body to the target, raising one RuntimeBodyChanged for the local
// player. Its order is the reverse of an explicit Stop: the sync at the new pose goes out first,
// then the stop.
TEST(CoreMovementSystem, ArrivalMovesTheBodySyncsThenStops) {
    Harness h;
    ASSERT_TRUE(h.tick_with(t0, {PlayerDriveIntent::Autonomous{kMovingDrive}}));
    const WorldPosition arrival = pose_at({30, 40, 2}, 1.0f);
    auto events = h.tick_with(t0 + 30ms, {PlayerDriveIntent::ArriveAtPose{arrival}});
    ASSERT_TRUE(events);
    ASSERT_EQ(events->size(), 1u);
    EXPECT_EQ(std::get<vornacle_world::WorldEvent::RuntimeBodyChanged>((*events)[0].value).body_id,
              SpatialBodyId::local_player(kLocalPlayer));
    EXPECT_EQ(h.pose(), arrival);
    auto actions = h.take_actions();
    ASSERT_EQ(actions.size(), 3u);
    // The first action is the motion from the autonomous drive at t0.
    EXPECT_TRUE(is_motion(actions[0], 0x45000005));
    EXPECT_EQ(autonomous_position(actions[1]).position, arrival);
    EXPECT_TRUE(is_stop(actions[2]));
    EXPECT_FALSE(h.movement.should_send_stop_pulse());
    EXPECT_FALSE(h.movement.last_server_motion_intent);
}

// A transient motion takes the tick it runs in, and the queued Stop is dropped with that tick's
// drive step. Afterwards the remembered intent is cleared, so the next tick resends an unchanged
// drive state.
TEST(CoreMovementSystem, TransientMotionTakesOneTickAndForcesTheNextStateOut) {
    Harness h;
    h.world.player.movement_sequence = 0xFFFF;  // wraps to 0
    const MotionStyle non_combat{MotionStyle::Explicit{MotionStance::NonCombat}};
    ASSERT_TRUE(h.tick_with(t0, {PlayerDriveIntent::Autonomous{kMovingDrive}}));

    // Both are queued before the tick at 30 ms. The transient motion wins that tick, and the drive
    // intent given with it does not send.
    h.movement.enqueue_transient_motion(135, non_combat);
    h.movement.enqueue_drive_intent({PlayerDriveIntent::Stop{}});  // skipped with the drive step
    ASSERT_TRUE(h.tick_with(t0 + 30ms, {PlayerDriveIntent::Autonomous{kMovingDrive}}));
    EXPECT_TRUE(h.movement.server_motion_active);
    EXPECT_FALSE(h.movement.last_server_motion_intent);
    // The send bumped movement_sequence from 0xFFFF to 0.
    EXPECT_EQ(h.world.player.movement_sequence, 0);

    ASSERT_TRUE(h.tick_with(t0 + 60ms, {PlayerDriveIntent::Autonomous{kMovingDrive}}));
    auto actions = h.take_actions();
    // Three actions in all: the drive at t0, the transient motion at 30 ms, and the drive again at
    // 60 ms.
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(h.session.action_sequence, 3u);
    EXPECT_TRUE(is_motion(actions[0], 0x45000005));
    const auto& emote = move_to_state(actions[1]).raw_motion_state;
    EXPECT_EQ(emote.flags, RawMotionFlags(RawMotionFlags::CURRENT_STYLE));
    EXPECT_EQ(emote.current_style, 0x8000003Du);
    // The expected command value, flags and speed come from the transient motion enqueued above.
    EXPECT_EQ(emote.commands, (std::vector<MotionItem>{{{135}, 0x8000, 1.0f}}));
    EXPECT_TRUE(is_motion(actions[2], 0x45000005));  // unchanged, yet sent again
}

TEST(CoreMovementSystem, FailedSendEndsTheTickAndKeepsWhatItWouldHaveChanged) {
    Harness h;
    h.transport->fail_sends = true;
    // The failing send aborts the tick with the transport's error. The queue is already drained
    // and the drive made active, but nothing that depends on a send succeeding is updated.
    auto failed = h.tick_with(t0, {PlayerDriveIntent::ManualHeld{kRunForward}});
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().to_string(), "transport down");
    EXPECT_TRUE(h.movement.queued_drive_commands.empty());
    EXPECT_TRUE(h.movement.active_drive);
    EXPECT_FALSE(h.movement.server_motion_active);
    EXPECT_FALSE(h.movement.last_server_motion_intent);
    EXPECT_FALSE(h.movement.next_autonomous_position_heartbeat_at);  // the heartbeat step never ran

    // A failed stop leaves the server still owed one.
    h.transport->fail_sends = false;
    // With sends working again, the held drive goes out on this tick, so a stop becomes owed.
    ASSERT_TRUE(h.tick(t0 + 30ms));
    h.transport->fail_sends = true;
    ASSERT_FALSE(h.tick_with(t0 + 60ms, {PlayerDriveIntent::Stop{}}));
    // The stop never reached the server, so the pulse is still owed on a later tick.
    EXPECT_TRUE(h.movement.should_send_stop_pulse());
}

TEST(CoreMovementSystem, ServerControlSuppressesOneAutonomousDrive) {
    Harness h;
    // The flag is consumed by exactly one autonomous drive. That drive is dropped entirely (no
    // active drive, no send), and the next one proceeds normally.
    h.movement.suppress_next_frontend_autonomous_wire_pulse = true;
    LogCapture log{kTarget};
    ASSERT_TRUE(h.tick_with(t0, {PlayerDriveIntent::Autonomous{kMovingDrive}}));
    EXPECT_TRUE(
        log.contains(kInfo, "movement: suppressing frontend autonomous wire motion during server-controlled movement"));
    EXPECT_FALSE(h.movement.active_drive);
    EXPECT_FALSE(h.movement.server_motion_active);
    EXPECT_FALSE(h.movement.suppress_next_frontend_autonomous_wire_pulse);
    EXPECT_TRUE(h.take_actions().empty());

    ASSERT_TRUE(h.tick_with(t0 + 30ms, {PlayerDriveIntent::Autonomous{kMovingDrive}}));
    EXPECT_EQ(h.movement.last_server_motion_intent,
              (ServerMotionIntent{MotionState{Gait::Run, Locomotion::Forward, std::nullopt, std::nullopt}, {}}));
}

TEST(CoreMovementSync, HeartbeatArmsThenBeatsOneSecondAfterEachSync) {
    Harness h;
    // A tick with no drive sends nothing, but with a placed player it arms the first heartbeat one
    // second out.
    ASSERT_TRUE(h.tick(t0));
    EXPECT_EQ(h.session.action_sequence, 0u);
    EXPECT_EQ(h.movement.next_autonomous_position_heartbeat_at, t0 + 1s);

    ASSERT_TRUE(h.tick(t0 + 999ms));
    EXPECT_EQ(h.session.action_sequence, 0u);
    // Due once the clock reaches 1001 ms; 999 ms is still early.
    ASSERT_TRUE(h.tick(t0 + 1001ms));
    EXPECT_EQ(h.session.action_sequence, 1u);
    EXPECT_GT(h.session.bytes_out, 0u);
    auto actions = h.take_actions();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(autonomous_position(actions[0]),
              (vornacle_protocol::AutonomousPositionActionData{h.pose(), 11, 22, 33, 44, 1}));
    // The next beat is scheduled one second after the one just sent: 1001 ms + 1000 ms = 2001 ms.
    EXPECT_EQ(h.movement.next_autonomous_position_heartbeat_at, t0 + 2001ms);

    // A stop without a drive leaves the schedule alone; a sync pushes it.
    ASSERT_TRUE(run(h.movement.execute_stop_at(t0 + 1500ms, h.world, h.session, true, {})));
    EXPECT_EQ(h.movement.next_autonomous_position_heartbeat_at, t0 + 2001ms);
    ASSERT_TRUE(run(h.movement.send_autonomous_position_sync(t0 + 1500ms, h.world, h.session, {})));
    // An explicit sync at 1500 ms moves the next beat to 1500 + 1000 = 2500 ms.
    EXPECT_EQ(h.movement.next_autonomous_position_heartbeat_at, t0 + 2500ms);

    // A player taken out of the world ends the heartbeat when it falls due.
    h.world.player.guid = Guid{0};
    auto beat = run(h.movement.maybe_send_autonomous_position_heartbeat(t0 + 3s, h.world, h.session, {}));
    ASSERT_TRUE(beat);
    // The heartbeat reports that nothing was sent and disarms itself.
    EXPECT_FALSE(*beat);
    EXPECT_FALSE(h.movement.next_autonomous_position_heartbeat_at);
}

TEST(CoreMovementSync, NoPoseMeansNoHeartbeatAndNoSync) {
    // Unplaced, so there is no runtime pose: ticks never arm the heartbeat, and an explicit sync
    // returns false without sending.
    Harness h(false);
    ASSERT_TRUE(h.tick(t0));
    ASSERT_TRUE(h.tick(t0 + 2s));
    EXPECT_FALSE(h.movement.next_autonomous_position_heartbeat_at);
    auto synced = run(h.movement.send_autonomous_position_sync(t0, h.world, h.session, {}));
    ASSERT_TRUE(synced);
    EXPECT_FALSE(*synced);
    EXPECT_EQ(h.session.action_sequence, 0u);
}

TEST(CoreMovementSync, SnapFacingTurnsInPlaceAndSyncs) {
    Harness h;
    const WorldPosition before = h.pose();
    LogCapture log{kTarget};
    auto events = h.tick_with(t0, {PlayerDriveIntent::SnapFacing{std::numbers::pi_v<float> / 2}});
    ASSERT_TRUE(events);
    EXPECT_EQ(events->size(), 1u);
    // The log gives both headings in radians to three decimals: kFacing 1.0 and pi/2.
    EXPECT_TRUE(log.contains(kInfo, "movement: snap facing from 1.000 rad to 1.571 rad"));
    // Compared to within 1e-5, since converting the heading to a quaternion and back may not be
    // exact.
    EXPECT_NEAR(h.pose().rotation.to_heading(), std::numbers::pi_v<float> / 2, 1e-5);
    EXPECT_EQ(h.pose().coords, before.coords);
    auto actions = h.take_actions();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(autonomous_position(actions[0]).position, h.pose());

    // A whole turn away is the same facing: nothing changes, nothing is sent.
    const float current = h.pose().rotation.to_heading();
    // Adding 2 pi gives the same facing, so it is treated as no change: no event and no send.
    events = h.tick_with(t0 + 30ms, {PlayerDriveIntent::SnapFacing{current + 2 * std::numbers::pi_v<float>}});
    ASSERT_TRUE(events);
    EXPECT_TRUE(events->empty());
    EXPECT_TRUE(h.take_actions().empty());

    // A heading that is no number leaves the pose alone.
    const WorldPosition turned = h.pose();
    // A NaN heading leaves the pose as it was and sends nothing.
    events = h.tick_with(t0 + 60ms, {PlayerDriveIntent::SnapFacing{std::numeric_limits<float>::quiet_NaN()}});
    ASSERT_TRUE(events);
    EXPECT_TRUE(events->empty());
    EXPECT_EQ(h.pose(), turned);
    EXPECT_TRUE(h.take_actions().empty());
}

TEST(CoreServerMotion, ForcePositionSequenceLogsRubberBandsAndStaleOnes) {
    MovementSystem m;
    LogCapture log{kTarget};
    // The first sequence only sets the baseline. Then 6 after 5 is a forward step, logged as a
    // warning. A 4 after 6 is stale, logged at debug. The second 4 equals the stored 4 and is
    // silent.
    m.record_force_position_sequence(5);  // the first one is silent
    m.record_force_position_sequence(6);
    m.record_force_position_sequence(4);
    m.record_force_position_sequence(4);
    const auto records = log.records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].level, spdlog::level::warn);
    EXPECT_EQ(records[0].text, "Server forced reposition (rubber band): force seq 5 -> 6");
    EXPECT_EQ(records[1].level, spdlog::level::debug);
    EXPECT_EQ(records[1].text, "Ignoring stale forced reposition: force seq 4 after 6");
    EXPECT_EQ(m.last_force_position_sequence, 4);  // the last seen, not the greatest
}

// Comparison is modulo 65536: 0 after 65535 is one step forward. A repeated 0 logs nothing. A
// 32768 after 0 is exactly half the range and counts as stale. Stale values are still stored.
TEST(CoreServerMotion, ServerControlSequenceWrapsAround) {
    MovementSystem m;
    LogCapture log{kTarget};
    m.record_server_control_sequence(65535);
    m.record_server_control_sequence(0);
    m.record_server_control_sequence(0);
    m.record_server_control_sequence(32768);  // exactly half way round counts as stale
    const auto records = log.records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].text, "Tracking server-controlled motion sequence: 65535");
    EXPECT_EQ(records[1].level, spdlog::level::debug);
    EXPECT_EQ(records[1].text, "Server-controlled motion epoch advanced: 65535 -> 0");
    EXPECT_EQ(records[2].level, spdlog::level::warn);
    EXPECT_EQ(records[2].text, "Server-controlled motion reordered/stale: 32768 after 0");
    EXPECT_EQ(m.last_server_control_sequence, 32768);
}

// Only the teleport sequence is compared. The same teleport value is silent, yet the other two
// sequences are still stored. Every call stores all three, so the stale call leaves 6, 7 and 8.
TEST(CoreServerMotion, AutonomousPositionComparesTeleportAndRecordsAllThree) {
    MovementSystem m;
    LogCapture log{kTarget};
    m.record_autonomous_position_sequences(7, 1, 2);
    m.record_autonomous_position_sequences(7, 3, 4);  // same teleport epoch: silent, still recorded
    EXPECT_EQ(m.last_force_position_sequence, 3);
    EXPECT_EQ(m.last_server_control_sequence, 4);
    m.record_autonomous_position_sequences(8, 5, 6);
    m.record_autonomous_position_sequences(6, 7, 8);
    const auto records = log.records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].text, "Tracking teleport sequence 7 for autonomous resync (force seq 1, server-control seq 2)");
    EXPECT_EQ(records[1].level, kInfo);
    EXPECT_EQ(records[1].text,
              "Server-forced resync teleport epoch advanced: teleport seq 7 -> 8 (force seq 5, server-control seq 6)");
    EXPECT_EQ(records[2].level, spdlog::level::debug);
    EXPECT_EQ(records[2].text,
              "Ignoring stale server-forced resync: teleport seq 6 after 8 (force seq 7, server-control seq 8)");
    EXPECT_EQ((std::array{*m.last_teleport_sequence, *m.last_force_position_sequence, *m.last_server_control_sequence}),
              (std::array<std::uint16_t, 3>{6, 7, 8}));
}

// A projection ends only within reach of its target and in the target's cell. Here 0.04 away ends,
// 0.06 away does not, and the same coordinates in the next cell do not end either.
TEST(CoreServerMotion, ProjectionEndsWithinReachOfItsTargetInTheSameCell) {
    struct Case {
        const char* name;
        WorldPosition target;
        bool ends;
    };
    const Case cases[] = {
        {"0.04 away", pose_at({12.04f, -4, 1.5f}), true},
        {"0.06 away", pose_at({12.06f, -4, 1.5f}), false},
        {"neighbouring cell", pose_at({12, -4, 1.5f}, kFacing, kStartCell + 1), false},
    };
    for (const auto& c : cases) {
        Harness h;
        // The second field is set to 2.0f in every case; only the target changes between cases.
        h.movement.server_controlled_projection = ServerControlledProjection{c.target, 2.0f};
        LogCapture log{kTarget};
        ASSERT_TRUE(h.tick(t0));
        EXPECT_EQ(!h.movement.server_controlled_projection, c.ends) << c.name;
        EXPECT_EQ(log.contains(kInfo, fmt::format("movement: completed server-controlled projection at {}", c.target)),
                  c.ends)
            << c.name;
    }
}

}  // namespace
}  // namespace vornacle_core::client
