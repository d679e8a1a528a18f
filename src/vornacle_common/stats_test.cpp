/*
 * Checks the four stat enumerations against their tables: numbers outside a table or in its gaps
 * decode to nothing, every skill converts to its number and back, and each value prints its table
 * name.
 */
#include "vornacle_common/stats.hpp"

#include <gtest/gtest.h>

#include "vornacle_common/describe.hpp"

namespace vornacle_common {
namespace {

TEST(CommonStats, ConversionsKeepToTheTable) {
    EXPECT_EQ(from_repr<SkillType>(1), SkillType::Axe);
    EXPECT_EQ(from_repr<SkillType>(54), SkillType::Summoning);
    EXPECT_EQ(from_repr<SkillType>(0), std::nullopt);
    EXPECT_EQ(from_repr<SkillType>(55), std::nullopt);
    // Vitals are numbered 1, 3 and 5, so 0 and the even numbers between them decode to nothing.
    for (std::uint32_t raw : {0u, 2u, 4u, 6u}) EXPECT_EQ(from_repr<VitalType>(raw), std::nullopt) << raw;
    EXPECT_EQ(from_repr<VitalType>(3), VitalType::Stamina);
    EXPECT_EQ(from_repr<AttributeType>(7), std::nullopt);
    EXPECT_EQ(from_repr<SkillAdvancementClass>(0), SkillAdvancementClass::Inactive);
    EXPECT_EQ(from_repr<SkillAdvancementClass>(4), std::nullopt);
    // The largest u32 must also decode to nothing.
    EXPECT_EQ(from_repr<SkillType>(0xFFFFFFFF), std::nullopt);
}

TEST(CommonStats, EveryValueRoundTripsThroughItsNumber) {
    // The counts match the tables' entries: 54 skills, 6 attributes, 3 vitals and 4 advancement
    // classes.
    EXPECT_EQ(enum_values<SkillType>().size(), 54u);
    EXPECT_EQ(enum_values<AttributeType>().size(), 6u);
    EXPECT_EQ(enum_values<VitalType>().size(), 3u);
    EXPECT_EQ(enum_values<SkillAdvancementClass>().size(), 4u);
    for (SkillType skill : enum_values<SkillType>()) EXPECT_EQ(from_repr<SkillType>(to_repr(skill)), skill);
}

TEST(CommonStats, PrintsTheNameExactly) {
    EXPECT_EQ(to_string(AttributeType::SelfAttr), "SelfAttr");
    EXPECT_EQ(fmt::format("{}", SkillType::ArmsAndArmorRepair), "ArmsAndArmorRepair");
    EXPECT_EQ(fmt::format("{}", VitalType::Mana), "Mana");
    EXPECT_EQ(to_string(SkillAdvancementClass::Specialized), "Specialized");
    // Inside an optional, the debug form wraps the printed name as Some(...).
    EXPECT_EQ(debug_string(std::optional<SkillType>(SkillType::Run)), "Some(Run)");
}

}  // namespace
}  // namespace vornacle_common
