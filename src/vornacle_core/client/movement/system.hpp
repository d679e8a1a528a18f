// MovementSystem: the arbiter of everything that moves the local player on the client's
// initiative. Front ends queue drive intents; once per client tick `tick` decides which single
// drive applies and tells the server what it must learn (motion states, stop pulses, position
// syncs and the one-second position heartbeat). It also remembers the server's movement epochs
// and the server-controlled move being projected locally.
//
// It owns no world and no session: the runtime lends both for each call, and each awaitable
// must be awaited before either is used again.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include <asio/awaitable.hpp>

#include "vornacle_common/error.hpp"
#include "vornacle_common/position.hpp"
#include "vornacle_core/client/drive.hpp"
#include "vornacle_core/client/movement/messages.hpp"
#include "vornacle_world/events.hpp"
#include "vornacle_world/spatial/solve.hpp"

namespace vornacle_world {
class WorldState;
}
namespace vornacle_session {
class Session;
}

namespace vornacle_core::client {

using vornacle_common::Result;
using vornacle_session::Session;
using vornacle_world::WorldEvent;
using vornacle_world::WorldState;

// A server-driven move the local body is steered along until it arrives.
struct ServerControlledProjection {
    vornacle_common::WorldPosition target;
    float speed = 0;  // units per second

    friend bool operator==(const ServerControlledProjection&, const ServerControlledProjection&) = default;
};
VORNACLE_DESCRIBE(ServerControlledProjection, target, speed)

class MovementSystem {
public:
    using Instant = std::chrono::steady_clock::time_point;
    using Events = vornacle_world::WorldEvents;

    // Heartbeat interval of the position sync, counted from the instant of the last sync.
    static constexpr std::chrono::seconds kHeartbeatInterval{1};

    // --- Drive arbitration -----------------------------------------------------------
    std::vector<DriveCommand> queued_drive_commands;  // since the last tick, in arrival order
    std::optional<ActiveDriveState> active_drive;
    std::optional<vornacle_common::WorldPosition> pending_arrival_pose;
    std::optional<float> pending_snap_heading;
    std::optional<TransientMotionIntent> pending_transient_motion;
    // An autonomous drive's unusable heading was logged (once per movement system).
    bool non_finite_heading_reported = false;

    // --- What the server was told ----------------------------------------------------
    bool server_motion_active = false;  // a motion was sent and not yet stopped
    std::optional<ServerMotionIntent> last_server_motion_intent;
    std::optional<Instant> next_autonomous_position_heartbeat_at;

    // --- Server-controlled movement ----------------------------------------------------
    std::optional<ServerControlledProjection> server_controlled_projection;
    bool suppress_next_frontend_autonomous_wire_pulse = false;
    std::optional<std::uint16_t> last_force_position_sequence;
    std::optional<std::uint16_t> last_teleport_sequence;
    std::optional<std::uint16_t> last_server_control_sequence;

    // Queues the intent for the next tick; validates, logs and sends nothing.
    void enqueue_drive_intent(const PlayerDriveIntent& intent);
    // Queues a one-shot motion (an emote) for the next tick.
    void enqueue_transient_motion(std::uint16_t command, MotionStyle motion_style);

    // One client tick. Answers the world events of the tick's own pose changes (arrival,
    // then facing snap). A failed send ends the tick with its error: what was done stays
    // done, the events gathered so far are dropped and later steps do not run.
    asio::awaitable<Result<Events>> tick(Instant now, WorldState& world, Session& session);

    // Tells the server the player stands still, when it believes otherwise; with
    // `had_active_local_motion` the final position follows the stop.
    asio::awaitable<Result<Events>> execute_stop_at(Instant now, WorldState& world, Session& session,
                                                    bool had_active_local_motion, MovementPacketMetadata metadata);
    bool should_send_stop_pulse() const { return server_motion_active; }
    void note_server_motion_cleared();

