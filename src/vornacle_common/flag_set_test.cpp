/*
 * Checks the flag-set type that VORNACLE_FLAG_SET declares from an X-macro table. It covers the
 * text form, through both to_string and fmt, and the bit operations, including bits that no table
 * entry names.
 */
#include "vornacle_common/flag_set.hpp"

#include <gtest/gtest.h>

namespace vornacle_common {
namespace {

// AB overlaps A and B, and HIGH sits at bit 30, so bit 31 and bit 3 have no name in the table.
#define DEMO_FLAGS(X) X(NONE, 0) X(A, 1u << 0) X(B, 1u << 1) X(C, 1u << 2) X(AB, 0x3) X(HIGH, 1u << 30)
VORNACLE_FLAG_SET(Demo, std::uint32_t, DEMO_FLAGS);

#define WIDE_FLAGS(X) X(NONE, 0) X(LOW, 1ull << 0) X(TOP, 1ull << 63)
VORNACLE_FLAG_SET(Wide, std::uint64_t, WIDE_FLAGS);

TEST(CommonFlagSet, PrintsNamesInTableOrderThenLeftoverHex) {
    struct Case {
        std::uint32_t bits;
        const char* text;
    };
    // The expected text prints 0x3 as "A | B" rather than AB, and prints 0 as hex rather than
    // NONE. 0x80000005 gives A and C by name, then the unnamed bit 31 as hex.
    for (const Case& c : {Case{0, "Demo(0x0)"}, Case{0x1, "Demo(A)"}, Case{0x3, "Demo(A | B)"},
                          Case{0x80000000, "Demo(0x80000000)"}, Case{0x80000005, "Demo(A | C | 0x80000000)"},
                          Case{0x40000008, "Demo(HIGH | 0x8)"}}) {
        EXPECT_EQ(Demo::from_bits(c.bits).to_string(), c.text);
        EXPECT_EQ(fmt::format("{}", Demo::from_bits(c.bits)), c.text);
    }
    EXPECT_EQ(fmt::format("{}", Wide::from_bits((1ull << 63) | 1 | (1ull << 40))), "Wide(LOW | TOP | 0x10000000000)");
}

TEST(CommonFlagSet, OperationsKeepUnknownBits) {
    EXPECT_EQ((Demo::A | Demo::C).bits(), 0x5u);
    Demo d = Demo::from_bits(0x80000000) | Demo::A;
    EXPECT_EQ(d.bits(), 0x80000001u);
    EXPECT_TRUE(d.contains(Demo::A));
    // contains needs every bit of AB; intersects needs any one of them.
    EXPECT_FALSE(d.contains(Demo::AB));
    EXPECT_TRUE(d.intersects(Demo::AB));
    d.remove(Demo::A);
    EXPECT_EQ(d, Demo::from_bits(0x80000000));
    d.set(Demo::B, true);
    EXPECT_EQ((d & Demo::AB).bits(), 0x2u);
    EXPECT_TRUE(Demo{}.empty());
}

}  // namespace
}  // namespace vornacle_common
