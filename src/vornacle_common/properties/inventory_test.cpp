/*
 * Checks how EquipMask prints named slots and the unnamed bit 31, and that `from` clears only bit
 * 31 of a raw slot word.
 */
#include "vornacle_common/properties/inventory.hpp"

#include <gtest/gtest.h>

namespace vornacle_common {
namespace {

TEST(CommonFlagSets, EquipMaskPrintsNamedSlotsThenBit31) {
    EXPECT_EQ(fmt::format("{}", EquipMask::HEAD_WEAR | EquipMask::SHIELD), "EquipMask(HEAD_WEAR | SHIELD)");
    EXPECT_EQ(EquipMask::from_bits(0x80000000).to_string(), "EquipMask(0x80000000)");
    EXPECT_EQ(EquipMask::from_bits(0x80000001).to_string(), "EquipMask(HEAD_WEAR | 0x80000000)");
    EXPECT_EQ(EquipMask{}.to_string(), "EquipMask(0x0)");
    EXPECT_EQ(EquipMask::from_bits(0x7FFFFFFF).bits(), 0x7FFFFFFFu);
}

TEST(CommonFlagSets, EquipMaskFromPseudoClearsOnlyBit31) {
    // 0x80200000 is bit 31 plus bit 21, SHIELD, so only SHIELD remains.
    EXPECT_EQ(EquipMask::from(PseudoEquipMask{0x80200000}), EquipMask(EquipMask::SHIELD));
    for (std::uint32_t bits : {0u, 0x2u, 0x3000000u, 0x7FFFFFFFu}) {
        EXPECT_EQ(EquipMask::from(PseudoEquipMask{bits}).bits(), bits);
    }
    EXPECT_EQ(EquipMask::from(PseudoEquipMask{0xFFFFFFFF}).bits(), 0x7FFFFFFFu);
}

}  // namespace
}  // namespace vornacle_common
