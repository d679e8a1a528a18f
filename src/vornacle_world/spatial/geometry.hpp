// Boxes and building entries of the spatial scene, and the global coordinates they live in:
// x and y are local + 192 x the landblock's index (cell id bits 31-24 for x, 23-16 for y), z as is.
#pragma once

#include <cstdint>

#include "vornacle_common/describe.hpp"
#include "vornacle_common/math.hpp"
#include "vornacle_common/position.hpp"

namespace vornacle_world::spatial {

using vornacle_common::Vector3;
using vornacle_common::WorldPosition;

struct Aabb {
    Vector3 min;
    Vector3 max;

    // Operations skip boxes that are not well formed (min <= max on every axis; NaN never is).
    bool well_formed() const { return min.x <= max.x && min.y <= max.y && min.z <= max.z; }
    // Bounds included.
    bool contains(Vector3 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
    }

    friend bool operator==(const Aabb&, const Aabb&) = default;
};

// One building entry. Only solid entries are ever handed to collision; the ids are carried
// unchanged so a hit can be traced back to what the geometry loader stored.
struct BuildingCollider {
    Aabb aabb;
    bool solid = false;
    std::uint32_t cell_id = 0;
    std::uint32_t model_id = 0;

    friend bool operator==(const BuildingCollider&, const BuildingCollider&) = default;
};

VORNACLE_DESCRIBE(Aabb, min, max)
VORNACLE_DESCRIBE(BuildingCollider, aabb, solid, cell_id, model_id)

constexpr std::uint32_t landblock_x(std::uint32_t cell_id) { return cell_id >> 24; }
constexpr std::uint32_t landblock_y(std::uint32_t cell_id) { return (cell_id >> 16) & 0xFFu; }

inline float global_x(const WorldPosition& p) {
    return p.coords.x + vornacle_common::kLandblockSize * static_cast<float>(landblock_x(p.landblock_id));
}
inline float global_y(const WorldPosition& p) {
    return p.coords.y + vornacle_common::kLandblockSize * static_cast<float>(landblock_y(p.landblock_id));
}
inline Vector3 global_point(const WorldPosition& p) { return {global_x(p), global_y(p), p.coords.z}; }

}  // namespace vornacle_world::spatial
