/*
 * Per-tick drive arbitration of MovementSystem and the motion messages it sends. Front ends only
 * append commands to a queue. tick drains the queue, expires drives, applies the commands in
 * order, then applies pose changes, and sends at most one wire motion: a transient pulse, the
 * active drive, or a stop. It finishes with the position heartbeat. server_motion_active and
 * last_server_motion_intent record what the server was last told, so repeated identical states are
 * skipped and stop pulses go out only while the server believes the player moves. Every send is
 * awaited in turn, and a failed one returns its error at once.
 */
#include "vornacle_core/client/movement/system.hpp"

#include <utility>
#include <variant>

#include "vornacle_common/log.hpp"
#include "vornacle_core/client/logs.hpp"
#include "vornacle_common/overloaded.hpp"
#include "vornacle_session/session/session.hpp"
#include "vornacle_world/world_state.hpp"

namespace vornacle_core::client {

using vornacle_common::overloaded;
using vornacle_protocol::GameAction;

namespace {


// The tick's instant in log lines: seconds of the steady clock.
std::string instant_text(MovementSystem::Instant now) {
    // Seconds since the steady clock's epoch with six decimals; 12.5 s prints as "12.500000s".
    return fmt::format("{:.6f}s", std::chrono::duration<double>(now.time_since_epoch()).count());
}

// Actions are built into a named value before a send is awaited: g++ 12 may destroy
// temporaries of an awaited expression twice.
GameAction move_to_state_action(const PlayerWireContext& player, RawMotionState raw, std::uint8_t contact) {
    return GameAction{GameAction::MoveToState{build_move_to_state(player, std::move(raw), contact)}};
}

// `now` + `duration`, held at the clock's end rather than overflowing for a huge pulse.
MovementSystem::Instant expiry_after(MovementSystem::Instant now, std::chrono::nanoseconds duration) {
    // The cast converts to the clock's own tick unit before any arithmetic.
    const auto step = std::chrono::duration_cast<MovementSystem::Instant::duration>(duration);
    // The check compares against the remaining headroom instead of computing now + step, so the
    // overflow never happens; such a pulse expires at Instant::max().
    if (step > MovementSystem::Instant::max() - now) return MovementSystem::Instant::max();
    return now + step;
}

// False for an empty optional and for an autonomous intent.
bool is_manual(const std::optional<ActiveDriveState>& drive) {
    return drive && std::holds_alternative<ActiveDriveIntent::Manual>(drive->intent.value);
}

}  // namespace

void MovementSystem::enqueue_drive_intent(const PlayerDriveIntent& intent) {
    // Only appended; the conversion to a DriveCommand happens now, but the command takes effect in
    // the next tick.
    queued_drive_commands.push_back(DriveCommand::from_intent(intent));
}

void MovementSystem::enqueue_transient_motion(std::uint16_t command, MotionStyle motion_style) {
    queued_drive_commands.push_back(DriveCommand{DriveCommand::Transient{TransientMotionIntent{command, motion_style}}});
}

// Afterwards the next motion state goes out even if it equals the last one, and execute_stop_at
// sends nothing until a motion is sent again.
void MovementSystem::note_server_motion_cleared() {
    server_motion_active = false;
    last_server_motion_intent.reset();
}

asio::awaitable<Result<MovementSystem::Events>> MovementSystem::tick(Instant now, WorldState& world, Session& session) {
    // Default metadata, shared by every send of this tick.
    const MovementPacketMetadata metadata;

    // 1. A server-driven move that has arrived ends.
    reconcile_server_controlled_projection(world);

    // 2-3. Expiry. A pulse that runs out in this tick still counts as a manual drive.
    const bool had_manual_drive = is_manual(active_drive);
    if (active_drive) {
        if (!is_manual(active_drive)) {
            // An autonomous drive survives only if a queued Autonomous command sets it again; when
            // it is not renewed, it ends silently.
            active_drive.reset();  // an autonomous drive lasts one tick
        } else if (active_drive->expiry && *active_drive->expiry <= now) {
            movement_log.info("movement: expiring active drive {} at tick {}", active_drive->intent, instant_text(now));
            active_drive.reset();
        }
    }

    // 4. Ingest the queue; a later command overrides an earlier one.
    std::vector<DriveCommand> commands = std::exchange(queued_drive_commands, {});
    bool explicit_stop_requested = false;
    // The level check avoids building the debug string when info logging is off.
    if (!commands.empty() && movement_log.enabled(spdlog::level::info)) {
        movement_log.info("movement: ingesting {} queued drive commands at tick {}: {}", commands.size(), instant_text(now),
                 vornacle_common::debug_string(commands));
    }
    // Commands apply in arrival order and the last one wins: ManualSet then Stop leaves no drive
    // and a stop owed, while Stop then ManualSet leaves the manual drive active.
    for (auto& command : commands) {
        std::visit(overloaded{
                       [&](DriveCommand::ManualSet& c) {
                           // No expiry: a set manual drive lasts until it is replaced, stopped, or
                           // cancelled by an arrival.
                           active_drive = ActiveDriveState{std::nullopt, {ActiveDriveIntent::Manual{c.state}}};
                       },
                       [&](DriveCommand::ManualPulse& c) {
                           active_drive = ActiveDriveState{expiry_after(now, c.duration), {ActiveDriveIntent::Manual{c.state}}};
                       },
                       [&](DriveCommand::Autonomous& c) {
                           active_drive = ActiveDriveState{std::nullopt, {ActiveDriveIntent::Autonomous{c.intent}}};
                       },
                       [&](DriveCommand::Transient& c) { pending_transient_motion = c.intent; },
                       [&](DriveCommand::ArriveAtPose& c) {
                           // An arrival cancels any drive; the pose itself is applied after
                           // ingestion.
                           pending_arrival_pose = c.pose;
                           active_drive.reset();
                       },
                       [&](DriveCommand::SnapFacing& c) { pending_snap_heading = c.heading; },
                       [&](DriveCommand::Stop&) {
                           // Stop clears the pending arrival and snap but not a pending transient
                           // motion, which still goes out in this tick.
                           explicit_stop_requested = true;
                           pending_arrival_pose.reset();
                           pending_snap_heading.reset();
                           active_drive.reset();
                       },
                   },
                   command.value);
    }

    // 5. While the server steers, the front end's next autonomous drive stays off the wire.
    if (suppress_next_frontend_autonomous_wire_pulse && active_drive && !is_manual(active_drive)) {
        movement_log.info("movement: suppressing frontend autonomous wire motion during server-controlled movement");
        active_drive.reset();
    }
    suppress_next_frontend_autonomous_wire_pulse = false;

    // 6-8. Pose changes: arrival, then facing.
    Events events;
    // The exchange consumes the pose before the await, so a failed arrival is not retried on the
    // next tick.
    if (auto pose = std::exchange(pending_arrival_pose, std::nullopt)) {
        auto arrived = co_await execute_arrival_pose(now, world, session, *pose);
        if (!arrived) co_return std::unexpected(std::move(arrived.error()));
        std::move(arrived->begin(), arrived->end(), std::back_inserter(events));
    }
    if (auto heading = std::exchange(pending_snap_heading, std::nullopt)) {
        auto snapped = co_await execute_snap_facing(now, world, session, *heading, metadata);
        if (!snapped) co_return std::unexpected(std::move(snapped.error()));
        std::move(snapped->begin(), snapped->end(), std::back_inserter(events));
    }

    // 9-10. A one-shot motion takes this tick's wire slot; otherwise the drive speaks.
    if (auto transient = std::exchange(pending_transient_motion, std::nullopt)) {
        auto sent = co_await send_transient_motion_pulse(world, session, std::move(*transient));
        if (!sent) co_return std::unexpected(std::move(sent.error()));
    } else if (active_drive) {
        Result<void> driven;
        // A manual drive's events are discarded; only its error is kept.
        if (auto* manual = std::get_if<ActiveDriveIntent::Manual>(&active_drive->intent.value)) {
            auto sent = co_await execute_motion_state_at(now, world, session, manual->state);
            if (!sent) driven = std::unexpected(std::move(sent.error()));
        } else {
            // This branch holds the Autonomous alternative, because ActiveDriveIntent here is
            // either Manual or Autonomous.
            driven = co_await execute_autonomous_drive_intent(
                now, world, session, std::get<ActiveDriveIntent::Autonomous>(active_drive->intent.value).intent);
        }
        if (!driven) co_return std::unexpected(std::move(driven.error()));
    } else if (had_manual_drive || explicit_stop_requested) {
        // An expired or cancelled manual drive, or an explicit stop, owes the server a stop;
        // an autonomous drive that simply was not renewed does not.
        auto stopped = co_await execute_stop_at(now, world, session, true, metadata);
        if (!stopped) co_return std::unexpected(std::move(stopped.error()));
    }

    // 11. The heartbeat runs in every tick that got this far.
    auto heartbeat = co_await maybe_send_autonomous_position_heartbeat(now, world, session, metadata);
    if (!heartbeat) co_return std::unexpected(std::move(heartbeat.error()));

    co_return events;
}

asio::awaitable<Result<MovementSystem::Events>> MovementSystem::execute_arrival_pose(Instant now, WorldState& world,
                                                                                    Session& session,
                                                                                    vornacle_common::WorldPosition pose) {
    const MovementPacketMetadata metadata;
    movement_log.info("movement: applying arrival pose {}", pose);
    // The pose is written first so the sync that follows sends the arrival position.
    Events events = world.set_local_player_runtime_pose(pose);
    auto synced = co_await send_autonomous_position_sync(now, world, session, metadata);
    if (!synced) co_return std::unexpected(std::move(synced.error()));
    // The stop goes out whether or not the server thinks the player moves.
    auto stopped = co_await send_stop_pulse(world, session, metadata);
    if (!stopped) co_return std::unexpected(std::move(stopped.error()));
    // The arrival's stop was sent unconditionally, so the server is recorded as idle.
    note_server_motion_cleared();
    co_return events;
}

asio::awaitable<Result<void>> MovementSystem::execute_autonomous_drive_intent(Instant now, WorldState& world,
                                                                             Session& session,
                                                                             AutonomousDriveIntent intent) {
    const MovementPacketMetadata metadata;
    // The flag is only set and never cleared here, so only the first unusable heading in the
    // system's lifetime is logged.
    if (intent.desired_heading && !intent.usable_heading() && !non_finite_heading_reported) {
        // A front end that sends one usually sends it every tick: once is enough to find it.
        non_finite_heading_reported = true;
        movement_log.debug("movement: ignoring autonomous drive heading {} that is not a finite number", *intent.desired_heading);
    }
    // Sending goes through the duplicate check of execute_motion_state_with_metadata_at, so an
    // unchanged autonomous motion is sent once rather than every tick.
    if (auto state = autonomous_wire_motion_state(world, intent)) {
        auto sent = co_await execute_motion_state_with_metadata_at(now, world, session, *state, metadata);
        if (!sent) co_return std::unexpected(std::move(sent.error()));
    } else if (server_motion_active) {
        // Idle and aligned: the server only needs to learn that the player stopped.
        auto stopped = co_await execute_stop_at(now, world, session, false, metadata);
        if (!stopped) co_return std::unexpected(std::move(stopped.error()));
    }
    co_return Result<void>{};
}

asio::awaitable<Result<MovementSystem::Events>> MovementSystem::execute_stop_at(Instant now, WorldState& world,
                                                                               Session& session,
                                                                               bool had_active_local_motion,
                                                                               MovementPacketMetadata metadata) {
    // Nothing is sent when the server already believes the player stands still; the events
    // returned are always empty.
    if (!server_motion_active) co_return Events{};
    movement_log.info("movement: sending stop pulse (had_active_local_motion={}, server_motion_active={})",
             had_active_local_motion, server_motion_active);
    auto stopped = co_await send_stop_pulse(world, session, metadata);
    if (!stopped) co_return std::unexpected(std::move(stopped.error()));
    if (had_active_local_motion) {
        // A false result (no sync target) is not an error; the stop still counts as done.
        auto synced = co_await send_autonomous_position_sync(now, world, session, metadata);
        if (!synced) co_return std::unexpected(std::move(synced.error()));
    }
    // Reached only after the sends succeed; a failure leaves server_motion_active set, so the stop
    // is owed again.
    note_server_motion_cleared();
    co_return Events{};
}

// --- Motion-state messages ----------------------------------------------------------------

asio::awaitable<Result<MovementSystem::Events>> MovementSystem::execute_motion_state_at(Instant now,
                                                                                       WorldState& world,
                                                                                       Session& session,
                                                                                       MotionState state) {
    const MovementPacketMetadata metadata;
    co_return co_await execute_motion_state_with_metadata_at(now, world, session, state, metadata);
}

asio::awaitable<Result<MovementSystem::Events>> MovementSystem::execute_motion_state_with_metadata_at(
    Instant, WorldState& world, Session& session, MotionState state, MovementPacketMetadata metadata) {
    ServerMotionIntent intent{state, metadata.motion_style};
    // The same state and style as the last one sent while motion is active sends nothing; after
    // note_server_motion_cleared the intent is empty, so the state goes out again.
    if (server_motion_active && last_server_motion_intent == intent) co_return Events{};  // the server knows it

    movement_log.info("movement: sending resolved motion pulse state={}", state);
    const PlayerWireContext player = player_wire_context(world);
    RawMotionState raw = build_motion_state_raw_motion_state(
        state, resolve_motion_style(metadata.motion_style, player.stance), forward_run_rate(world, state));
    GameAction action = move_to_state_action(player, std::move(raw), contact_byte(metadata.contact, player.grounded));
    auto sent = co_await session.send_action(std::move(action));
    if (!sent) co_return std::unexpected(std::move(sent.error()));

    // Recorded only after a successful send; a failed send keeps the previous record, so the same
    // state is tried again on a later tick.
    server_motion_active = true;
    last_server_motion_intent = std::move(intent);
    co_return Events{};
}

asio::awaitable<Result<void>> MovementSystem::send_stop_pulse(WorldState& world, Session& session,
                                                              MovementPacketMetadata metadata) {
    const PlayerWireContext player = player_wire_context(world);
    // Unlike the transient pulse, a stop does not advance the player's movement sequence.
    RawMotionState raw = stop_raw_motion_state(resolve_motion_style(metadata.motion_style, player.stance));
    GameAction action = move_to_state_action(player, std::move(raw), contact_byte(metadata.contact, player.grounded));
    co_return co_await session.send_action(std::move(action));
}

asio::awaitable<Result<void>> MovementSystem::send_transient_motion_pulse(WorldState& world, Session& session,
                                                                          TransientMotionIntent intent) {
    // The sequence advances before the send and stays advanced when the send fails.
    const auto sequence = static_cast<std::uint16_t>(world.player.movement_sequence + 1);
    world.player.movement_sequence = sequence;
    const PlayerWireContext player = player_wire_context(world);
    RawMotionState raw =
        transient_raw_motion_state(intent.command, sequence, resolve_motion_style(intent.motion_style, player.stance));
    GameAction action = move_to_state_action(player, std::move(raw), contact_byte(std::nullopt, player.grounded));
    auto sent = co_await session.send_action(std::move(action));
    // The send's own error is passed back unchanged.
    if (!sent) co_return sent;
    // The emote replaced whatever the server was told; the next state must go out again.
    server_motion_active = true;
    // Clearing the intent forces the next motion state onto the wire even if it matches the one
    // before the emote.
    last_server_motion_intent.reset();
    co_return Result<void>{};
}

std::optional<MotionState> MovementSystem::autonomous_wire_motion_state(const WorldState& world,
                                                                        const AutonomousDriveIntent& intent) const {
    const auto pose = world.local_player_runtime_pose();
    // Without a pose, the heading of a default Quaternion is used, so an intent is still resolved.
    const float heading = pose ? pose->rotation.to_heading() : vornacle_common::Quaternion{}.to_heading();
    return client::autonomous_wire_motion_state(heading, intent);
}

}  // namespace vornacle_core::client
