/*
 * Tests the heading convention, the Vector3 binary form, the triangle queries and heading
 * wrapping. Comparisons are exact where the float result is fixed; tolerances appear only for the
 * heading round trip and the wraps.
 */
#include "vornacle_common/math.hpp"

#include <array>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "vornacle_common/testing/float_values.hpp"

namespace vornacle_common {
namespace {

using vornacle_common::testing::kNaN;

TEST(CommonMath, QuaternionHeadingReadsOnlyWAndZ) {
    // The identity rotation faces +Y, pi/2. Non-zero x or y leaves that unchanged, and even an
    // all-zero quaternion gives atan2(0, 1), which is pi/2.
    EXPECT_EQ(Quaternion({1, 0, 0, 0}).to_heading(), 1.5707964f);
    EXPECT_EQ(Quaternion({1, 0.5f, 0, 0}).to_heading(), 1.5707964f);
    EXPECT_EQ(Quaternion({1, 0, 0.5f, 0}).to_heading(), 1.5707964f);
    EXPECT_EQ(Quaternion({0, 0, 0, 0}).to_heading(), 1.5707964f);
    // A NaN w flows through (w + w) * z into atan2 and comes out as NaN.
    EXPECT_TRUE(std::isnan(Quaternion({kNaN, 0, 0, 1}).to_heading()));
}

TEST(CommonMath, VectorHeadingFollowsTheConvention) {
    struct Case {
        Vector3 to;
        float heading;
    };
    const std::array cases{
        Case{{0, 1, 0}, 1.5707964f},
        Case{{1, 0, 0}, 3.1415927f},
        Case{{0, -1, 0}, 4.712389f},
        Case{{-1, 0, 0}, 0.0f},
        Case{{0.0009f, 0, 0}, 0.0f},   // squared distance 8.1e-7: too close, no arctangent
        Case{{0, 0, 0.5f}, 1.5707964f},  // only dz: atan2f(-0, 0) = -0, which is pi/2
    };
    for (const Case& c : cases) EXPECT_EQ(Vector3{}.heading_to(c.to), c.heading) << fmt::format("{}", c.to);
}

TEST(CommonMath, Vector3BinaryFormRoundTrips) {
    // Twelve bytes the test expects to read as (1, 2, 3), and that writing (1, 2, 3) must
    // reproduce byte for byte.
    const std::vector<std::uint8_t> bytes{0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0x40};
    BinaryReader reader(bytes);
    auto v = Vector3::read(reader);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(*v, (Vector3{1, 2, 3}));
    EXPECT_EQ(reader.position(), 12u);

    std::vector<std::uint8_t> out;
    BinaryWriter writer(out);
    Vector3{1, 2, 3}.write(writer);
    EXPECT_EQ(out, bytes);
}

TEST(CommonMath, Vector3ShortReadNamesTheFieldAndRestoresPosition) {
    // A leading pad byte, then only eight more bytes, so x and y read and z runs out of data.
    const std::vector<std::uint8_t> bytes{0xAA, 0, 0, 0x80, 0x3F, 0, 0, 0, 0x40};
    BinaryReader reader(bytes, 1);  // 8 bytes remain after the first
    auto v = Vector3::read(reader);
    ASSERT_FALSE(v.has_value());
    ASSERT_EQ(v.error().context.size(), 1u);
    // Only z appears in the context, and the position returns to 1 rather than staying after y.
    EXPECT_EQ(v.error().context[0], "While parsing field 'z' in Vector3");
    EXPECT_EQ(v.error().message, "failed to fill whole buffer");
    EXPECT_EQ(reader.position(), 1u);
}

// A right triangle in z = 0 with legs along +X and +Y, wound counter-clockwise when seen from +Z.
const Triangle kUnit{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};

TEST(CommonTriangle, ClosestPointByRegion) {
    struct Case {
        Vector3 p;
        Vector3 expected;
    };
    // Each case lands in a different region of closest_point, so every return path is taken once.
    const std::array cases{
        Case{{-1, -1, 0}, {0, 0, 0}},          // corner a
        Case{{2, -1, 0}, {1, 0, 0}},           // corner b
        Case{{-1, 2, 0}, {0, 1, 0}},           // corner c
        Case{{0.5f, -1, 0}, {0.5f, 0, 0}},     // edge ab
        Case{{-1, 0.5f, 0}, {0, 0.5f, 0}},     // edge ac
        Case{{1, 1, 0}, {0.5f, 0.5f, 0}},      // edge bc
        Case{{0.25f, 0.25f, 3}, {0.25f, 0.25f, 0}},  // face
    };
    for (const Case& c : cases) EXPECT_EQ(kUnit.closest_point(c.p), c.expected) << fmt::format("{}", c.p);
}

TEST(CommonTriangle, PlaneFollowsWinding) {
    auto up = kUnit.plane();
    ASSERT_TRUE(up.has_value());
    EXPECT_EQ(up->normal, (Vector3{0, 0, 1}));
    EXPECT_EQ(up->d, 0.0f);
    // Swapping b and c reverses the winding, and with it the sign of the normal.
    auto down = Triangle{kUnit.a, kUnit.c, kUnit.b}.plane();
    ASSERT_TRUE(down.has_value());
    EXPECT_EQ(down->normal, (Vector3{0, 0, -1}));
}

TEST(CommonTriangle, DegenerateAndSteepTrianglesGiveNoHeight) {
    const Triangle point{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
    const Triangle line{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
    // Coincident corners and collinear corners both fall under the degenerate threshold, so
    // neither a plane nor a height exists.
    for (const Triangle& t : {point, line}) {
        EXPECT_FALSE(t.plane().has_value());
        EXPECT_FALSE(t.z_at_xy(0, 0).has_value());
    }
    // This wall lies in x = 0, so its normal lies along X with z = 0. The plane exists, but the
    // height is refused.
    const Triangle wall{{0, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    EXPECT_TRUE(wall.plane().has_value());
    EXPECT_FALSE(wall.z_at_xy(0, 0).has_value());
}

TEST(CommonTriangle, HeightIsThatOfTheUnboundedPlane) {
    const Triangle flat{{0, 0, 5}, {1, 0, 5}, {0, 1, 5}};
    EXPECT_EQ(flat.z_at_xy(0.2f, 0.2f), 5.0f);
    // (100, -100) lies far outside the triangle but still gets the plane's height.
    EXPECT_EQ(flat.z_at_xy(100, -100), 5.0f);
}

TEST(CommonTriangle, BoundingBoxSkipsNaN) {
    const Triangle t{{1, 5, -2}, {3, -1, 0}, {2, 2, 7}};
    EXPECT_EQ(t.aabb(), (std::pair<Vector3, Vector3>{{1, -1, -2}, {3, 5, 7}}));
    const Triangle with_nan{{1, kNaN, -2}, {3, -1, 0}, {2, 2, 7}};
    // The NaN y of a fails both comparisons, so the y range comes from b and c only.
    EXPECT_EQ(with_nan.aabb(), (std::pair<Vector3, Vector3>{{1, -1, -2}, {3, 2, 7}}));
}

TEST(CommonMath, HeadingRotationTurnsBackIntoItsHeading) {
    for (float h : {0.0f, 0.5f, 1.5707964f, 3.0f, 3.1415927f, 4.712389f, 6.0f}) {
        const Quaternion q = Quaternion::from_heading(h);
        // from_heading must never return a negative w, at any heading.
        EXPECT_GE(q.w, 0.0f) << h;
        EXPECT_EQ(q.x, 0.0f);
        EXPECT_EQ(q.y, 0.0f);
        // The tolerance absorbs the rounding through cos, sin and back through atan2.
        EXPECT_NEAR(q.to_heading(), h, 1e-5f) << h;
    }
    // Heading pi/2 (facing +y) is the identity up to the rounding of the half angle.
    const Quaternion identity = Quaternion::from_heading(1.5707964f);
    EXPECT_EQ(identity.w, 1.0f);
    EXPECT_NEAR(identity.z, 0.0f, 1e-6f);
}

TEST(CommonMath, HeadingWrapKeepsHeadingsAndDifferencesInRange) {
    struct Case {
        float in;
        float heading;
        float difference;
    };
    const std::array cases{
        Case{0.0f, 0.0f, 0.0f},
        Case{-0.5f, 5.7831855f, -0.5f},
        Case{7.0f, 0.7168145f, 0.7168145f},
        Case{3.1415927f, 3.1415927f, 3.1415927f},  // pi itself stays: the range is (-pi, pi]
        Case{4.0f, 4.0f, -2.2831855f},
        Case{-4.0f, 2.2831855f, 2.2831855f},
    };
    for (const Case& c : cases) {
        // -0.5 wraps up to 2pi - 0.5, and 7.0 wraps down to 7.0 - 2pi.
        EXPECT_FLOAT_EQ(wrap_heading(c.in), c.heading) << c.in;
        EXPECT_FLOAT_EQ(wrap_heading_difference(c.in), c.difference) << c.in;
    }
}

}  // namespace
}  // namespace vornacle_common
