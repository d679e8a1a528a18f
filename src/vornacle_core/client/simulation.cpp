/*
 * Keeps a list of remote bodies worth simulating, fed by world events, and turns it each frame
 * into one solve request for the scene's physics. Tracking uses a slot vector plus a hash index.
 * Untracking leaves a hole instead of shifting, and a squeeze compacts the vector once holes
 * outnumber bodies, so the vector, the index and the live count must always change together. tick
 * builds the request in member buffers, solves it with the scene's physics and applies the batch
 * to the world's runtime bodies. A separate static path computes the local player's pose for a
 * server-controlled move or turn.
 */
#include "vornacle_core/client/simulation.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <utility>

#include "vornacle_common/log.hpp"
#include "vornacle_core/client/logs.hpp"
#include "vornacle_core/client/motion_limits.hpp"
#include "vornacle_common/overloaded.hpp"
#include "vornacle_core/client/movement/system.hpp"
#include "vornacle_world/world_state.hpp"

namespace vornacle_core::client {

namespace {

using vornacle_common::Guid;
using vornacle_common::Quaternion;
using vornacle_common::Vector3;
using vornacle_common::WorldPosition;
using vornacle_world::WorldEvent;
using vornacle_world::WorldState;
namespace spatial = vornacle_world::spatial;



// True when a heading is given. A magnitude at or below kHeadingSet counts as unset, and the
// caller then computes a heading toward the target instead.
bool heading_set(float heading) { return std::fabs(heading) > kHeadingSet; }

// The high 16 bits of a cell id. For example, 0x12340005 gives 0x1234, so two cells of one
// landblock compare equal.
constexpr std::uint32_t landblock_of(std::uint32_t cell) { return cell >> 16; }

// Puts the protocol origin into a world position, with the cell id as the landblock id and a
// default rotation.
WorldPosition at_origin(const vornacle_protocol::Origin& origin) {
    return WorldPosition{origin.cell_id.value, origin.position, {}};
}

// The hole an untracked body leaves in the tracked list: an id track_body never takes.
const spatial::SpatialBodyId kUntracked = spatial::SpatialBodyId::entity(Guid{});
// Index value for a body that has an index entry but no slot; size_t(-1) is never a valid vector
// index.
constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);

// Recognises kUntracked: an entity id with guid 0. track_body refuses every zero guid, so no live
// slot can look like a hole.
bool is_hole(const spatial::SpatialBodyId& id) {
    const auto* entity = std::get_if<spatial::SpatialBodyId::Entity>(&id.value);
    return entity != nullptr && entity->guid == Guid{};
}

}  // namespace

// Copies the non-hole slots in order. Holes number size minus count, so reserving tracked_count_
// fits the result exactly.
const std::vector<ClientSimulationSystem::BodyId> ClientSimulationSystem::tracked_bodies() const {
    std::vector<BodyId> bodies;
    bodies.reserve(tracked_count_);
    std::copy_if(tracked_slots_.begin(), tracked_slots_.end(), std::back_inserter(bodies),
                 [](const BodyId& id) { return !is_hole(id); });
    return bodies;
}

void ClientSimulationSystem::track_body(const BodyId& id) {
    // Refusing a zero guid keeps real ids apart from kUntracked. Ids without a guid, such as the
    // tests' ephemeral ones, pass this check.
    if (const auto guid = id.guid(); guid && *guid == Guid{}) return;
    // A new id gets an entry holding kNoSlot, and an id untracked since the last squeeze still has
    // one. Either way slot reads kNoSlot and the id is appended. An already tracked id returns
    // unchanged, so duplicates never enter.
    std::size_t& slot = tracked_index_.try_emplace(id, kNoSlot).first->second;
    if (slot != kNoSlot) return;
    slot = tracked_slots_.size();
    tracked_slots_.push_back(id);
    ++tracked_count_;
}

void ClientSimulationSystem::untrack_body(const BodyId& id) {
    const auto it = tracked_index_.find(id);
    if (it == tracked_index_.end() || it->second == kNoSlot) return;  // most events name a body that is not tracked
    // Writes a hole rather than erasing, so later slots keep their indices and no other index
    // entry needs an update.
    tracked_slots_[it->second] = kUntracked;
    it->second = kNoSlot;
    // Example: 10 slots with 4 tracked bodies hold 6 holes; 6 > 4, so the list is squeezed now and
    // left with 4 slots.
    --tracked_count_;
    // At least as many untracks as bodies since the last squeeze pay for this one.
    if (tracked_slots_.size() - tracked_count_ > tracked_count_) squeeze_tracked_slots();
}

// Compacts in place with one read and one write position. next never passes the read position, so
// no live id is overwritten before it is read. Every live id must have an index entry, which
// track_body guarantees.
void ClientSimulationSystem::squeeze_tracked_slots() {
    std::size_t next = 0;
    for (const BodyId& id : tracked_slots_) {
        if (is_hole(id)) continue;
        tracked_index_.find(id)->second = next;
        tracked_slots_[next++] = id;
    }
    tracked_slots_.resize(next);
    // After the walk, only the entries of bodies untracked since the last squeeze still read
    // kNoSlot. Erasing them keeps the index no larger than the list.
    std::erase_if(tracked_index_, [](const auto& entry) { return entry.second == kNoSlot; });
}

