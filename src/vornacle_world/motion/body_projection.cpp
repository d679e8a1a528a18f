// The projection input of a runtime body: its pose and contact and the motion the solver
// advances it by, world velocities or a grounded walk, run or turn in its own frame.
#include <cmath>

#include "vornacle_world/motion/profile.hpp"
#include "vornacle_world/world_state.hpp"

namespace vornacle_world {
namespace {

using spatial::RuntimeBody;
using spatial::RuntimeBodyMode;
using spatial::SolveProjectionBasis;
using spatial::SpatialContact;
using vornacle_common::Vector3;

constexpr std::uint16_t kDeadMotion = 0x11;
constexpr float kStillSquared = 1e-8f;

// A snapshot the grounded walk can reproduce: no death motion leading, no directive.
bool plain_motion(const EntityMotionSnapshot& motion) {
    const auto first = motion.forward_command ? motion.forward_command
                       : motion.sidestep_command ? motion.sidestep_command
                                                 : motion.turn_command;
    return first != kDeadMotion && !motion.directive;
}

}  // namespace

std::optional<spatial::SolveBodyInput> WorldState::resolve_body_projection_input(const spatial::SpatialBodyId& id) const {
    const Guid guid = id.object_guid();
    if (guid == Guid{}) return std::nullopt;

    const RuntimeBody* body = spatial.body(id);
    const Entity* entity = entities.get(guid);
    // The pose the object is seen at: its own body's, else its reported position. Its own
    // body is the one asked for, unless the caller names another kind of id.
    const spatial::SpatialBodyId own_id = body_id_for_guid(guid);
    const RuntimeBody* own = own_id == id ? body : spatial.body(own_id);
    const WorldPosition* pose = own != nullptr ? &own->pose : entity != nullptr ? &entity->position : nullptr;
    if (pose == nullptr || (body == nullptr && entity == nullptr)) return std::nullopt;

    const SpatialContact contact = body != nullptr ? body->contact : SpatialContact::Unknown;
    const bool body_drives = body != nullptr && (body->mode != RuntimeBodyMode::AuthoritativeOnly || entity == nullptr);
    const Vector3 velocity = body_drives ? body->velocity : entity->velocity;
    const Vector3 omega = body_drives ? body->omega : entity->omega;
    const vornacle_common::BoxedOptional<EntityMotionSnapshot>& motion =
        entity != nullptr && entity->motion ? entity->motion : (body != nullptr ? body->motion_snapshot : entity->motion);

    const auto velocity_basis = [&]() -> std::optional<SolveProjectionBasis> {
        if (velocity.length_squared() > kStillSquared || omega.length_squared() > kStillSquared) {
            return SolveProjectionBasis{SolveProjectionBasis::Velocity{velocity, omega}};
        }
        return std::nullopt;
    };

    std::optional<SolveProjectionBasis> basis;
    if (id.is_local_player()) {
        basis = SolveProjectionBasis{SolveProjectionBasis::Velocity{velocity, omega}};
    } else {
        if (contact != SpatialContact::Airborne && std::abs(velocity.z) <= 1e-4f && motion && plain_motion(*motion) &&
            entity != nullptr) {
            if (const auto source = motion_source_of(*entity, nullptr)) {
                const auto stance = motion->stance == kNoStance ? std::nullopt : std::optional(motion->stance);
                if (const auto profile = motion_table_profile_from_source(*motion_kinematics, *source, stance)) {
                    const Vector3 v = grounded_local_velocity(*profile, motion->forward_command, motion->forward_speed);
                    const Vector3 w = grounded_local_omega(*profile, motion->turn_command, motion->turn_speed);
                    if (v.length_squared() > kStillSquared || w.length_squared() > kStillSquared) {
                        basis = SolveProjectionBasis{SolveProjectionBasis::GroundedMotion{v, w}};
                    }
                }
            }
        }
        if (!basis) basis = velocity_basis();
    }
    return spatial::SolveBodyInput{id, *pose, basis, contact};
}

bool WorldState::body_has_simulatable_projection_basis(const spatial::SpatialBodyId& id) const {
    const auto input = resolve_body_projection_input(id);
    return input && input->basis;
}

}  // namespace vornacle_world
