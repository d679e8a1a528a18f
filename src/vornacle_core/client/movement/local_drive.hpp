// What stands in the way of the local player's manual drive.
#pragma once

#include <vector>

#include "vornacle_common/position.hpp"
#include "vornacle_world/spatial/collision.hpp"

namespace vornacle_world {
class WorldState;
}

namespace vornacle_core::client {

// The solid entities other than the player whose global x-y lies strictly within `reach` of the
// pose's, as obstacles to a planar step, in the order of the world's entity walk (the first of
// equally near obstacles is the one a step meets). Entities out of the world (cell 0), ethereal
// ones and ones that ignore collisions are not in the way.
std::vector<vornacle_world::spatial::EntityObstacle> entity_obstacles_within_reach(
    const vornacle_world::WorldState& world, const vornacle_common::WorldPosition& pose, float reach);

}  // namespace vornacle_core::client
