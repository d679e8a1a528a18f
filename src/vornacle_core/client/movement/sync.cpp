// Position sync, its heartbeat and facing snaps of MovementSystem.
#include <cmath>

#include "vornacle_common/log.hpp"
#include "vornacle_core/client/logs.hpp"
#include "vornacle_common/math.hpp"
#include "vornacle_core/client/movement/system.hpp"
#include "vornacle_session/session/session.hpp"
#include "vornacle_world/world_state.hpp"

namespace vornacle_core::client {

using vornacle_protocol::GameAction;

namespace {


}  // namespace

// Arms the heartbeat one interval after `now` while a sync target exists, otherwise disarms it; a
// disarmed heartbeat is re-armed by maybe_send_autonomous_position_heartbeat rather than sent at
// once.
void MovementSystem::refresh_autonomous_position_heartbeat_schedule(Instant now, const WorldState& world) {
    if (has_autonomous_position_sync_target(world)) {
        next_autonomous_position_heartbeat_at = now + kHeartbeatInterval;
    } else {
        next_autonomous_position_heartbeat_at.reset();
    }
}

// Without a buildable action nothing is sent and the heartbeat is disarmed. A failed send returns
// the error and leaves the schedule as it was, so a heartbeat that was already due is due again on
// the next tick.
asio::awaitable<Result<bool>> MovementSystem::send_autonomous_position_sync(Instant now, WorldState& world,
                                                                            Session& session,
                                                                            MovementPacketMetadata metadata) {
    auto action = build_autonomous_position_action(world, metadata);
    if (!action) {
        next_autonomous_position_heartbeat_at.reset();
        co_return false;
    }
    GameAction message{GameAction::AutonomousPosition{std::move(*action)}};  // named: see move_to_state_action
    auto sent = co_await session.send_action(std::move(message));
    if (!sent) co_return std::unexpected(std::move(sent.error()));
    // Any successful sync pushes the heartbeat back, including the syncs of arrival, snap facing
    // and stop. For example, a sync at 10.0 s moves the next heartbeat to 11.0 s.
    refresh_autonomous_position_heartbeat_schedule(now, world);
    co_return true;
}

asio::awaitable<Result<bool>> MovementSystem::maybe_send_autonomous_position_heartbeat(Instant now,
                                                                                       WorldState& world,
                                                                                       Session& session,
                                                                                       MovementPacketMetadata metadata) {
    // Three cases: unarmed (arm if there is a target, send nothing), armed but not due, and due.
    if (!next_autonomous_position_heartbeat_at) {
        // Arming never sends: the first beat is one interval away.
        if (has_autonomous_position_sync_target(world)) next_autonomous_position_heartbeat_at = now + kHeartbeatInterval;
        co_return false;
    }
    // Example: armed for 4.0 s, a tick at 3.5 s returns false and a tick at 4.0 s sends.
    if (now < *next_autonomous_position_heartbeat_at) co_return false;
    co_return co_await send_autonomous_position_sync(now, world, session, metadata);
}

asio::awaitable<Result<MovementSystem::Events>> MovementSystem::execute_snap_facing(Instant now, WorldState& world,
                                                                                   Session& session, float heading,
                                                                                   MovementPacketMetadata metadata) {
    // A heading that is no number would leave the body without a usable rotation.
    if (!std::isfinite(heading)) co_return Events{};
    // The heading is wrapped before the comparison, so callers may pass any finite radian value.
    const float target = vornacle_common::wrap_heading(heading);
    auto pose = world.local_player_runtime_pose();
    if (!pose) co_return Events{};
    const float current = pose->rotation.to_heading();
    movement_log.info("movement: snap facing from {:.3f} rad to {:.3f} rad", current, target);
    // When heading_turn reports no turn between the target and the current heading, the pose is
    // not written and no sync is sent.
    if (!heading_turn(target, current)) co_return Events{};

    pose->rotation = vornacle_common::Quaternion::from_heading(target);
    // The pose is written before the sync, so the sync carries the new rotation.
    Events events = world.set_local_player_runtime_pose(*pose);
    // The turn stays even when the sync fails.
    auto synced = co_await send_autonomous_position_sync(now, world, session, metadata);
    // On failure the events of the pose write are dropped, although the rotation stays changed.
    if (!synced) co_return std::unexpected(std::move(synced.error()));
    co_return events;
}

}  // namespace vornacle_core::client
