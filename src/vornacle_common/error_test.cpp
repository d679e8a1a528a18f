/*
 * Tests the error chain of Result values, then the clamping and rounding of saturating_cast and
 * saturating_round, each by comparing exact outputs.
 */
#include "vornacle_common/error.hpp"

#include <gtest/gtest.h>

#include "vornacle_common/numeric.hpp"

namespace vornacle_common {
namespace {

TEST(CommonError, ContextChainPrintsOutermostFirst) {
    Result<int> failed = fail("Missing asset {}:0x{:08X}", "eor/portal", 0x0E000004u);
    // Prepends the text, so what() returns it while root() keeps the formatted message, whose
    // {:08X} pads to 0E000004.
    failed = with_context(std::move(failed), "failed to load skill table for client runtime");
    ASSERT_FALSE(failed.has_value());
    const Error& e = failed.error();
    EXPECT_EQ(e.what(), "failed to load skill table for client runtime");
    EXPECT_EQ(e.root(), "Missing asset eor/portal:0x0E000004");
    EXPECT_EQ(fmt::format("{}", e), "failed to load skill table for client runtime: Missing asset eor/portal:0x0E000004");
    // A success passes through with_context unchanged.
    EXPECT_EQ(with_context(Result<int>{5}, "unused"), Result<int>{5});
}

// NaN and negatives give 0 for unsigned targets, fractions truncate toward zero (7.9 to 7, -7.9 to
// -7), and infinities or out-of-range values clamp to the type's limits.
TEST(CommonNumeric, SaturatingCastNeverOverflows) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(saturating_cast<std::uint32_t>(nan), 0u);
    EXPECT_EQ(saturating_cast<std::uint32_t>(-5.5f), 0u);
    EXPECT_EQ(saturating_cast<std::uint32_t>(7.9f), 7u);
    EXPECT_EQ(saturating_cast<std::uint32_t>(inf), 0xFFFFFFFFu);
    // 4294967296 is 2^32, one above the largest uint32_t.
    EXPECT_EQ(saturating_cast<std::uint32_t>(4294967296.0f), 0xFFFFFFFFu);
    EXPECT_EQ(saturating_cast<std::int32_t>(-7.9f), -7);
    EXPECT_EQ(saturating_cast<std::int32_t>(-inf), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(saturating_cast<std::int32_t>(3e9f), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(saturating_cast<std::uint16_t>(70000.0), 0xFFFFu);
}

// Halves round away from zero (2.5 to 3, -2.5 to -3); -0.4 rounds to zero and -3 clamps to 0.
TEST(CommonNumeric, SaturatingRoundGoesHalfAwayFromZero) {
    EXPECT_EQ(saturating_round<std::uint32_t>(2.5f), 3u);
    EXPECT_EQ(saturating_round<std::uint32_t>(2.4999f), 2u);
    EXPECT_EQ(saturating_round<std::int32_t>(-2.5), -3);
    EXPECT_EQ(saturating_round<std::uint32_t>(-0.4f), 0u);
    EXPECT_EQ(saturating_round<std::uint32_t>(-3.0f), 0u);
    EXPECT_EQ(saturating_round<std::uint32_t>(std::numeric_limits<double>::quiet_NaN()), 0u);
}

}  // namespace
}  // namespace vornacle_common
