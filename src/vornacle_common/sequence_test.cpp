/*
 * Checks sequence_is_newer on fixed pairs, covering both sides of the wrap from 65535 to 0 and the
 * half-way point.
 */
#include "vornacle_common/sequence.hpp"

#include <array>

#include <gtest/gtest.h>

namespace vornacle_common {
namespace {

TEST(CommonSequence, NewerWrapsAroundAtSixteenBits) {
    struct Case {
        std::uint16_t a, b;
        bool newer;
    };
    // 0 - 65535 wraps to 1, so 0 is newer, while 32768 - 0 reads as -32768, which is not above
    // zero.
    const std::array cases{
        Case{2, 1, true},      Case{1, 2, false},         Case{5, 5, false},
        Case{0, 65535, true},  Case{65535, 0, false},     Case{32767, 0, true},
        Case{32768, 0, false},  // exactly half way round counts as older
    };
    for (const Case& c : cases) EXPECT_EQ(sequence_is_newer(c.a, c.b), c.newer) << c.a << " vs " << c.b;
}

}  // namespace
}  // namespace vornacle_common
