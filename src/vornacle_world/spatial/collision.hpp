// Collision queries that shorten a planar step of a body before it is taken: clamps against
// other entities, a cell's interior box, a cell's wall triangles (except at open doors) and
// building boxes, the swept-sphere and ray-box primitives behind the building clamp, and the
// floor under a point. Pure single-precision functions over what the caller hands in (boxes and
// triangles in global coordinates); none allocates.
#pragma once

#include <optional>
#include <span>

#include "vornacle_common/math.hpp"
#include "vornacle_common/position.hpp"
#include "vornacle_world/spatial/geometry.hpp"

namespace vornacle_world::spatial {

using vornacle_common::Triangle;

// An entity in the way: its global centre in x-y and its radius.
struct EntityObstacle {
    float x = 0;
    float y = 0;
    float radius = 0;

    friend bool operator==(const EntityObstacle&, const EntityObstacle&) = default;
};
VORNACLE_DESCRIBE(EntityObstacle, x, y, radius)

// Where a ray enters a box: the fraction of the step and the face's outward axis normal.
struct RayEntry {
    float t = 0;
    Vector3 normal;
};

struct BoxHit {
    float t = 0;
    Vector3 normal;
    BuildingCollider building;
};

Vector3 clamp_delta_against_entities(std::span<const EntityObstacle> obstacles, const WorldPosition& pose,
                                     Vector3 delta, float radius);

Vector3 clamp_delta_to_cell_interior(const WorldPosition& pose, Vector3 delta, const Aabb& box, float radius);

Vector3 clamp_delta_against_cell_walls_with_exclusions(std::span<const Triangle> triangles, const WorldPosition& pose,
                                                       Vector3 delta, std::span<const Aabb> exclusions, float radius,
                                                       float height);

Vector3 clamp_delta_against_buildings(std::span<const BuildingCollider> buildings, const WorldPosition& pose,
                                      Vector3 delta, float radius);

std::optional<BoxHit> sweep_sphere_against_aabbs(std::span<const BuildingCollider> buildings,
                                                 const WorldPosition& pose, Vector3 delta, float radius);

std::optional<RayEntry> ray_aabb_entry(Vector3 origin, Vector3 delta, const Aabb& box);

std::optional<float> highest_floor_z_under(std::span<const Triangle> triangles, float x, float y, float z);

}  // namespace vornacle_world::spatial
