/*
 * Checks the three format forms of Guid, and that it compares and hashes by its number alone.
 */
#include "vornacle_common/guid.hpp"

#include <unordered_set>

#include <gtest/gtest.h>

namespace vornacle_common {
namespace {

TEST(CommonGuid, PrintsDebugTextAndNumberForms) {
    struct Case {
        std::uint32_t value;
        const char* debug;
        const char* text;
    };
    // Zero and all-ones check that the eight-digit padding and the upper case hold at both ends of
    // the range.
    for (const Case& c : {Case{255, "0x000000FF", "000000FF"}, Case{0xFFFFFFFF, "0xFFFFFFFF", "FFFFFFFF"},
                          Case{0, "0x00000000", "00000000"}}) {
        EXPECT_EQ(fmt::format("{:?}", Guid{c.value}), c.debug);
        EXPECT_EQ(to_string(Guid{c.value}), c.debug);
        EXPECT_EQ(fmt::format("{}", Guid{c.value}), c.text);
    }
    // A caller's own width and fill apply to the number.
    EXPECT_EQ(fmt::format("0x{:08X}", Guid{0xABC}), "0x00000ABC");
    // A width without a 0 pads with spaces, because the X spec is handed to the number's own
    // formatter.
    EXPECT_EQ(fmt::format("[{:>6X}]", Guid{0xABC}), "[   ABC]");
}

TEST(CommonGuid, ComparesAndHashesByNumber) {
    EXPECT_EQ(Guid{7}, Guid{7});
    EXPECT_LT(Guid{1}, Guid{2});
    // The repeated Guid{1} collapses, so the set holds two entries.
    std::unordered_set<Guid> set{Guid{1}, Guid{1}, Guid{2}};
    EXPECT_EQ(set.size(), 2u);
}

}  // namespace
}  // namespace vornacle_common
