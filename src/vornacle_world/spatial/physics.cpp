/*
 * Advances each body of a solve request by one time step. Each body takes one of three paths: the
 * local player's drive, grounded motion in the body's own frame, or plain velocity kinematics.
 * solve picks the path from the request's local drive and the body's basis. The drive path also
 * reads the scene's body record and nearby buildings. Both grounded paths move the pose through
 * project_pose_by_offset, which splits global coordinates back into landblock index and local
 * coordinate. A step at or below the threshold leaves every pose where it was.
 */
#include "vornacle_world/spatial/physics.hpp"

#include <algorithm>
#include <cmath>

#include "vornacle_common/numeric.hpp"
#include "vornacle_common/overloaded.hpp"
#include "vornacle_world/spatial/collision.hpp"
#include "vornacle_world/spatial/scene.hpp"

namespace vornacle_world::spatial {

namespace {

using vornacle_common::Quaternion;
using vornacle_common::wrap_heading;
using vornacle_common::wrap_heading_difference;

// The negated comparisons against this (`!(x > t)`) reject NaN and negative values along with tiny
// ones.
constexpr float kStepThreshold = 1.1920929e-7f;
// Clearance handed to the building clamp; the tests' building face at x = 10 is reached at about
// 9.6.
constexpr float kLocalDriveRadius = 0.4f;
// Squared planar length, so 0.01 units; a delta of (0.005, 0.005) gives 5e-5 and keeps the current
// heading.
constexpr float kMinHeadingDeltaSquared = 1e-4f;

// Any of bits 15-8 set counts as indoor: 0x10100105 is indoor, 0x10100039 is not.
constexpr bool is_indoor(std::uint32_t cell) { return (cell & 0xFF00u) != 0; }

// Null when there is no basis or it holds another alternative; callers then keep zero motion.
const SolveProjectionBasis::Velocity* velocity_basis(const SolveBodyInput& input) {
    return input.basis ? std::get_if<SolveProjectionBasis::Velocity>(&input.basis->value) : nullptr;
}

// Landblock index and local coordinate of one global axis; the index saturates at the world's
// edge while the coordinate still wraps into 0..192. An infinite coordinate, which has no
// remainder, stops at the edge it runs toward.
std::pair<std::uint32_t, float> split_global(float g) {
    constexpr float size = vornacle_common::kLandblockSize;
    // Negative infinity lands at landblock 0, local 0; positive at 255 with the largest float
    // below 192.
    if (std::isinf(g)) return g < 0.0f ? std::pair{0u, 0.0f} : std::pair{255u, std::nextafter(size, 0.0f)};
    // Bounded before the step below: far past the world the index saturates to the
    // limits of its type, where one more step would overflow.
    const auto whole = vornacle_common::saturating_cast<std::int64_t>(std::trunc(g / size));
    // Clamping to -1..256 keeps the decrement below in range while the final clamp still
    // saturates. For example, -3.4e38 saturates to the int64 minimum and becomes -1 here.
    std::int64_t index = std::clamp<std::int64_t>(whole, -1, 256);
    // fmod keeps the sign of g, so a point just west of an edge gives a negative remainder. For g
    // = -1: index 0, remainder -1, then index -1 and local 191, and the clamp gives landblock 0.
    float local = std::fmod(g, size);
    if (local < 0.0f) {
        --index;
        local += size;
    }
    return {static_cast<std::uint32_t>(std::clamp<std::int64_t>(index, 0, 255)), local};
}

// How the local drive treats its body this step.
enum class StepKind { Grounded, Airborne, Suspended };

// The mode reported for each kind, also on a zero step.
RuntimeBodyMode mode_hint(StepKind kind) {
    switch (kind) {
        case StepKind::Grounded: return RuntimeBodyMode::AuthoritativeOnly;
        case StepKind::Airborne: return RuntimeBodyMode::SimulatingMotionState;
        case StepKind::Suspended: break;
    }
    return RuntimeBodyMode::Suspended;
}

}  // namespace

// Only the body whose id matches the drive takes the drive path. A drive naming no body in the
// request changes nothing.
SpatialSolveBatch BasicSpatialPhysics::solve(const SpatialSolveRequest& request, const SpatialScene& scene) const {
    const float dt = step_seconds(request.dt);
    SpatialSolveBatch batch;
    batch.solved_bodies.reserve(request.bodies.size());
    for (const SolveBodyInput& input : request.bodies) {
        if (request.local_drive && request.local_drive->body_id == input.body_id) {
            batch.solved_bodies.push_back(solve_self_player_local_drive(input, *request.local_drive, dt, scene));
        } else if (const auto* grounded =
                       input.basis ? std::get_if<SolveProjectionBasis::GroundedMotion>(&input.basis->value) : nullptr) {
            batch.solved_bodies.push_back(advance_grounded_body_kinematics(input, grounded->desired_local_velocity,
                                                                           grounded->desired_local_omega, dt));
        } else {
            batch.solved_bodies.push_back(advance_body_kinematics(input, dt));
        }
    }
    return batch;
}

SolvedBodyKinematics advance_body_kinematics(const SolveBodyInput& input, float dt) {
    Vector3 velocity;
    Vector3 omega;
    if (const auto* basis = velocity_basis(input)) {
        velocity = basis->velocity;
        omega = basis->omega;
    }
    // A zero, negative or NaN step reports the basis velocities but leaves the pose and rotation
    // untouched.
    if (!(dt > kStepThreshold)) return {input.body_id, input.pose, velocity, omega, input.contact, std::nullopt};

    // The new heading is wrapped after adding the yaw step.
    const float yaw_step = omega.z * dt;
    const float heading = wrap_heading(input.pose.rotation.to_heading() + yaw_step);
    if (std::fabs(yaw_step) > kStepThreshold) {
        // The planar velocity turns with the body.
        const float s = std::sin(yaw_step);
        const float c = std::cos(yaw_step);
        // This rotates the planar velocity by -yaw_step: with yaw 0.5, (2, 0) becomes (2cos0.5,
        // -2sin0.5).
        velocity = {c * velocity.x + s * velocity.y, c * velocity.y - s * velocity.x, velocity.z};
    }
    WorldPosition pose = input.pose;
    // The turned velocity drives the whole step.
    pose.coords.x += velocity.x * dt;
    pose.coords.y += velocity.y * dt;
    pose.coords.z += velocity.z * dt;
    pose.rotation = Quaternion::from_heading(heading);
    return {input.body_id, pose, velocity, omega, input.contact, std::nullopt};
}

SolvedBodyKinematics advance_grounded_body_kinematics(const SolveBodyInput& input, Vector3 desired_local_velocity,
                                                      Vector3 desired_local_omega, float dt) {
    const float h0 = input.pose.rotation.to_heading();
    const float s = std::sin(h0);
    const float c = std::cos(h0);
    const Vector3& local = desired_local_velocity;
    // Heading pi/2 (s = 1, c = 0) maps local (4, 1) to world (1, 4).
    const Vector3 world{s * local.y - c * local.x, c * local.y + s * local.x, local.z};
    if (!(dt > kStepThreshold)) return {input.body_id, input.pose, world, desired_local_omega, input.contact, std::nullopt};

    const float heading = wrap_heading(h0 + desired_local_omega.z * dt);
    // prefer_indoor is false, so an indoor body keeps its own cell.
    WorldPosition pose = project_pose_by_offset(input.pose, world * dt, false, 0);
    pose.rotation = Quaternion::from_heading(heading);
    return {input.body_id, pose, world, desired_local_omega, input.contact, std::nullopt};
}

SolvedBodyKinematics solve_self_player_local_drive(const SolveBodyInput& input, const LocalDriveControl& control,
                                                   float dt, const SpatialScene& scene) {
    const RuntimeBody* body = scene.body(control.body_id);
    StepKind kind = StepKind::Grounded;
    // Suspended wins even over force_grounded. Without force_grounded, a missing body counts as
    // airborne.
    if (body && body->mode == RuntimeBodyMode::Suspended) {
        kind = StepKind::Suspended;
    } else if (!control.force_grounded && (!body || body->contact == SpatialContact::Airborne)) {
        kind = StepKind::Airborne;
    }
    SpatialContact contact = input.contact;
    // An Unknown contact is filled from the scene's record.
    if (contact == SpatialContact::Unknown && body) contact = body->contact;

    if (!(dt > kStepThreshold)) {
        Vector3 velocity;
        Vector3 omega;
        if (const auto* basis = velocity_basis(input)) {
            velocity = basis->velocity;
            omega = basis->omega;
        }
        return {input.body_id, input.pose, velocity, omega, contact, mode_hint(kind)};
    }

    switch (kind) {
        case StepKind::Suspended:
            // A suspended body stays put with zero velocities.
            return {input.body_id, input.pose, {}, {}, contact, RuntimeBodyMode::Suspended};
        case StepKind::Airborne: {
            // Airborne ignores the drive's delta and runs the basis kinematics, then overrides
            // contact and mode.
            SolvedBodyKinematics solved = advance_body_kinematics(input, dt);
            solved.contact = contact;
            solved.mode = RuntimeBodyMode::SimulatingMotionState;
            return solved;
        }
        case StepKind::Grounded: break;
    }

    const Vector3 delta = control.desired_world_delta;
    const float current = input.pose.rotation.to_heading();
    float target = current;
    // An explicit heading wins, wrapped into range. Otherwise the heading follows the planar delta
    // if it is long enough, else the current heading stays.
    if (control.desired_heading) {
        target = wrap_heading(*control.desired_heading);
    } else if (delta.x * delta.x + delta.y * delta.y > kMinHeadingDeltaSquared) {
        target = Vector3{}.heading_to({delta.x, delta.y, 0.0f});
    }

    // The reported velocity is the wanted one even when buildings shorten the step: a delta of 4
    // over 0.5 s reports 8.
    const Vector3 velocity = delta / dt;
    Vector3 step = velocity * dt;
    const auto buildings = scene.building_aabbs_near_pose(input.pose);
    if (!buildings.empty()) step = clamp_delta_against_buildings(buildings, input.pose, step, kLocalDriveRadius);

    // The hint's cell is offered to projection, which uses it only if it is indoor.
    const bool prefer_indoor = control.target_hint.has_value();
    WorldPosition pose =
        project_pose_by_offset(input.pose, step, prefer_indoor, prefer_indoor ? control.target_hint->landblock_id : 0);
    pose.rotation = Quaternion::from_heading(target);
    // Shortest signed turn per second: from 1 to 2pi - 1 the difference is -2, giving -4 at dt
    // 0.5.
    const Vector3 omega{0.0f, 0.0f, wrap_heading_difference(target - current) / dt};
    return {input.body_id, pose, velocity, omega, control.force_grounded ? SpatialContact::Grounded : contact,
            RuntimeBodyMode::AuthoritativeOnly};
}

WorldPosition project_pose_by_offset(const WorldPosition& pose, Vector3 offset, bool prefer_indoor,
                                     std::uint32_t indoor_cell) {
    // A NaN offset fails this test too and returns the pose unchanged.
    if (!(offset.length_squared() > kStepThreshold)) return pose;

    const std::uint32_t cell = pose.landblock_id;
    std::uint32_t target = cell;
    bool indoor = is_indoor(cell);
    if (prefer_indoor) {
        // An outdoor hint is ignored, but an indoor hint still makes the move indoor.
        if (is_indoor(indoor_cell)) target = indoor_cell;
        indoor = indoor || is_indoor(indoor_cell);
    }

    WorldPosition out = pose;
    if (indoor) {
        // Re-expresses coordinates relative to the target's landblock. Moving x = 10 by 1 from
        // landblock 0x10 to 0x11 gives 11 - 192 = -181.
        const auto shift = [](std::uint32_t from, std::uint32_t to) {
            return vornacle_common::kLandblockSize * static_cast<float>(static_cast<int>(from) - static_cast<int>(to));
        };
        out.landblock_id = target;
        out.coords.x = (pose.coords.x + offset.x) + shift(landblock_x(cell), landblock_x(target));
        out.coords.y = (pose.coords.y + offset.y) + shift(landblock_y(cell), landblock_y(target));
        out.coords.z = pose.coords.z + offset.z;
        return out;
    }

    const auto [ix, x] = split_global(global_x(pose) + offset.x);
    const auto [iy, y] = split_global(global_y(pose) + offset.y);
    // The low 16 bits are carried over and left to normalize_outdoor_cell, which recomputes the
    // outdoor cell (0x39 becomes 0x01 after crossing east).
    out.landblock_id = (ix << 24) | (iy << 16) | (cell & 0xFFFFu);
    out.coords = {x, y, pose.coords.z + offset.z};
    return WorldPosition::normalize_outdoor_cell(out);
}

}  // namespace vornacle_world::spatial
