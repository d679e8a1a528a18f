// WorldPosition: a cell id, a point local to its landblock and a rotation.
//
// Cell id bits 31-24 are the landblock's x index, 23-16 its y index, 15-0 the cell.
// A landblock is 192 units square; an outdoor one has 8 x 8 cells of 24 units,
// numbered x-cell * 8 + y-cell + 1. An id is outdoor when it is not zero and bits 15-8 are zero.
#pragma once

#include <cstdint>
#include <optional>

#include <fmt/format.h>

#include "vornacle_common/math.hpp"

namespace vornacle_common {

inline constexpr float kLandblockSize = 192.0f;
inline constexpr float kOutdoorCellSize = 24.0f;

constexpr bool is_outdoor_cell_id(std::uint32_t id) { return id != 0 && (id & 0xFF00u) == 0; }

// The outdoor cell number (1-64) of a local point, clamped into the landblock.
std::uint32_t outdoor_cell_number(float x, float y);

struct WorldPosition {
    std::uint32_t landblock_id = 0;
    Vector3 coords;
    Quaternion rotation;

    friend bool operator==(const WorldPosition&, const WorldPosition&) = default;

    // The position with the cell bits of an outdoor id recomputed from its point.
    static WorldPosition normalize_outdoor_cell(WorldPosition position);
    // The outdoor cell number (without landblock bits) of an outdoor id's point.
    static std::optional<std::uint32_t> derived_outdoor_cell_id(const WorldPosition& position);
    // The position moved into the landblock that contains its point.
    static WorldPosition rebucket_outdoor_landblock(WorldPosition position);

    // Heading from this position to `other`, comparing across landblocks.
    float heading_to(const WorldPosition& other) const;
};

}  // namespace vornacle_common

template <>
struct fmt::formatter<vornacle_common::WorldPosition> {
    constexpr auto parse(fmt::format_parse_context& ctx) { return ctx.begin(); }
    auto format(const vornacle_common::WorldPosition& p, fmt::format_context& ctx) const {
        return fmt::format_to(ctx.out(), "WorldPosition {{ landblock_id: 0x{:08X}, coords: {}, rotation: {} }}",
                              p.landblock_id, p.coords, p.rotation);
    }
};
