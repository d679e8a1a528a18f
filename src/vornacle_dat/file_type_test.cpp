/*
 * Tests DatFileType's classification of file ids against a table of expected types, and of all 256
 * portal prefixes, which may only map to themselves, to 0, or 0x07 to 0x06.
 */
#include "vornacle_dat/file_type.hpp"

#include <gtest/gtest.h>

namespace vornacle_dat::file_type {
namespace {

TEST(DatFileType, FromId) {
    const struct {
        std::uint32_t id;
        std::uint32_t type;
    } cases[] = {
        {0x0E000004, 0x0E}, {0x0E000007, 0x0E}, {0x0E00000E, 0x0E}, {0x0E000018, 0x0E},
        {0x07001234, 0x06}, {0x0100FFFE, 0xFF}, {0x0E00FFFF, 0xFE}, {0x0B000001, 0xFD},
        {0x0B000000, 0},    {0x4D4F544B, 0xFD}, {0xFFFF0001, 0xFE01}, {0xFFFF0002, 0xFD},
        {0x78000000, 0x78}, {0x00000000, 0},    {0x01000000, 0x01},   {0x42ABCDEF, 0x42},
    };
    for (const auto& c : cases) EXPECT_EQ(DatFileType::from_id(c.id), c.type) << std::hex << c.id;
}

TEST(DatFileType, PrefixTable) {
    // Exactly these prefixes classify as themselves; 0x07 folds into 0x06; all else is 0.
    int identities = 0;
    // An unsigned counter is needed because a uint8_t one would wrap at 255 and never end the
    // loop.
    for (unsigned p = 0; p < 256; ++p) {
        const auto t = DatFileType::classify_portal_prefix(static_cast<std::uint8_t>(p));
        if (t == p) ++identities;
        EXPECT_TRUE(t == p || t == 0 || (p == 0x07 && t == 0x06)) << std::hex << p;
    }
    // The sum is 42; 0x00 counts because it maps to 0, itself.
    EXPECT_EQ(identities, 6 + 3 + 13 + 8 + 5 + 2 + 3 + 1 + 1);  // the listed ranges, plus 0x00 -> 0
    // Spot checks of prefixes that must fall to 0.
    for (std::uint8_t p : {0x00, 0x0B, 0x0C, 0x1A, 0x1F, 0x28, 0x2F, 0x35, 0x37, 0x3A, 0x3F, 0x43, 0x77, 0x79, 0xFF}) {
        EXPECT_EQ(DatFileType::classify_portal_prefix(p), 0u) << std::hex << int{p};
    }
}

}  // namespace
}  // namespace vornacle_dat::file_type
