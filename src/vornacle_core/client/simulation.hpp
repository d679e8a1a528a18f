// ClientSimulationSystem: moves nearby bodies between server messages. It keeps the remote
// bodies worth simulating in step with the world's events, gathers the local player and the
// tracked bodies near it into one solve request per frame, hands it to the scene's solver and
// writes the solved poses into the world's runtime bodies (never into the server's positions).
// It also carries out server-controlled moves of the local player.
//
//     simulation.observe_world_event(event, world);    // for every event of a message
//     simulation.tick(now, 30ms, world, movement, events);  // once per frame
#pragma once

#include <chrono>
#include <optional>
#include <unordered_map>
#include <vector>

#include <asio/awaitable.hpp>

#include "vornacle_common/error.hpp"
#include "vornacle_protocol/messages/movement/motion.hpp"
#include "vornacle_world/events.hpp"
#include "vornacle_world/spatial/body.hpp"
#include "vornacle_world/spatial/solve.hpp"

namespace vornacle_world {
class WorldState;
}
namespace vornacle_session {
class Session;
}

namespace vornacle_core::client {

class MovementSystem;

class ClientSimulationSystem {
public:
    using Instant = std::chrono::steady_clock::time_point;
    using BodyId = vornacle_world::spatial::SpatialBodyId;
    using Events = vornacle_world::WorldEvents;

    // Bodies a request may hold: a local player's range of interest.
    static constexpr float kSimulationRange = 96.0f;
    // A server-controlled move farther than this is refused.
    static constexpr float kAutoMoveLimit = 500.0f;

    // Remote bodies to simulate, without duplicates, in the order they were first tracked.
    // A copy: only track_body and untrack_body change the list.
    const std::vector<BodyId> tracked_bodies() const;

    // Appends the id unless it is tracked already; an object id with guid 0 is ignored.
    // Both take constant time (amortised): every moving object the world knows is tracked,
    // and a body that stops and moves again leaves and rejoins the list.
    void track_body(const BodyId& id);
    void untrack_body(const BodyId& id);
    // Tracks a remote body while the world can project it and drops it once it cannot, is
    // removed or leaves the world. The local player is never tracked.
    void observe_world_event(const vornacle_world::WorldEvent& event, const vornacle_world::WorldState& world);

    // The request of one frame, into `request`, reusing its buffers and those of `nearby`
    // (the scratch of the range query): the local player first (when there is one), then the
    // tracked bodies within range of it that have a basis, with the movement system's local
    // drive. False when nothing moves.
    bool fill_solve_request(vornacle_world::spatial::SpatialSolveRequest& request,
                            std::vector<vornacle_common::Guid>& nearby, std::chrono::nanoseconds step,
                            const vornacle_world::WorldState& world, const MovementSystem& movement) const;
    // One frame: solves the request and applies the batch, appending the frame's events to a
    // buffer the caller keeps. The request is built in buffers this system keeps, so a frame
    // allocates next to nothing. A zero step does nothing.
    void tick(Instant now, std::chrono::nanoseconds step, vornacle_world::WorldState& world,
              const MovementSystem& movement, Events& events);
    // Solved bodies first, then the batch's spatial events, each with the events it caused.
    static void apply_solve_batch(vornacle_world::WorldState& world,
                                  const vornacle_world::spatial::SpatialSolveBatch& batch, Events& events);

    // The local player's pose after a server-controlled move or turn, at once; none without a
    // player or pose, and none (with a Warn line) for a target farther than the limit.
    static std::optional<vornacle_world::spatial::SolvedBodyKinematics> build_server_controlled_result(
        const vornacle_protocol::MovementTypeData& movement, const vornacle_world::WorldState& world);

    // Carries out a server-controlled movement of the local player: a move to an object becomes
    // a projection the movement system steers along; a move to a position or a turn is applied
    // at once and reported with a position sync; anything else is applied at once and only the
    // heartbeat is rescheduled. The events of the applied change; the session's error when the
    // sync fails (the applied change stays).
    asio::awaitable<vornacle_common::Result<Events>> handle_server_controlled_movement(
        vornacle_protocol::MovementEventData movement, MovementSystem& movement_system,
        vornacle_world::WorldState& world, vornacle_session::Session& session) const;

private:
    // Drops the holes of the tracked list and the index entries of untracked bodies.
    void squeeze_tracked_slots();

    // The tracked bodies in tracking order, with a hole (kUntracked) where one was untracked;
    // the holes are squeezed out once they outnumber the bodies, so a frame never walks more
    // than twice the tracked count and an untrack never shifts the list.
    std::vector<BodyId> tracked_slots_;
    // Each body's slot in that list, or kNoSlot for a body untracked since the last squeeze:
    // its entry is kept so that tracking it again allocates nothing.
    std::unordered_map<BodyId, std::size_t> tracked_index_;
    std::size_t tracked_count_ = 0;
    // Scratch of tick, kept from frame to frame.
    vornacle_world::spatial::SpatialSolveRequest request_;
    std::vector<vornacle_common::Guid> nearby_;
};

}  // namespace vornacle_core::client
