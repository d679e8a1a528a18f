#include "vornacle_common/properties/combat.hpp"

#include <gtest/gtest.h>

namespace vornacle_common {
namespace {

// Multi-bit names come after their parts in the table, so they never print.
TEST(CommonFlagSets, DamageTypePrintsSingleKindsNotGroups) {
    EXPECT_EQ(DamageType(DamageType::PHYSICAL).to_string(), "DamageType(SLASH | PIERCE | BLUDGEON)");
    EXPECT_EQ(DamageType(DamageType::ELEMENTAL).to_string(), "DamageType(COLD | FIRE | ACID | ELECTRIC)");
    EXPECT_EQ(DamageType(DamageType::BASE).to_string(), "DamageType(BASE)");
    EXPECT_EQ(DamageType{}.to_string(), "DamageType(0x0)");
    EXPECT_EQ(DamageType::from_bits(0x800u | 0x1u).to_string(), "DamageType(SLASH | 0x800)");
    EXPECT_TRUE(DamageType(DamageType::PHYSICAL).contains(DamageType::PIERCE));
}

}  // namespace
}  // namespace vornacle_common
