// Positions and runtime bodies: the WorldState operations that apply the server's word on
// where objects are and how they move, and keep the scene's runtime bodies in step.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "vornacle_common/describe.hpp"
#include "vornacle_common/log.hpp"
#include "vornacle_common/numeric.hpp"
#include "vornacle_common/overloaded.hpp"
#include "vornacle_common/sequence.hpp"
#include "vornacle_world/hydration.hpp"
#include "vornacle_world/world_state.hpp"

namespace vornacle_world {
namespace {

using spatial::RuntimeBody;
using spatial::RuntimeBodyMode;
using spatial::RuntimeBodyView;
using spatial::SpatialContact;
using vornacle_common::PhysicsState;
using vornacle_common::sequence_is_newer;

// Applies the server's position, velocity, physics-state and health messages to WorldState, and
// mirrors each placement onto the spatial scene's runtime body for that object. An incoming
// placement first passes a wrapping teleport/force sequence check. An accepted one updates the
// entity, moves it in the spatial index, then either reconciles its body (normal) or rebuilds the
// body suspended at the new pose (forced). Runtime bodies hold a simulated pose apart from the
// entity's authoritative position, so solver results and spatial events write only to bodies,
// recreating a missing body from its entity first. Most mutations report their changes as
// WorldEvents appended in order.
constexpr std::uint32_t kLocationPositionType = 1;
// Key into player.vitals that update_health_fraction scales by the health fraction; a player with
// no entry under this key gets no vital update.
constexpr std::uint32_t kHealthVital = 1;
// Bit of an entity's object_description_flags that makes apply_set_state_update also report the
// object's open state, taken from the ETHEREAL bit.
constexpr std::uint32_t kDoorFlag = 0x1000;
// Any one of these bits makes is_visible false, so a change between zero and non-zero here is what
// raises a visibility event.
constexpr std::uint32_t kInvisibleStates = (PhysicsState::NO_DRAW | PhysicsState::HIDDEN | PhysicsState::CLOAKED).bits();

// Function-local static, so the logger is built on first use and shared by every later call.
const vornacle_common::Logger& mutations_log() {
    static const vornacle_common::Logger log{"vornacle_world::state::mutations"};
    return log;
}

// Takes the event by value and moves it in, so callers can pass temporaries of any WorldEvent
// alternative.
template <class Event>
void push(WorldEvents& events, Event event) {
    events.emplace_back(std::move(event));
}

// Distance over x, y, z; positions of different cells are compared in global coordinates.
float distance_between(const WorldPosition& a, const WorldPosition& b) {
    Vector3 pa = a.coords;
    Vector3 pb = b.coords;
    // Inside one landblock the local coordinates are compared directly. Otherwise the top byte
    // gives a landblock column and the next byte a row, each scaled by kLandblockSize. Example: a
    // in 0x02030000 and b in 0x01030000, both at x=10, gives pa.x = 10+2*size and pb.x = 10+size,
    // one landblock apart.
    if (a.landblock_id != b.landblock_id) {
        pa.x += vornacle_common::kLandblockSize * static_cast<float>(a.landblock_id >> 24);
        pa.y += vornacle_common::kLandblockSize * static_cast<float>((a.landblock_id >> 16) & 0xFF);
        pb.x += vornacle_common::kLandblockSize * static_cast<float>(b.landblock_id >> 24);
        pb.y += vornacle_common::kLandblockSize * static_cast<float>((b.landblock_id >> 16) & 0xFF);
    }
    return (pa - pb).length();
}

// Used to reject a NaN or infinite quaternion from the server before it reaches the stored pose.
bool rotation_is_finite(const Quaternion& q) {
    return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

bool is_visible(std::uint32_t physics_state) { return (physics_state & kInvisibleStates) == 0; }

// The body adopts a placed position; a position out of the world drops it.
void sync_authoritative_body(WorldState& world, Guid guid, const WorldPosition& position, Vector3 velocity,
                             Vector3 omega) {
    // A landblock id of zero marks a position outside the world. The body is erased rather than
    // reconciled there, while the callers still emit their change events.
    const SpatialBodyId id = world.body_id_for_guid(guid);
    if (position.landblock_id != 0) {
        world.spatial.reconcile_authoritative_body(id, position, velocity, omega, false, world.clock.steady_now());
    } else {
        world.spatial.bodies().erase(id);
    }
}

// The body, created first when missing from what is known of its object; null when it
// cannot be made. One lookup when the body exists, as it does on every frame's write-back.
RuntimeBody* ensure_runtime_body(WorldState& world, const SpatialBodyId& id) {
    // The fast path returns the existing body. Ephemeral ids have no guid to rebuild from, and a
    // guid with neither a body nor an entity yields nullopt kinematics, so both give null.
    if (RuntimeBody* body = world.spatial.body_mut(id)) return body;
    if (id.is_ephemeral()) return nullptr;
    auto kinematics = world.runtime_kinematics_for_guid(*id.guid());
    if (!kinematics) return nullptr;
    // The rebuilt body is reconciled from kinematics that, with no body present, come from the
    // entity's stored position and vectors. It is then looked up again, because the reconcile call
    // returns nothing.
    world.spatial.reconcile_authoritative_body(id, kinematics->pose, kinematics->velocity, kinematics->omega, false,
                                               world.clock.steady_now());
    return world.spatial.body_mut(id);
}

// A local player's body that learned its contact tells the player state whether it stands.
void apply_grounded_rule(WorldState& world, const SpatialBodyId& id, SpatialContact contact, WorldEvents& events) {
    // Unknown contact leaves the flag unset, and a repeated value emits nothing, so
    // PlayerGroundedUpdated fires only on a real change.
    if (!id.is_local_player() || contact == SpatialContact::Unknown) return;
    const bool grounded = contact == SpatialContact::Grounded;
    if (world.player.grounded == grounded) return;
    world.player.grounded = grounded;
    push(events, WorldEvent::PlayerGroundedUpdated{grounded});
}

}  // namespace

// Compares the teleport sequence first; the force sequence only breaks a tie. Example: stored 5/5
// against incoming 5/4 is stale, 4/9 is stale whatever the force, and 5/5 is not.
bool position_is_stale(std::uint16_t stored_teleport, std::uint16_t stored_force, std::uint16_t teleport,
                       std::uint16_t force) {
    if (sequence_is_newer(stored_teleport, teleport)) return true;
    return stored_teleport == teleport && sequence_is_newer(stored_force, force);
}

// --- reading ---

std::optional<RuntimeKinematics> WorldState::runtime_kinematics_for_guid(Guid guid) const {
    // A body's simulated pose and vectors take priority over the entity's authoritative ones. The
    // null guid never resolves.
    if (guid == Guid{}) return std::nullopt;
    const SpatialBodyId id = body_id_for_guid(guid);
    if (const RuntimeBody* body = spatial.body(id)) return RuntimeKinematics{id, body->pose, body->velocity, body->omega};
    if (const Entity* entity = entities.get(guid)) {
        return RuntimeKinematics{id, entity->position, entity->velocity, entity->omega};
    }
    return std::nullopt;
}

std::optional<WorldPosition> WorldState::runtime_pose_for_guid(Guid guid) const {
    if (guid == Guid{}) return std::nullopt;
    if (const RuntimeBody* body = spatial.body(body_id_for_guid(guid))) return body->pose;
    if (const Entity* entity = entities.get(guid)) return entity->position;
    return std::nullopt;
}

std::optional<WorldPosition> WorldState::local_player_runtime_pose() const { return runtime_pose_for_guid(player.guid); }

std::optional<LocalPlayerKinematics> WorldState::local_player_runtime_kinematics() const {
    auto kinematics = runtime_kinematics_for_guid(player.guid);
    if (!kinematics) return std::nullopt;
    return LocalPlayerKinematics{kinematics->pose, kinematics->velocity, kinematics->omega};
}

// With no body in the table, builds a view from the entity. Pose and authoritative pose are both
// the entity's position, mode is AuthoritativeOnly and contact Unknown, so readers see a
// placeholder without a body being created.
std::optional<RuntimeBodyView> WorldState::runtime_body_view(const SpatialBodyId& id) const {
    if (auto view = spatial.runtime_body_view(id)) return view;
    if (id.is_ephemeral()) return std::nullopt;
    const Entity* entity = entities.get(*id.guid());
    if (!entity) return std::nullopt;
    return RuntimeBodyView{id,
                           entity->position,
                           entity->position,
                           entity->velocity,
                           entity->omega,
                           entity->motion,
                           RuntimeBodyMode::AuthoritativeOnly,
                           SpatialContact::Unknown};
}

// Lists only bodies actually in the table. Entities without a body do not appear, unlike single
// lookups through runtime_body_view.
std::vector<RuntimeBodyView> WorldState::runtime_body_views() const {
    std::vector<RuntimeBodyView> views;
    views.reserve(spatial.bodies().size());
    for (const auto& [id, body] : spatial.bodies()) views.push_back(RuntimeBodyView::of(body));
    return views;
}

// --- velocity ---

bool WorldState::update_entity_velocity(Guid guid, Vector3 velocity, Vector3 omega, WorldEvents& events) {
    // Stores the vectors on the entity first, so the body reconcile below reads the entity's
    // current position. The null guid still updates its entity and gets EntityVectorUpdated, but
    // no body and no RuntimeBodyChanged.
    auto entity = entities.get_mut(guid);
    if (!entity) return false;
    entity->velocity = velocity;
    entity->omega = omega;
    if (guid != Guid{}) {
        sync_authoritative_body(*this, guid, entity->position, velocity, omega);
        push(events, WorldEvent::RuntimeBodyChanged{body_id_for_guid(guid)});
    }
    push(events, WorldEvent::EntityVectorUpdated{guid, velocity, omega});
    return true;
}

WorldEvents WorldState::set_player_vector(Vector3 velocity, Vector3 omega) {
    WorldEvents events;
    // Returns no events when no player is named or the player's entity is unknown, since the bool
    // result is discarded.
    if (player.guid != Guid{}) update_entity_velocity(player.guid, velocity, omega, events);
    return events;
}

// --- the player's position ---

std::optional<std::pair<Guid, WorldPosition>> WorldState::update_player_position(WorldPosition position) {
    // Shared by set_player_position. It returns the guid and the sanitized position so the wrapper
    // can report exactly what was stored.
    const Guid guid = player.guid;
    if (guid == Guid{}) return std::nullopt;
    auto entity = entities.get_mut(guid);
    // A rotation the server garbled keeps the one we have rather than poisoning the pose.
    if (!rotation_is_finite(position.rotation)) position.rotation = entity ? entity->position.rotation : Quaternion{};
    if (!entity) return std::nullopt;
    // The previous landblock is read before overwriting, so the spatial index can move the entity
    // out of its old cell.
    const std::uint32_t previous_cell = entity->position.landblock_id;
    entity->position = position;
    spatial.update_entity(guid, previous_cell, position);
    sync_authoritative_body(*this, guid, position, entity->velocity, entity->omega);
    return std::pair{guid, position};
}

WorldEvents WorldState::set_player_position(const WorldPosition& position) {
    WorldEvents events;
    if (auto updated = update_player_position(position)) {
        // The body id is always the local-player kind here, not the id used for other objects.
        push(events, WorldEvent::RuntimeBodyChanged{SpatialBodyId::local_player(updated->first)});
        push(events, WorldEvent::EntityPositionUpdated{updated->first, updated->second});
    }
    return events;
}

void WorldState::apply_private_position_update(std::uint32_t position_type, const WorldPosition& position,
                                               WorldEvents& events) {
    // Only the location type moves the player. Any other type is just recorded in player.positions
    // under its type number, replacing an older entry and emitting nothing.
    if (position_type == kLocationPositionType) {
        std::ranges::move(set_player_position(position), std::back_inserter(events));
    } else {
        player.positions.insert_or_assign(position_type, position);
    }
}

bool WorldState::apply_public_position_update(Guid guid, std::uint32_t position_type, const WorldPosition& position,
                                              WorldEvents& events) {
    // A non-location type for anything but the player is dropped yet still returns true. Only a
    // location update for an unknown non-player guid returns false.
    const bool is_player = guid == player.guid && guid != Guid{};
    if (position_type != kLocationPositionType) {
        if (is_player) player.positions.insert_or_assign(position_type, position);
        return true;
    }
    if (is_player) {
        std::ranges::move(set_player_position(position), std::back_inserter(events));
        return true;
    }
    auto entity = entities.get_mut(guid);
    if (!entity) return false;
    const std::uint32_t previous_cell = entity->position.landblock_id;
    entity->position = position;
    // Public updates carry no sequences, so they are always applied in Normal mode with force
    // sequence 0.
    emit_entity_position_sync(guid, previous_cell, position, PositionSyncMode::Normal, 0, events);
    return true;
}

// --- other objects' positions ---

bool WorldState::apply_entity_position_pack(Guid guid, const vornacle_protocol::PositionPack& pack,
                                            WorldEvents& events) {
    auto entity = entities.get_mut(guid);
    if (!entity) return false;
    // A stale pack changes nothing and returns false. Otherwise a strictly newer teleport or force
    // sequence marks the placement as forced, and equal sequences give a normal update.
    if (position_is_stale(entity->teleport_sequence, entity->force_position_sequence, pack.teleport_sequence,
                 pack.force_position_sequence)) {
        return false;
    }
    const bool forced = sequence_is_newer(pack.teleport_sequence, entity->teleport_sequence) ||
                        sequence_is_newer(pack.force_position_sequence, entity->force_position_sequence);
    const std::uint32_t previous_cell = entity->position.landblock_id;
    entity->position = pack.pos;
    entity->instance_sequence = pack.instance_sequence;
    entity->position_sequence = pack.position_sequence;
    entity->teleport_sequence = pack.teleport_sequence;
    // The pack's sequences become the stored ones, so a later pack is judged against this one.
    entity->force_position_sequence = pack.force_position_sequence;

    // A grounded object reported without a velocity has stopped.
    bool vector_changed = false;
    // An explicit velocity always replaces the stored one. Without one, a grounded flag zeroes a
    // non-zero velocity. Omega is never changed by a pack, and an already zero velocity raises no
    // vector event.
    if (pack.velocity) {
        entity->velocity = *pack.velocity;
        vector_changed = true;
    } else if (pack.flags.contains(vornacle_protocol::UpdatePositionFlag::IS_GROUNDED) &&
               entity->velocity != Vector3{}) {
        entity->velocity = Vector3{};
        vector_changed = true;
    }
    const Vector3 velocity = entity->velocity;
    const Vector3 omega = entity->omega;

    // The sync runs after the entity holds its final velocity, so the body takes the pack's or the
    // zeroed vector.
    emit_entity_position_sync(guid, previous_cell, pack.pos, forced ? PositionSyncMode::Forced : PositionSyncMode::Normal,
                              pack.force_position_sequence, events);
    if (vector_changed) push(events, WorldEvent::EntityVectorUpdated{guid, velocity, omega});
    return true;
}

// Skip returns before the spatial index is touched. Both other modes move the entity in the index
// first, and they read velocity and omega from the entity, falling back to zero when it is gone.
void WorldState::emit_entity_position_sync(Guid guid, std::uint32_t previous_cell, const WorldPosition& position,
                                           PositionSyncMode mode, std::uint16_t force_position_sequence,
                                           WorldEvents& events) {
    if (mode == PositionSyncMode::Skip) return;
    spatial.update_entity(guid, previous_cell, position);
    const Entity* entity = entities.get(guid);
    const Vector3 velocity = entity ? entity->velocity : Vector3{};
    const Vector3 omega = entity ? entity->omega : Vector3{};
    const SpatialBodyId id = body_id_for_guid(guid);

    if (mode == PositionSyncMode::Normal) {
        if (guid != Guid{}) {
            sync_authoritative_body(*this, guid, position, velocity, omega);
            push(events, WorldEvent::RuntimeBodyChanged{id});
        }
        push(events, WorldEvent::EntityPositionUpdated{guid, position});
        return;
    }

    // Forced: the body starts over at the new pose, still moving as the object moves, and
    // waits suspended for the simulation to pick it up again.
    if (guid != Guid{}) {
        // Built as a fresh body rather than reconciled. Only contact carries over from any former
        // body, while velocity and omega come from the entity, so the object keeps moving once the
        // simulation resumes it.
        if (position.landblock_id != 0) {
            RuntimeBody body;
            body.body_id = id;
            if (const RuntimeBody* former = spatial.body(id)) body.contact = former->contact;
            body.pose = position;
            body.authoritative_pose = position;
            body.velocity = velocity;
            body.omega = omega;
            body.mode = RuntimeBodyMode::Suspended;
            body.last_authoritative_change = clock.steady_now();
            spatial.bodies().insert_or_assign(id, std::move(body));
        } else {
            spatial.bodies().erase(id);
        }
        push(events, WorldEvent::RuntimeBodyChanged{id});
    }
    // ForcedReposition is emitted even for the null guid and for out-of-world positions, carrying
    // the force sequence for consumers.
    push(events, WorldEvent::ForcedReposition{guid, position, force_position_sequence});
}

// Unlike a pack, no position_sequence is copied, and a server_control_sequence is stored. The sync
// is always Forced, even when the sequences are equal.
bool WorldState::apply_entity_autonomous_position(const vornacle_protocol::ServerAutonomousPositionData& message,
                                                  WorldEvents& events) {
    auto entity = entities.get_mut(message.guid);
    if (!entity) return false;
    if (position_is_stale(entity->teleport_sequence, entity->force_position_sequence, message.teleport_sequence,
                 message.force_position_sequence)) {
        return false;
    }
    const std::uint32_t previous_cell = entity->position.landblock_id;
    entity->position = message.position;
    entity->instance_sequence = message.instance_sequence;
    entity->teleport_sequence = message.teleport_sequence;
    entity->force_position_sequence = message.force_position_sequence;
    entity->server_control_sequence = message.server_control_sequence;
    emit_entity_position_sync(message.guid, previous_cell, message.position, PositionSyncMode::Forced,
                              message.force_position_sequence, events);
    return true;
}

WorldEvents WorldState::apply_player_autonomous_position(const vornacle_protocol::ServerAutonomousPositionData& message) {
    // Judged against the sequences on player, not on the player's entity, and computed before
    // anything changes, so the log line reports the verdict alongside the old values.
    const bool accepted = !position_is_stale(player.teleport_sequence, player.force_position_sequence,
                                    message.teleport_sequence, message.force_position_sequence);

    const auto& log = mutations_log();
    if (log.enabled(spdlog::level::debug)) {
        std::optional<float> runtime_delta;
        // Both distances measure the new position against what is held before the update:
        // runtime_delta from the body or entity pose, auth_delta from the entity's stored
        // position, or 0 when there is no entity.
        if (auto pose = runtime_pose_for_guid(player.guid)) runtime_delta = distance_between(*pose, message.position);
        const Entity* entity = player.guid == Guid{} ? nullptr : entities.get(player.guid);
        const float auth_delta = entity ? distance_between(entity->position, message.position) : 0.0f;
        log.debug(
            "player: self AutonomousPosition {} pos {} runtime_delta={} auth_delta={:.2f}m seqs inst={} server={} "
            "teleport={} force={} current teleport={} force={} server={}",
            accepted ? "accepted" : "rejected", message.position, vornacle_common::debug_string(runtime_delta),
            auth_delta, message.instance_sequence, message.server_control_sequence, message.teleport_sequence,
            message.force_position_sequence, player.teleport_sequence, player.force_position_sequence,
            player.server_control_sequence);
    }

    WorldEvents events;
    if (!accepted) return events;
    // The accepted event comes before the position events, and the player's sequences are stored
    // only after the position is set.
    push(events, WorldEvent::PlayerAutonomousPositionAccepted{message.teleport_sequence,
                                                              message.force_position_sequence,
                                                              message.server_control_sequence});
    std::ranges::move(set_player_position(message.position), std::back_inserter(events));
    player.instance_sequence = message.instance_sequence;
    player.server_control_sequence = message.server_control_sequence;
    player.teleport_sequence = message.teleport_sequence;
    player.force_position_sequence = message.force_position_sequence;
    return events;
}

// Only an object that was placed produces events; a second clear finds nothing and emits none. The
// body-removed event precedes the position report.
void WorldState::emit_entity_world_presence_cleared(Guid guid, WorldEvents& events) {
    auto position = clear_entity_world_presence(guid);
    if (!position) return;
    if (guid != Guid{}) push(events, WorldEvent::RuntimeBodyRemoved{body_id_for_guid(guid)});
    push(events, WorldEvent::EntityPositionUpdated{guid, *position});
}

// --- runtime bodies ---

WorldEvents WorldState::suspend_runtime_bodies(bool flag) {
    // Each body snaps back to its authoritative pose when it has one, discarding simulated drift,
    // and every body is suspended. The flag is only passed through in the single event.
    for (auto& [id, body] : spatial.bodies()) {
        if (body.authoritative_pose) body.pose = *body.authoritative_pose;
        body.mode = RuntimeBodyMode::Suspended;
    }
    WorldEvents events;
    push(events, WorldEvent::RuntimeBodiesSuspended{flag});
    return events;
}

// Moves only the runtime body and sets it simulating its motion state. The player's entity
// position is left as the server sent it. A missing body is first rebuilt from the entity.
WorldEvents WorldState::set_local_player_runtime_pose(const WorldPosition& pose) {
    WorldEvents events;
    if (player.guid == Guid{}) return events;
    const SpatialBodyId id = SpatialBodyId::local_player(player.guid);
    RuntimeBody* body = ensure_runtime_body(*this, id);
    if (body == nullptr) return events;
    body->pose = pose;
    body->mode = RuntimeBodyMode::SimulatingMotionState;
    push(events, WorldEvent::RuntimeBodyChanged{id});
    return events;
}

void WorldState::apply_solved_body_kinematics(const spatial::SolvedBodyKinematics& solved, WorldEvents& events) {
    RuntimeBody* found = ensure_runtime_body(*this, solved.body_id);
    if (found == nullptr) return;
    // Pose, vectors and contact are always copied; only the mode depends on the solver's hint.
    RuntimeBody& body = *found;
    body.pose = solved.pose;
    body.velocity = solved.velocity;
    body.omega = solved.omega;
    body.contact = solved.contact;
    // A body the solver still sees moving simulates its velocity; one at rest its motion state.
    const auto moving = [&] {
        // Squared lengths against 1e-4 mean a speed above 0.01. Example: velocity 0.02 gives 4e-4
        // and simulates velocity; 0.001 gives 1e-6 and falls back to the motion state.
        return solved.velocity.length_squared() > 1e-4f || solved.omega.length_squared() > 1e-4f;
    };
    if (solved.mode == RuntimeBodyMode::Suspended) {
        body.mode = RuntimeBodyMode::Suspended;
    } else if (solved.mode == RuntimeBodyMode::AuthoritativeOnly) {
        body.mode = RuntimeBodyMode::SimulatingMotionState;
    } else if (solved.mode) {
        body.mode = moving() ? RuntimeBodyMode::SimulatingVelocity : RuntimeBodyMode::SimulatingMotionState;
    }
    push(events, WorldEvent::RuntimeBodyChanged{solved.body_id});
    apply_grounded_rule(*this, solved.body_id, solved.contact, events);
}

void WorldState::apply_spatial_body_event(const spatial::SpatialBodyEvent& event, WorldEvents& events) {
    std::visit(vornacle_common::overloaded{
                   [&](const spatial::SpatialBodyEvent::ContactChanged& e) {
                       RuntimeBody* body = ensure_runtime_body(*this, e.body_id);
                       if (body == nullptr) return;
                       // The body is created from its entity if needed before the contact is set.
                       // An id with no body and no entity gives no events at all.
                       body->contact = e.contact;
                       push(events, WorldEvent::RuntimeBodyChanged{e.body_id});
                       apply_grounded_rule(*this, e.body_id, e.contact, events);
                   },
                   [&](const spatial::SpatialBodyEvent::Repositioned& e) {
                       // A body for an object the world does not know is never made up here.
                       if (ensure_runtime_body(*this, e.body_id) == nullptr && !e.body_id.is_ephemeral()) return;
                       // An ephemeral body goes straight to the spatial reset without a lookup and
                       // emits no world events. An entity body has its guid reported with force
                       // sequence 0.
                       spatial.apply_forced_reposition_reset(e.body_id, e.pos, clock.steady_now());
                       if (e.body_id.is_ephemeral()) return;
                       push(events, WorldEvent::RuntimeBodyChanged{e.body_id});
                       push(events, WorldEvent::ForcedReposition{*e.body_id.guid(), e.pos, 0});
                   },
               },
               event.value);
}

std::optional<SpatialBodyId> WorldState::update_runtime_body_motion_snapshot_for_guid(
    Guid guid, const std::optional<EntityMotionSnapshot>& snapshot) {
    if (guid == Guid{}) return std::nullopt;
    const SpatialBodyId id = body_id_for_guid(guid);
    RuntimeBody* body = ensure_runtime_body(*this, id);
    if (body == nullptr) return std::nullopt;
    // Stores the snapshot, or clears it when given nullopt, without emitting an event. The caller
    // receives the body id to report.
    body->motion_snapshot = snapshot;
    return id;
}

WorldEvents WorldState::name_local_player(Guid guid) {
    // The guid is stored before anything else, so even the null guid or a guid with no existing
    // body still names the player.
    player.guid = guid;
    WorldEvents events;
    if (guid == Guid{}) return events;
    const SpatialBodyId remote = SpatialBodyId::entity(guid);
    // Acts only when the object already had a body under its ordinary entity id. That body is
    // removed, and one under the local-player id is rebuilt from the entity's stored state.
    if (spatial.bodies().erase(remote) == 0) return events;
    push(events, WorldEvent::RuntimeBodyRemoved{remote});
    const SpatialBodyId own = SpatialBodyId::local_player(guid);
    if (ensure_runtime_body(*this, own) != nullptr) push(events, WorldEvent::RuntimeBodyChanged{own});
    return events;
}

// --- physics state and health ---

bool WorldState::apply_set_state_update(const vornacle_protocol::SetStateData& message, WorldEvents& events) {
    const bool is_player = message.guid == player.guid && message.guid != Guid{};
    // The player's instance sequence moves even when its entity is unknown, and in that case the
    // call still counts as handled.
    if (is_player) player.instance_sequence = message.instance_sequence;
    auto entity = entities.get_mut(message.guid);
    if (!entity) return is_player;

    const std::uint32_t old_state = entity->physics_state;
    const std::uint32_t new_state = message.physics_state.bits();
    entity->physics_state = new_state;
    hydrate_from_physics_state(entity->properties, message.physics_state);
    push(events, WorldEvent::EntityPhysicsStateUpdated{message.guid, new_state});
    // Compares visibility before and after rather than bits, so a change among invisible states
    // alone emits nothing.
    if (is_visible(old_state) != is_visible(new_state)) {
        push(events, WorldEvent::EntityVisibilityUpdated{message.guid, is_visible(new_state)});
    }
    // Every state update of an object marked as a door re-reports its open state, whether or not
    // ETHEREAL changed.
    if ((entity->object_description_flags & kDoorFlag) != 0) {
        push(events, WorldEvent::DoorOpenUpdated{message.guid, message.physics_state.contains(PhysicsState::ETHEREAL)});
    }
    return true;
}

bool WorldState::update_health_fraction(Guid guid, float fraction, WorldEvents& events) {
    // NaN, infinite values and the null guid are refused before clamping. Any other value is
    // clamped into 0..1, for example 1.5 becomes 1.0.
    if (!std::isfinite(fraction) || guid == Guid{}) return false;
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    const std::size_t before = events.size();

    if (guid == player.guid) {
        if (auto it = player.vitals.find(kHealthVital); it != player.vitals.end()) {
            // The buffed maximum is scaled and cast to an integer. Example: 101 at 0.5 gives 50.5,
            // stored as 50, and no event is raised if it matches the current value.
            const float current = static_cast<float>(it->second.buffed_maximum) * fraction;
            const auto value = vornacle_common::saturating_cast<std::uint32_t>(current);
            if (value != it->second.current) {
                it->second.current = value;
                push(events, WorldEvent::PlayerVitalUpdated{it->second});
            }
        }
    }
    if (auto entity = entities.get_mut(guid); entity && entity->health_fraction != fraction) {
        entity->health_fraction = fraction;
        push(events, WorldEvent::EntityHealthUpdated{guid, fraction});
    }
    // The result compares the event count with its value on entry, so events already in the list
    // do not count, and it is true when either the vital or the entity changed.
    return events.size() != before;
}

}  // namespace vornacle_world