// Maps each world event to a track or an untrack. Entity events name a guid and are skipped for
// guid 0 and for the player. Runtime body events carry an id that may be the player's in either
// form, and own filters them. An entity's removal untracks its entity id unconditionally.
void ClientSimulationSystem::observe_world_event(const WorldEvent& event, const WorldState& world) {
    const Guid player = world.player.guid;
    // The local player enters every request through its own path, never through this list.
    const auto own = [&](const BodyId& id) {
        if (id.is_local_player()) return true;
        const auto guid = id.guid();
        // An entity id with the player's guid also counts as the player's. With no player (guid
        // 0), only a local-player id matches.
        return guid && player != Guid{} && *guid == player;
    };
    const auto follow = [&](const BodyId& id) {
        // A body is tracked while it can be projected and dropped as soon as it cannot, so a body
        // that stops leaves the list at its next event.
        if (world.body_has_simulatable_projection_basis(id)) {
            track_body(id);
        } else {
            untrack_body(id);
        }
    };
    const auto follow_entity = [&](Guid guid) {
        if (guid == Guid{} || guid == player) return;
        follow(BodyId::entity(guid));
    };
    std::visit(vornacle_common::overloaded{
                   [&](const WorldEvent::EntityCreated& e) { follow_entity(e.entity->guid); },
                   [&](const WorldEvent::EntityUpdated& e) { follow_entity(e.entity->guid); },
                   [&](const WorldEvent::EntityIdentified& e) { follow_entity(e.entity->guid); },
                   [&](const WorldEvent::EntityVectorUpdated& e) { follow_entity(e.guid); },
                   [&](const WorldEvent::RuntimeBodyChanged& e) {
                       if (!own(e.body_id)) follow(e.body_id);
                   },
                   [&](const WorldEvent::RuntimeBodyRemoved& e) {
                       if (!own(e.body_id)) untrack_body(e.body_id);
                   },
                   [&](const WorldEvent::EntityRemoved& e) { untrack_body(BodyId::entity(e.guid)); },
                   [](const auto&) {},
               },
               event.value);
}

// Reuses the caller's buffers: request.bodies is cleared rather than reallocated, and the range
// query overwrites nearby.
bool ClientSimulationSystem::fill_solve_request(spatial::SpatialSolveRequest& request, std::vector<Guid>& nearby,
                                                std::chrono::nanoseconds step, const WorldState& world,
                                                const MovementSystem& movement) const {
    // 1. The local body, whether or not it moves.
    std::optional<spatial::SolveBodyInput> local = movement.current_local_solve_body_input(world);
    // When the movement system gives no input, the player's body is still resolved from the world,
    // so that it anchors the range and is solved standing still.
    if (!local && world.player.guid != Guid{}) {
        local = world.resolve_body_projection_input(BodyId::local_player(world.player.guid));
    }

    // 2. Around it, only what is in range; without it, everything tracked.
    std::vector<spatial::SolveBodyInput>& bodies = request.bodies;
    bodies.clear();
    bodies.reserve(1 + tracked_count_);
    const bool around_local = local.has_value();
    if (around_local) {
        // nearby receives the guids within range of the player's pose. It must stay sorted,
        // because step 3 searches it with binary_search.
        world.spatial.get_entities_in_range(local->pose, kSimulationRange, nearby);  // sorted by guid
        // The local body is always first, and step 3 compares against bodies.front().
        bodies.push_back(std::move(*local));
    }

    // 3. The tracked bodies that can move, in tracking order. The list holds each id once, so
    // only the local body can come up a second time.
    for (const BodyId& id : tracked_slots_) {
        if (is_hole(id)) continue;
        if (around_local && id == bodies.front().body_id) continue;
        // Ephemeral ids skip the range test; any other id needs its object guid in nearby. Without
        // a local body, no range test runs.
        if (around_local && !id.is_ephemeral() && !std::binary_search(nearby.begin(), nearby.end(), id.object_guid())) {
            continue;
        }
        auto input = world.resolve_body_projection_input(id);
        // A body the world cannot resolve, or one without a projection basis, is left out of this
        // frame but stays tracked.
        if (!input || !input->basis) continue;
        bodies.push_back(std::move(*input));
    }

    // 4-5.
    if (bodies.empty()) return false;
    // local_drive and dt are written only on success. When false is returned the request keeps the
    // previous frame's values, and tick does not pass it to the solver.
    request.local_drive = movement.current_local_drive_control(world, step);
    request.dt = step;
    return true;
}

void ClientSimulationSystem::tick(Instant, std::chrono::nanoseconds step, WorldState& world,
                                  const MovementSystem& movement, Events& events) {
    // A zero step returns before touching any state, so the world and the events buffer stay as
    // they were.
    if (step == std::chrono::nanoseconds::zero()) return;
    if (!fill_solve_request(request_, nearby_, step, world, movement)) return;
    // Our own reference: the solver stays alive for the call whatever the scene does.
    const std::shared_ptr<const spatial::SpatialPhysics> physics = world.spatial.physics();
    // The batch is applied in the same call, and its solved poses reach the runtime bodies through
    // WorldState.
    apply_solve_batch(world, physics->solve(request_, world.spatial), events);
}

