/*
 * Checks the derived-stat formulas against hand-worked numbers. The cases cover rounding and
 * saturation, the attribute and vital floors, NaN enchantment values, the per-skill attribute
 * formulas, resistance caps with weaknesses and augmentations, vitae, and the word and bit mask
 * each character option maps to. The ench helper builds one enchantment for a single stat mod.
 * Tests that combine several enchantments give each a different category argument.
 */
#include "vornacle_world/player/stats_calc.hpp"

#include <gtest/gtest.h>

#include "vornacle_world/player/options.hpp"
#include "vornacle_world/player/skill_formulas.hpp"

namespace vornacle_world::stats_calc {
namespace {

using magic::mask::kAttributeBonus;

// The category doubles as the spell id, so enchantments built with different categories differ in
// both fields.
Enchantment ench(std::uint32_t type, std::uint32_t key, float value, std::uint16_t category = 1) {
    Enchantment e;
    e.spell_id = category;
    e.spell_category = category;
    e.stat_mod_type = type;
    e.stat_mod_key = key;
    e.stat_mod_value = value;
    return e;
}

TEST(WorldDerivedStats, RoundingIsHalfAwayFromZeroThenSaturating) {
    EXPECT_EQ(round_to_u32(22.5f), 23u);
    EXPECT_EQ(round_to_u32(22.49f), 22u);
    // Negative values and NaN saturate to 0, while 1e12 clamps to the u32 maximum.
    EXPECT_EQ(round_to_u32(-0.5f), 0u);
    EXPECT_EQ(round_to_u32(NAN), 0u);
    EXPECT_EQ(round_to_u32(1e12f), 0xFFFFFFFFu);
    EXPECT_EQ(saturating_add(0xFFFFFFF0u, 0x20u), 0xFFFFFFFFu);
}

TEST(WorldDerivedStats, AttributeCurrentHasAFloor) {
    const std::vector<Enchantment> minus20 = {ench(kAttributeBonus, 1, -20.0f)};
    // The same -20 bonus meets floor 1 at base 9 and floor 10 at base 10.
    EXPECT_EQ(attribute_current(9, minus20, 1), 1u);
    EXPECT_EQ(attribute_current(10, minus20, 1), 10u);
    EXPECT_EQ(attribute_current(100, minus20, 1), 80u);
    // The enchantment is keyed to attribute 1, so attribute 2 reads its unchanged base.
    EXPECT_EQ(attribute_current(100, minus20, 2), 100u);  // another attribute's enchantment
    // 9 - 20 = -11 with no floor, which saturates to 0.
    EXPECT_EQ(enchanted_attribute(9, minus20, 1), 0u);     // the stored value before a refresh has no floor
    const std::vector<Enchantment> both = {ench(magic::mask::kAttributeMultiplier, 1, 1.25f, 1),
                                           ench(kAttributeBonus, 1, 5.0f, 2)};
    // 100 × 1.25 + 5 = 130, with the multiplier applied before the bonus.
    EXPECT_EQ(attribute_current(100, both, 1), 130u);
}

TEST(WorldDerivedStats, AnEnchantmentThatIsNotANumberGivesTheFloor) {
    const std::vector<Enchantment> attribute = {ench(kAttributeBonus, 1, NAN)};
    // A NaN bonus yields the floor, which is 10 for base 50 and 1 for base 5.
    EXPECT_EQ(attribute_current(50, attribute, 1), 10u);
    EXPECT_EQ(attribute_current(5, attribute, 1), 1u);
    const std::vector<Enchantment> vital = {ench(magic::mask::kVitalMultiplier, 1, NAN)};
    // Unbuffed 150 is at least 5, so the floor is 5; unbuffed 4 gets 1.
    EXPECT_EQ(vital_buffed_maximum(1, 100, 50, vital), 5u);
    EXPECT_EQ(vital_buffed_maximum(1, 2, 2, vital), 1u);
    const std::vector<Enchantment> skill = {ench(magic::mask::kSkillBonus, 24, NAN)};
    // Skills floor at 0, so NaN gives 0 even though the unenchanted value would be 115.
    EXPECT_EQ(skill_value(24, 10, 5, {0, 0, 100, 0, 0, 0}, skill), 0u);
}

TEST(WorldDerivedStats, VitalContributionAndBuffedMaximum) {
    // 45 / 2 = 22.5 rounds to 23, and ids 5 and 7 both fall through to Self.
    EXPECT_EQ(vital_attribute_contribution(1, 45, 999), 23u);
    EXPECT_EQ(vital_attribute_contribution(3, 45, 999), 45u);
    EXPECT_EQ(vital_attribute_contribution(5, 45, 60), 60u);
    EXPECT_EQ(vital_attribute_contribution(7, 45, 60), 60u);

    const std::vector<Enchantment> drain = {ench(magic::mask::kVitalBonus, 1, -100.0f)};
    EXPECT_EQ(vital_buffed_maximum(1, 2, 2, drain), 1u);
    EXPECT_EQ(vital_buffed_maximum(1, 2, 3, drain), 5u);
    // 150 - 100 leaves 50, above the floor; the drain is keyed to vital 1, so vital 3 keeps 150.
    EXPECT_EQ(vital_buffed_maximum(1, 100, 50, drain), 50u);
    EXPECT_EQ(vital_buffed_maximum(3, 100, 50, drain), 150u);
    // An unbuffed sum of 0 is below 5, so it gets the floor of 1.
    EXPECT_EQ(vital_buffed_maximum(1, 0, 0, {}), 1u);
}

TEST(WorldDerivedStats, SkillValues) {
    //                          Str  End  Qui  Coo  Foc  Self
    const AttributeValues attrs = {60, 50, 100, 90, 70, 40};
    struct Case {
        std::uint32_t skill, ranks, init, expected;
    };
    // Each expectation is ranks + init + the rounded attribute part with no enchantments; the
    // fractional cases show rounding both up (15.71 to 16) and down (63.33 to 63, plus 2 gives
    // 65).
    const Case cases[] = {
        {24, 10, 5, 115},  // Run: Quickness / 1
        {1, 0, 0, 50},     // Axe: (60 + 90) / 3
        {2, 0, 0, 45},     // Bow: Coordination / 2
        {15, 0, 0, 16},    // Magic defense: (70 + 40) / 7 = 15.71
        {22, 0, 0, 80},    // Jump: (60 + 100) / 2
        {53, 0, 0, 25},    // Challenge: (60 + 40) / 4
        {14, 0, 0, 18},    // Arcane lore: (70 + 40) / 6 = 18.33
        {6, 1, 1, 65},     // Melee defense: (100 + 90) / 3 = 63.33
        {55, 3, 4, 7},     // no formula
    };
    for (const auto& c : cases) {
        EXPECT_EQ(skill_value(c.skill, c.ranks, c.init, attrs, std::nullopt), c.expected) << c.skill;
    }
    const std::vector<Enchantment> list = {ench(magic::mask::kSkillMultiplier, 24, 1.1f, 1),
                                           ench(magic::mask::kSkillBonus, 24, 10.0f, 2),
                                           ench(magic::mask::kSkillBonus, 6, -1000.0f, 3)};
    EXPECT_EQ(skill_value(24, 10, 5, attrs, list), 137u);  // 115 * 1.1 + 10 = 136.5
    // Melee defense's raw 65 under a -1000 bonus keyed to skill 6 hits the floor of 0.
    EXPECT_EQ(skill_value(6, 0, 0, attrs, list), 0u);
}

TEST(WorldDerivedStats, Resistances) {
    EXPECT_FLOAT_EQ(natural_resistance_cap(200), 1.0f);
    EXPECT_FLOAT_EQ(natural_resistance_cap(300), 1.0f - 100.0f / 300.0f * 0.5f);
    EXPECT_FLOAT_EQ(natural_resistance_cap(5000), 0.5f);

    const float cap = natural_resistance_cap(300);
    const auto protection = [](float v) { return std::vector<Enchantment>{ench(magic::mask::kResistance, 64, v)}; };
    // A 0.9 protection is weaker than the cap of about 0.833, so the cap wins; 0.5 is lower, so
    // 0.5 wins.
    EXPECT_FLOAT_EQ(resistance_multiplier(protection(0.9f), 64, cap, std::nullopt, 1.0f), cap);
    EXPECT_FLOAT_EQ(resistance_multiplier(protection(0.5f), 64, cap, std::nullopt, 1.0f), 0.5f);
    // The enchantment is keyed to 64, so property 65 sees no protection.
    EXPECT_FLOAT_EQ(resistance_multiplier(protection(0.5f), 65, 1.0f, std::nullopt, 1.0f), 1.0f);  // other type
    // With no enchantments, the natural cap alone sets the result.
    EXPECT_FLOAT_EQ(resistance_multiplier({}, 166, 0.5f, std::nullopt, 1.0f), 0.5f);              // nether

    // Weaknesses multiply in uncapped; augmentations take tenths off, at most all of it.
    const std::vector<Enchantment> mixed = {ench(magic::mask::kResistance, 64, 2.0f, 1),
                                            ench(magic::mask::kResistance, 64, 0.8f, 2),
                                            ench(magic::mask::kResistance, 64, 1.0f, 3)};
    // The 2.0 weakness is uncapped, the 1.0 entry is ignored, the 0.8 protection is under cap 1,
    // two augmentation points multiply by 0.8, and the base is 1.5.
    EXPECT_FLOAT_EQ(resistance_multiplier(mixed, 64, 1.0f, 2, 1.5f), 2.0f * 0.8f * 0.8f * 1.5f);
    // Fifteen points would remove 1.5 tenths-worth, which clamps to all of it and gives 0; a
    // negative count of -3 changes nothing.
    EXPECT_FLOAT_EQ(resistance_multiplier({}, 64, 1.0f, 15, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(resistance_multiplier({}, 64, 1.0f, -3, 1.0f), 1.0f);
}

TEST(WorldDerivedStats, VitaeIsTheProductOverAnyKey) {
    EXPECT_FLOAT_EQ(vitae_multiplier({}), 1.0f);
    // A vitae enchantment keyed to 9 still counts, because vitae match any key.
    EXPECT_FLOAT_EQ(vitae_multiplier(std::vector{ench(magic::mask::kVitae, 9, 0.9f)}), 0.9f);
}

TEST(WorldPlayerOptions, MasksNameTheirWord) {
    using vornacle_common::CharacterOption;
    // Each expectation pins an option to its word and bit mask; the default entry's mask sets
    // several bits at once.
    EXPECT_EQ(character_option_mask(CharacterOption::AlwaysDaylightOutdoors),
              (CharacterOptionMask{OptionWord::Options2, 0x1}));
    EXPECT_EQ(character_option_mask(CharacterOption::RunAsDefaultMovement),
              (CharacterOptionMask{OptionWord::Options1, 0x400}));
    EXPECT_EQ(character_option_mask(CharacterOption::UseCraftingChanceOfSuccessDialog),
              (CharacterOptionMask{OptionWord::Options1, 0x80000000}));
    EXPECT_EQ(character_option_mask(CharacterOption::CharacterOptions2Default),
              (CharacterOptionMask{OptionWord::Options2, 0x948700}));
}

}  // namespace
}  // namespace vornacle_world::stats_calc
