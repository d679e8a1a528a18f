// The values that cross the physics solver's interface: what the simulation asks to be advanced
// (`SpatialSolveRequest`) and what comes back (`SpatialSolveBatch`).
#pragma once

#include <chrono>
#include <optional>
#include <variant>
#include <vector>

#include "vornacle_common/describe.hpp"
#include "vornacle_common/numbered_enum.hpp"
#include "vornacle_world/spatial/body.hpp"

namespace vornacle_world::spatial {

#define VORNACLE_LOCAL_DRIVE_GAITS(X) X(Walk, 0) X(Run, 1)
VORNACLE_NUMBERED_ENUM(LocalDriveGait, VORNACLE_LOCAL_DRIVE_GAITS)

// How the local player wants to move in this step.
struct LocalDriveControl {
    SpatialBodyId body_id;
    Vector3 desired_world_delta;  // displacement wanted in this step, global axes
    std::optional<float> desired_heading;
    std::optional<WorldPosition> target_hint;
    LocalDriveGait gait = LocalDriveGait::Walk;
    bool force_grounded = false;

    friend bool operator==(const LocalDriveControl&, const LocalDriveControl&) = default;
};

// The motion a body is advanced by: world velocities, or velocities in the body's own frame.
struct SolveProjectionBasis {
    struct Velocity {
        Vector3 velocity;
        Vector3 omega;
        friend bool operator==(const Velocity&, const Velocity&) = default;
    };
    struct GroundedMotion {
        Vector3 desired_local_velocity;
        Vector3 desired_local_omega;
        friend bool operator==(const GroundedMotion&, const GroundedMotion&) = default;
    };

    std::variant<Velocity, GroundedMotion> value;
    friend bool operator==(const SolveProjectionBasis&, const SolveProjectionBasis&) = default;
};

struct SolveBodyInput {
    SpatialBodyId body_id;
    WorldPosition pose;
    std::optional<SolveProjectionBasis> basis;
    SpatialContact contact = SpatialContact::Unknown;  // the contact last known for the body

    friend bool operator==(const SolveBodyInput&, const SolveBodyInput&) = default;
};

struct SpatialSolveRequest {
    std::vector<SolveBodyInput> bodies;
    std::optional<LocalDriveControl> local_drive;
    std::chrono::nanoseconds dt{0};

    friend bool operator==(const SpatialSolveRequest&, const SpatialSolveRequest&) = default;
};

struct SolvedBodyKinematics {
    SpatialBodyId body_id;
    WorldPosition pose;
    Vector3 velocity;
    Vector3 omega;
    SpatialContact contact = SpatialContact::Unknown;
    std::optional<RuntimeBodyMode> mode;  // a hint the world turns into the body's mode

    friend bool operator==(const SolvedBodyKinematics&, const SolvedBodyKinematics&) = default;
};

struct SpatialBodyEvent {
    struct ContactChanged {
        SpatialBodyId body_id;
        SpatialContact contact = SpatialContact::Unknown;
        friend bool operator==(const ContactChanged&, const ContactChanged&) = default;
    };
    struct Repositioned {
        SpatialBodyId body_id;
        WorldPosition pos;
        friend bool operator==(const Repositioned&, const Repositioned&) = default;
    };

    std::variant<ContactChanged, Repositioned> value;
    friend bool operator==(const SpatialBodyEvent&, const SpatialBodyEvent&) = default;
};

struct SpatialSolveBatch {
    std::vector<SolvedBodyKinematics> solved_bodies;
    std::vector<SpatialBodyEvent> events;

    friend bool operator==(const SpatialSolveBatch&, const SpatialSolveBatch&) = default;
};

// The step in seconds as the solver reads it: never negative.
float step_seconds(std::chrono::nanoseconds dt);

VORNACLE_DESCRIBE(LocalDriveControl, body_id, desired_world_delta, desired_heading, target_hint, gait,
                  force_grounded)
void describe_to(vornacle_common::DebugWriter& d, const SolveProjectionBasis::Velocity& v);
void describe_to(vornacle_common::DebugWriter& d, const SolveProjectionBasis::GroundedMotion& v);
template <::vornacle_common::DebugWriterOf W>
void describe_to(W& d, const SolveProjectionBasis& v) { d.value(v.value); }
VORNACLE_DESCRIBE(SolveBodyInput, body_id, pose, basis, contact)
void describe_to(vornacle_common::DebugWriter& d, const SpatialSolveRequest& v);
VORNACLE_DESCRIBE(SolvedBodyKinematics, body_id, pose, velocity, omega, contact, mode)
void describe_to(vornacle_common::DebugWriter& d, const SpatialBodyEvent::ContactChanged& v);
void describe_to(vornacle_common::DebugWriter& d, const SpatialBodyEvent::Repositioned& v);
template <::vornacle_common::DebugWriterOf W>
void describe_to(W& d, const SpatialBodyEvent& v) { d.value(v.value); }
VORNACLE_DESCRIBE(SpatialSolveBatch, solved_bodies, events)

}  // namespace vornacle_world::spatial