    // --- Motion-state messages ----------------------------------------------------------
    // Sends the state unless the server was told exactly this state and style already.
    asio::awaitable<Result<Events>> execute_motion_state_at(Instant now, WorldState& world, Session& session,
                                                            MotionState state);
    asio::awaitable<Result<Events>> execute_motion_state_with_metadata_at(Instant now, WorldState& world,
                                                                          Session& session, MotionState state,
                                                                          MovementPacketMetadata metadata);
    // A motion state that holds nothing. Changes no field: the callers clear server motion.
    asio::awaitable<Result<void>> send_stop_pulse(WorldState& world, Session& session, MovementPacketMetadata metadata);
    // One motion item under the player's next movement sequence (advanced even when the send
    // fails). After it the server is moving and no state is remembered, so the next state goes out.
    asio::awaitable<Result<void>> send_transient_motion_pulse(WorldState& world, Session& session,
                                                              TransientMotionIntent intent);
    // The motion an autonomous drive shows the server for the player's current facing.
    std::optional<MotionState> autonomous_wire_motion_state(const WorldState& world,
                                                            const AutonomousDriveIntent& intent) const;

    // --- Position sync and heartbeat ---------------------------------------------------
    // Sends the player's pose; false (and the heartbeat unarmed) without a sync target.
    // A sent sync puts the next heartbeat one interval after `now`.
    asio::awaitable<Result<bool>> send_autonomous_position_sync(Instant now, WorldState& world, Session& session,
                                                                MovementPacketMetadata metadata);
    // Arms the heartbeat, or sends it when due; true when it sent.
    asio::awaitable<Result<bool>> maybe_send_autonomous_position_heartbeat(Instant now, WorldState& world,
                                                                           Session& session,
                                                                           MovementPacketMetadata metadata);
    void refresh_autonomous_position_heartbeat_schedule(Instant now, const WorldState& world);
    // Turns the player in place to `heading` (radians, any value) and syncs; answers the
    // pose change's events, empty when already facing that way or without a pose.
    asio::awaitable<Result<Events>> execute_snap_facing(Instant now, WorldState& world, Session& session,
                                                        float heading, MovementPacketMetadata metadata);

    // --- Server-controlled motion tracking -----------------------------------------------
    // Each keeps the value seen last (not the greatest) and logs how it relates to the one before.
    void record_force_position_sequence(std::uint16_t sequence);
    void record_server_control_sequence(std::uint16_t sequence);
    void record_autonomous_position_sequences(std::uint16_t teleport_sequence, std::uint16_t force_position_sequence,
                                              std::uint16_t server_control_sequence);
    // Ends the projection once the player stands within 0.05 of its target in the same cell.
    void reconcile_server_controlled_projection(const WorldState& world);

    // --- Local drive (local_drive.cpp) ---------------------------------------------------
    // What the local player is steered by in a step of `dt`: the server-controlled projection
    // first, else this tick's autonomous drive; none for neither or without a player.
    std::optional<vornacle_world::spatial::LocalDriveControl> current_local_drive_control(
        const WorldState& world, std::chrono::nanoseconds dt) const;
    // The local player's solve input, its `Velocity` basis holding a manual drive's velocity
    // and turn (zero without one); none without a player, a pose, or a body or landblock.
    std::optional<vornacle_world::spatial::SolveBodyInput> current_local_solve_body_input(
        const WorldState& world) const;
    // Integrates a manual drive over `dt` against the scene's walls, doors, buildings,
    // entities and floors, with gravity while airborne, and writes the runtime pose.
    void advance_local_pose_for_manual_drive(WorldState& world, std::chrono::nanoseconds dt) const;

private:
    asio::awaitable<Result<Events>> execute_arrival_pose(Instant now, WorldState& world, Session& session,
                                                         vornacle_common::WorldPosition pose);
    asio::awaitable<Result<void>> execute_autonomous_drive_intent(Instant now, WorldState& world, Session& session,
                                                                  AutonomousDriveIntent intent);
};

}  // namespace vornacle_core::client
