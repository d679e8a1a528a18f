#include "vornacle_world/spatial/physics.hpp"

#include "vornacle_world/spatial/scene.hpp"

namespace vornacle_world::spatial {

SpatialSolveBatch BasicSpatialPhysics::solve(const SpatialSolveRequest&, const SpatialScene&) const { return {}; }

SolvedBodyKinematics advance_body_kinematics(const SolveBodyInput& input, float) {
    return {input.body_id, input.pose, {}, {}, input.contact, std::nullopt};
}

SolvedBodyKinematics advance_grounded_body_kinematics(const SolveBodyInput& input, Vector3, Vector3, float) {
    return {input.body_id, input.pose, {}, {}, input.contact, std::nullopt};
}

SolvedBodyKinematics solve_self_player_local_drive(const SolveBodyInput& input, const LocalDriveControl&, float,
                                                   const SpatialScene&) {
    return {input.body_id, input.pose, {}, {}, input.contact, std::nullopt};
}

WorldPosition project_pose_by_offset(const WorldPosition& pose, Vector3, bool, std::uint32_t) { return pose; }

}  // namespace vornacle_world::spatial
