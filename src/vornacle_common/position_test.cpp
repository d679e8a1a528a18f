/*
 * Checks WorldPosition's cell arithmetic on hand-worked points: recomputing or deriving an outdoor
 * cell, moving a point into the landblock that contains it, heading across a landblock border, and
 * field-wise equality.
 */
#include "vornacle_common/position.hpp"

#include <array>
#include <limits>

#include <gtest/gtest.h>

#include "vornacle_common/testing/float_values.hpp"

namespace vornacle_common {
namespace {

using vornacle_common::testing::kNaN;

WorldPosition at(std::uint32_t id, float x, float y, float z = 0) { return {id, {x, y, z}, {1, 0, 0, 0}}; }

TEST(CommonPosition, NormalizeRecomputesOutdoorCellOnly) {
    struct Case {
        float x, y;
        std::uint32_t cell;
    };
    // Cell = column * 8 + row + 1, with x / 24 and y / 24 each truncated into 0-7: (30, 50) is
    // column 1 and row 2, so 1 * 8 + 2 + 1 = 11.
    const std::array cases{
        Case{30, 50, 11},        // cx 1, cy 2
        Case{192.5f, -3, 57},    // x clamps to column 7, negative y to row 0
        Case{191.9999f, 0, 57},  // column 7 by division
        Case{kNaN, 0, 1},        // NaN column is 0
    };
    for (const Case& c : cases) {
        const auto out = WorldPosition::normalize_outdoor_cell(at(0x12340000, c.x, c.y, 7));
        EXPECT_EQ(out.landblock_id, 0x12340000u | c.cell) << c.x << "," << c.y;
        EXPECT_EQ(out.coords.z, 7.0f);
    }
    const auto kept = WorldPosition::normalize_outdoor_cell(at(0x12340000, 30, 50, 7));
    EXPECT_EQ(kept.coords, (Vector3{30, 50, 7}));

    // 0x12340105 is indoor because bits 15-8 hold 0x01, and 0 is never outdoor, so both come back
    // unchanged.
    for (std::uint32_t id : {0x12340105u, 0u}) {
        EXPECT_EQ(WorldPosition::normalize_outdoor_cell(at(id, 30, 50)), at(id, 30, 50));
    }
}

TEST(CommonPosition, DerivedOutdoorCell) {
    EXPECT_EQ(WorldPosition::derived_outdoor_cell_id(at(0x12340001, 0, 0)), 1u);
    // 191 / 24 is about 7.96, so column 7 and row 7 give 7 * 8 + 7 + 1 = 64.
    EXPECT_EQ(WorldPosition::derived_outdoor_cell_id(at(0x12340001, 191, 191)), 64u);
    EXPECT_EQ(WorldPosition::derived_outdoor_cell_id(at(0x12340105, 0, 0)), std::nullopt);
    EXPECT_EQ(WorldPosition::derived_outdoor_cell_id(at(0, 0, 0)), std::nullopt);
}

TEST(CommonPosition, RebucketMovesIntoTheContainingLandblock) {
    struct Case {
        std::uint32_t id;
        float x;
        std::uint32_t expected_id;
        float expected_x;
    };
    // An east step subtracts 192 and raises the x index in bits 31-24, so 200 becomes 8 in 0x13.
    // From 0xFE, 500 would pass 0xFF, so the position stops in 0xFF with x pinned at 191.9999.
    const std::array cases{
        Case{0x12200001, 200, 0x13200000u | outdoor_cell_number(8, 10), 8},
        Case{0x12200001, 420, 0x14200000u | outdoor_cell_number(36, 10), 36},
        Case{0x00200001, -10, 0x00200001, -10},  // no neighbour west: untouched, clamp dropped
        Case{0x05200001, -10, 0x04200000u | outdoor_cell_number(182, 10), 182},
        Case{0xFE200001, 500, 0xFF200000u | outdoor_cell_number(191.9999f, 10), 191.9999f},
        Case{0x12200005, 100, 0x12200005, 100},  // inside: unchanged even with a stale cell
    };
    for (const Case& c : cases) {
        const auto out = WorldPosition::rebucket_outdoor_landblock(at(c.id, c.x, 10, 3));
        EXPECT_EQ(out.landblock_id, c.expected_id) << fmt::format("{:08X} x={}", c.id, c.x);
        EXPECT_EQ(out.coords.x, c.expected_x);
        EXPECT_EQ(out.coords.y, 10.0f);
        EXPECT_EQ(out.coords.z, 3.0f);
    }
    // Indoor ids are never moved.
    EXPECT_EQ(WorldPosition::rebucket_outdoor_landblock(at(0x12200105, 400, 10)), at(0x12200105, 400, 10));
}

TEST(CommonPosition, HeadingComparesAcrossLandblocks) {
    const auto west = at(0x10200001, 190, 10);
    const auto east = at(0x11200001, 2, 10);
    // The east point sits at 192 + 2 = 194, so dx is +4 and the heading is π. Under one id dx is
    // -188 and the heading is 0.
    EXPECT_EQ(west.heading_to(east), 3.1415927f);
    EXPECT_EQ(at(0x10200001, 190, 10).heading_to(at(0x10200001, 2, 10)), 0.0f);  // same id: dx = -188
    EXPECT_EQ(at(0x10200001, 10, 10).heading_to(at(0x10200001, 10.0005f, 10)), 0.0f);
}

TEST(CommonPosition, EqualityIsFieldByField) {
    EXPECT_EQ(at(1, 2, 3), at(1, 2, 3));
    // 0.0 and -0.0 compare equal, but NaN never equals itself, so a position holding NaN is
    // unequal to its copy.
    EXPECT_EQ(at(1, 0.0f, 3), at(1, -0.0f, 3));
    EXPECT_NE(at(1, kNaN, 3), at(1, kNaN, 3));
    EXPECT_EQ(WorldPosition{}, (WorldPosition{0, {0, 0, 0}, {0, 0, 0, 0}}));
}

}  // namespace
}  // namespace vornacle_common
