// The physics solver: advances runtime bodies by one time step.
//
// `SpatialPhysics` is the interface the scene holds and the simulation calls once per tick;
// implementations are shared, immutable and stateless, so one instance serves every caller.
// `BasicSpatialPhysics` is the one shipped. The free functions are its steps, also used by the
// movement system's manual pose advance. All arithmetic is single precision.
#pragma once

#include <chrono>
#include <cstdint>

#include "vornacle_world/spatial/body.hpp"
#include "vornacle_world/spatial/solve.hpp"

namespace vornacle_world::spatial {

class SpatialScene;

class SpatialPhysics {
public:
    virtual ~SpatialPhysics() = default;
    // One solved body per input body, in request order. Reads the scene, never changes it.
    virtual SpatialSolveBatch solve(const SpatialSolveRequest& request, const SpatialScene& scene) const = 0;
};

class BasicSpatialPhysics final : public SpatialPhysics {
public:
    SpatialSolveBatch solve(const SpatialSolveRequest& request, const SpatialScene& scene) const override;
};

// Plain kinematics by the input's `Velocity` basis (zero motion without one).
SolvedBodyKinematics advance_body_kinematics(const SolveBodyInput& input, float dt);

// Kinematics by velocities in the body's own frame: local x along the heading, local y to its right.
SolvedBodyKinematics advance_grounded_body_kinematics(const SolveBodyInput& input, Vector3 desired_local_velocity,
                                                      Vector3 desired_local_omega, float dt);

// The local player's step: the drive's displacement, shortened by the buildings around the pose.
SolvedBodyKinematics solve_self_player_local_drive(const SolveBodyInput& input, const LocalDriveControl& control,
                                                   float dt, const SpatialScene& scene);

// `pose` moved by a world offset, across landblocks; indoor poses keep their (or the preferred) cell.
WorldPosition project_pose_by_offset(const WorldPosition& pose, Vector3 offset, bool prefer_indoor,
                                     std::uint32_t indoor_cell);

}  // namespace vornacle_world::spatial
