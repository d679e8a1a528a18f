/*
 * Works on positions in a grid of landblocks. The landblock id holds the x index in its top byte,
 * the y index in the next byte, and a cell number in its low 16 bits. An outdoor cell number comes
 * from the local x and y, split into columns capped at 7. rebucket_outdoor_landblock moves
 * coordinates that left [0, 192) into neighbouring landblocks and then renumbers the cell.
 * heading_to compares positions in different landblocks by adding index times kLandblockSize.
 */
#include "vornacle_common/position.hpp"

#include <cmath>

#include "vornacle_common/numeric.hpp"

namespace vornacle_common {
namespace {

constexpr float kLastInside = 191.9999f;

std::uint32_t cell_column(float v) {
    const float m = (v > 0.0f || std::isnan(v)) ? v : 0.0f;  // negatives clamp to 0, NaN stays NaN
    // NaN fails this test and reaches saturating_cast, which turns it into 0. Anything above
    // 191.9999 becomes column 7.
    if (m > kLastInside) return 7;
    return saturating_cast<std::uint32_t>(m / kOutdoorCellSize);
}

// Steps one landblock at a time while the coordinate lies outside [0, 192) and a
// neighbour exists; clamps only at the edge of the grid. Returns true when it moved.
bool rebucket_axis(float& v, std::uint32_t& index) {
    bool moved = false;
    // The index stops at 255 and at 0, the limits of its byte. A coordinate beyond the grid edge
    // therefore stops moving and is clamped below.
    while (v >= kLandblockSize && index < 255) {
        v = v + -kLandblockSize;
        ++index;
        moved = true;
    }
    while (v < 0.0f && index > 0) {
        v = v + kLandblockSize;
        --index;
        moved = true;
    }
    if (v < 0.0f) {
        v = 0.0f;
    } else if (v >= kLandblockSize) {
        // Clamps to the last inside value rather than to the size itself, so the cell stays in
        // column 7.
        v = kLastInside;
    }
    return moved;
}

}  // namespace

// Numbers cells from 1, x column first. For example, x column 2 and y column 5 give 2 * 8 + 5 + 1
// = 22.
std::uint32_t outdoor_cell_number(float x, float y) { return cell_column(x) * 8 + cell_column(y) + 1; }

WorldPosition WorldPosition::normalize_outdoor_cell(WorldPosition position) {
    if (!is_outdoor_cell_id(position.landblock_id)) return position;
    position.landblock_id = (position.landblock_id & 0xFFFF0000u) | outdoor_cell_number(position.coords.x, position.coords.y);
    return position;
}

std::optional<std::uint32_t> WorldPosition::derived_outdoor_cell_id(const WorldPosition& position) {
    if (!is_outdoor_cell_id(position.landblock_id)) return std::nullopt;
    return outdoor_cell_number(position.coords.x, position.coords.y);
}

WorldPosition WorldPosition::rebucket_outdoor_landblock(WorldPosition position) {
    const std::uint32_t id = position.landblock_id;
    if (!is_outdoor_cell_id(id)) return position;
    std::uint32_t lx = id >> 24;
    std::uint32_t ly = (id >> 16) & 0xFF;
    float x = position.coords.x;
    float y = position.coords.y;
    const bool moved_x = rebucket_axis(x, lx);
    const bool moved_y = rebucket_axis(y, ly);
    // When no index changed, the position comes back exactly as given, even if a coordinate was
    // out of range.
    if (!moved_x && !moved_y) return position;  // clamps are dropped too
    position.coords.x = x;
    position.coords.y = y;
    // Keeps the low 16 bits, then normalize_outdoor_cell renumbers the cell for the new local
    // coordinates.
    position.landblock_id = (lx << 24) | (ly << 16) | (id & 0xFFFFu);
    return normalize_outdoor_cell(position);
}

float WorldPosition::heading_to(const WorldPosition& other) const {
    float dx, dy;
    // Within one landblock, the local coordinates subtract directly.
    if (landblock_id == other.landblock_id) {
        dx = other.coords.x - coords.x;
        dy = other.coords.y - coords.y;
    } else {
        const auto global_x = [](const WorldPosition& p) {
            return p.coords.x + static_cast<float>(p.landblock_id >> 24) * kLandblockSize;
        };
        const auto global_y = [](const WorldPosition& p) {
            return p.coords.y + static_cast<float>((p.landblock_id >> 16) & 0xFF) * kLandblockSize;
        };
        dx = global_x(other) - global_x(*this);
        dy = global_y(other) - global_y(*this);
    }
    const float dz = other.coords.z - coords.z;
    // Uses the same 1e-6 squared-distance cutoff and heading convention as Vector3::heading_to.
    if ((dy * dy + dx * dx) + dz * dz < 0.000001f) return 0.0f;
    return heading_from_atan2(-dx, dy);
}

}  // namespace vornacle_common