void ClientSimulationSystem::apply_solve_batch(WorldState& world, const spatial::SpatialSolveBatch& batch,
                                               Events& events) {
    // Every solved body reports at least one event: room for them at once rather than by
    // doubling, and still doubling for a caller that lets the buffer fill over many frames.
    const std::size_t needed = events.size() + batch.solved_bodies.size() + batch.events.size();
    // Example: 3 events in a buffer of capacity 8, plus 4 solved bodies and 2 batch events, need
    // 9, so the capacity becomes max(9, 16) = 16.
    if (needed > events.capacity()) events.reserve(std::max(needed, 2 * events.capacity()));
    // Order matters: the spatial events are applied after the frame's solved poses, and so over
    // them.
    for (const auto& solved : batch.solved_bodies) world.apply_solved_body_kinematics(solved, events);
    for (const auto& event : batch.events) world.apply_spatial_body_event(event, events);
}

std::optional<spatial::SolvedBodyKinematics> ClientSimulationSystem::build_server_controlled_result(
    const vornacle_protocol::MovementTypeData& movement, const WorldState& world) {
    const Guid player = world.player.guid;
    // No player or no runtime pose yields nullopt. Every other case within the distance limit
    // yields a pose, which may be unchanged.
    if (player == Guid{}) return std::nullopt;
    const auto current = world.local_player_runtime_pose();
    if (!current) return std::nullopt;
    const WorldPosition& p = *current;

    // Headings toward a point are taken landblock-aware, so a target across a landblock edge is
    // faced correctly.
    WorldPosition t = p;
    std::visit(
        vornacle_common::overloaded{
            [&](const vornacle_protocol::MoveToObject& m) {
                const WorldPosition origin = at_origin(m.origin);
                const float distance = m.params.distance_to_object;
                t.landblock_id = origin.landblock_id;
                // When the origin is in another landblock, the target is placed distance along +x
                // from the origin and the rotation is kept, because no direction is computed
                // across the edge here.
                if (landblock_of(origin.landblock_id) != landblock_of(p.landblock_id)) {
                    t.coords = origin.coords + Vector3{distance, 0, 0};
                    return;
                }
                const Vector3 d = p.coords - origin.coords;
                // Stands distance away from the origin, on the line toward the player. Example:
                // player at (10,10), origin at (10,14), distance 2 gives d = (0,-4), unit (0,-1)
                // and target (10,12). With the player on the origin itself, it falls back to +x
                // and gives (12,10).
                t.coords = d.length_squared() > kStillSquared ? origin.coords + d / d.length() * distance
                                                              : origin.coords + Vector3{distance, 0, 0};
                const float heading =
                    heading_set(m.params.desired_heading) ? m.params.desired_heading : t.heading_to(origin);
                t.rotation = Quaternion::from_heading(heading);
            },
            [&](const vornacle_protocol::MoveToPosition& m) {
                const WorldPosition origin = at_origin(m.origin);
                t.landblock_id = origin.landblock_id;
                t.coords = origin.coords;
                const float heading =
                    heading_set(m.params.desired_heading) ? m.params.desired_heading : p.heading_to(origin);
                t.rotation = Quaternion::from_heading(heading);
            },
            [&](const vornacle_protocol::TurnToObject& m) {
                if (heading_set(m.desired_heading)) {
                    t.rotation = Quaternion::from_heading(m.desired_heading);
                } else if (const auto* target = world.get_visible_entity(m.target);
                           target && target->position.landblock_id == p.landblock_id) {
                    t.rotation = Quaternion::from_heading(p.heading_to(target->position));
                }
            },
            [&](const vornacle_protocol::TurnToHeading& m) {
                t.rotation = Quaternion::from_heading(m.params.desired_heading);
            },
            [](const vornacle_protocol::MovementInvalid&) {},
        },
        movement);

    // A zero landblock skips the distance check. Example: moving from (10,10) to (610,10) in one
    // cell is 600 m, which is over 500, so the move is refused with a warning.
    if (t.landblock_id != 0) {
        const float travel = (spatial::global_point(t) - spatial::global_point(p)).length();
        if (travel > kAutoMoveLimit) {
            simulation_log.warn("Aborting auto-move: target is {:.2f}m away (limit {}m)", travel, kAutoMoveLimit);
            return std::nullopt;
        }
    }

    const auto kinematics = world.local_player_runtime_kinematics();
    // The current velocity and angular velocity are carried over (zero without kinematics), so a
    // placement does not halt the body's motion.
    return spatial::SolvedBodyKinematics{BodyId::local_player(player),
                                         t,
                                         kinematics ? kinematics->velocity : Vector3{},
                                         kinematics ? kinematics->omega : Vector3{},
                                         spatial::SpatialContact::Unknown,
                                         spatial::RuntimeBodyMode::SimulatingVelocity};
}

}  // namespace vornacle_core::client
