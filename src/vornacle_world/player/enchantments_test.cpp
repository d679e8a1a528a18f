/*
 * Tests choosing one enchantment per spell category, combining the winners, applying armor
 * enchantments and the list edits. ench builds a skill-multiplier enchantment on key 24 by
 * default, and with_set and started adjust the tie-breaking fields. winners reduces
 * get_top_enchantments to spell ids, so each case compares a plain list.
 */
#include "vornacle_world/player/enchantments.hpp"

#include <gtest/gtest.h>

namespace vornacle_world::magic {
namespace {

constexpr std::uint32_t kSkillMul = mask::kSkillMultiplier;

Enchantment ench(std::uint16_t spell, std::uint16_t category, std::uint32_t power, float value,
                 std::uint32_t type = kSkillMul, std::uint32_t key = 24) {
    Enchantment e;
    e.spell_id = spell;
    e.spell_category = category;
    e.power_level = power;
    e.stat_mod_value = value;
    e.stat_mod_type = type;
    e.stat_mod_key = key;
    return e;
}

Enchantment with_set(Enchantment e, std::uint32_t set) {
    // Both the flag and the optional are set, though displaces reads only the optional.
    e.has_spell_set_id = 1;
    e.spell_set_id = set;
    return e;
}

Enchantment started(Enchantment e, double start) {
    e.start_time = start;
    return e;
}

// By default the filter takes skill multipliers on key 24 and compares the key.
std::vector<std::uint16_t> winners(const std::vector<Enchantment>& list, std::uint32_t m = kSkillMul,
                                   std::uint32_t key = 24, bool any_key = false) {
    std::vector<std::uint16_t> spells;
    for (const auto* e : get_top_enchantments(list, m, key, any_key)) spells.push_back(e->spell_id);
    return spells;
}

TEST(WorldEnchantments, OneWinnerPerCategory) {
    struct Case {
        const char* what;
        std::vector<Enchantment> list;
        std::vector<std::uint16_t> expected;
    };
    // Every case has fewer than 16 categories, so the inline one-pass path runs, and each case is
    // named for the rule it checks.
    const Case cases[] = {
        {"higher power wins, first", {ench(1, 7, 7, 1.2f), ench(2, 7, 5, 1.1f)}, {1}},
        {"higher power wins, second", {ench(1, 7, 5, 1.1f), ench(2, 7, 7, 1.2f)}, {2}},
        {"equal power: the one with a set", {with_set(ench(1, 7, 5, 1.1f), 9), ench(2, 7, 5, 1.2f)}, {1}},
        {"equal power: a later one with a set", {ench(1, 7, 5, 1.1f), with_set(ench(2, 7, 5, 1.2f), 9)}, {2}},
        {"both with sets: higher spell id", {with_set(ench(9, 7, 5, 1.1f), 1), with_set(ench(3, 7, 5, 1.2f), 1)}, {9}},
        {"neither with a set: later start",
         {started(ench(1, 7, 5, 1.1f), 10.0), started(ench(2, 7, 5, 1.2f), 20.0)},
         {2}},
        {"full tie keeps the earlier", {started(ench(1, 7, 5, 1.1f), 10.0), started(ench(2, 7, 5, 1.2f), 10.0)}, {1}},
        {"categories ascending, not arrival order",
         {ench(1, 30, 5, 1.1f), ench(2, 4, 5, 1.2f), ench(3, 30, 9, 1.3f), ench(4, 0, 1, 1.4f)},
         {4, 2, 3}},
        {"other key ignored", {ench(1, 7, 5, 1.1f, kSkillMul, 23)}, {}},
        {"missing multiplicative bit ignored", {ench(1, 7, 5, 1.1f, kind::kSkill | kind::kAdditive)}, {}},
        {"extra bits still match", {ench(1, 7, 5, 1.1f, kSkillMul | kind::kBeneficial)}, {1}},
        {"highest category", {ench(1, 0xFFFF, 5, 1.1f), ench(2, 0xFFFE, 5, 1.1f)}, {2, 1}},
    };
    // In the ordering case, category 30 holds spells 1 and 3, and 3 wins on power 9, so categories
    // 0, 4 and 30 give 4, 2, 3. The last case shows that 0xFFFF still sorts after 0xFFFE.
    for (const auto& c : cases) EXPECT_EQ(winners(c.list), c.expected) << c.what;

    // Any key: the key is not compared.
    EXPECT_EQ(winners({ench(1, 7, 5, 1.1f, kSkillMul, 23)}, kSkillMul, 24, true), std::vector<std::uint16_t>{1});
}

TEST(WorldEnchantments, ManyCategoriesStillOnePerCategoryInOrder) {
    std::vector<Enchantment> list;
    // Twenty categories exceed the 16 inline slots, so selection falls back to one rescan per
    // category. Arrival runs from 20 down, which checks that the output is still ascending.
    for (std::uint16_t c = 20; c >= 1; --c) list.push_back(ench(c, c, 5, 1.1f));
    // Power 6 beats the 5 of spell 5, the first entry in that category.
    list.push_back(ench(99, 5, 6, 1.2f));  // displaces category 5's first entry
    std::vector<std::uint16_t> expected;
    for (std::uint16_t c = 1; c <= 20; ++c) expected.push_back(c == 5 ? 99 : c);
    EXPECT_EQ(winners(list), expected);
}

TEST(WorldEnchantments, ProductCombinesWinnersOnly) {
    const std::vector<Enchantment> list = {ench(1, 7, 5, 1.5f), ench(2, 7, 9, 2.0f), ench(3, 8, 1, 3.0f)};
    // Category 7's winner is spell 2 (power 9, value 2.0) and category 8 gives 3.0, so the product
    // is 6.0, and spell 1's 1.5 is not counted.
    EXPECT_FLOAT_EQ(top_enchantment_product(list, {kSkillMul, 24, false}), 6.0f);
    EXPECT_FLOAT_EQ(top_enchantment_product({}, {kSkillMul, 24, false}), 1.0f);
    EXPECT_FLOAT_EQ(top_enchantment_sum({}, {mask::kSkillBonus, 24, false}), 0.0f);
}

TEST(WorldEnchantments, EnchantedArmor) {
    const std::vector<Enchantment> list = {
        ench(1, 1, 5, 1.5f, mask::kArmorMultiplier, 0),
        ench(2, 2, 5, 20.0f, mask::kArmorBonus, 77),  // any key
    };
    // 1.5 * 100 + 20 = 170, and the bonus counts even though its key is 77.
    EXPECT_EQ(get_enchanted_armor(100, list), 170);
    EXPECT_EQ(get_enchanted_armor(100, {}), 100);
    // Half away from zero, both signs.
    EXPECT_EQ(get_enchanted_armor(5, std::vector{ench(1, 1, 5, 0.5f, mask::kArmorMultiplier, 0)}), 3);
    EXPECT_EQ(get_enchanted_armor(-5, std::vector{ench(1, 1, 5, 0.5f, mask::kArmorMultiplier, 0)}), -3);
    // Four times the int32 maximum lies outside the range and saturates to 0x7FFFFFFF.
    EXPECT_EQ(get_enchanted_armor(0x7FFFFFFF, std::vector{ench(1, 1, 5, 4.0f, mask::kArmorMultiplier, 0)}), 0x7FFFFFFF);
    // A NaN multiplier makes the whole expression NaN, which the cast turns into 0.
    EXPECT_EQ(get_enchanted_armor(1, std::vector{ench(1, 1, 5, NAN, mask::kArmorMultiplier, 0)}), 0);
}

TEST(WorldEnchantments, ListOperationsKeepArrivalOrder) {
    auto a = ench(1, 1, 1, 1.0f);
    auto b = ench(2, 1, 1, 1.0f);
    auto c = ench(3, 1, 1, 1.0f);
    std::vector<Enchantment> list = {a, b, c};

    auto b2 = b;
    b2.power_level = 99;
    // The same spell and layer replace the entry in place at index 1 instead of moving it to the
    // end.
    upsert_enchantment(list, b2);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].power_level, 99u);

    auto b_layer2 = b;
    b_layer2.layer = 2;
    // The same spell at layer 2 counts as a new entry and is appended.
    upsert_enchantment(list, b_layer2);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[3].layer, 2);

    // Only spell 2's layer 0 entry goes, and its layer 2 copy stays.
    remove_enchantment(list, 2, 0);
    EXPECT_EQ(list, (std::vector<Enchantment>{a, c, b_layer2}));
    // Removing a pair that is not present leaves the list as it was.
    remove_enchantment(list, 42, 0);
    EXPECT_EQ(list.size(), 3u);
}

TEST(WorldEnchantments, PurgeKeepsVitaeAndOnBadOnlyBeneficial) {
    const auto vitae = ench(1, 1, 1, 0.95f, mask::kVitae, 0);
    const auto good = ench(2, 2, 1, 1.1f, kSkillMul | kind::kBeneficial);
    const auto bad = ench(3, 3, 1, 0.9f, kSkillMul);
    std::vector<Enchantment> list = {bad, good, vitae};
    // bad_only keeps good through its beneficial bit and keeps vitae, while bad has neither bit
    // and is removed.
    purge_enchantments(list, true);
    EXPECT_EQ(list, (std::vector<Enchantment>{good, vitae}));
    // A full purge keeps only the vitae entry.
    purge_enchantments(list, false);
    EXPECT_EQ(list, (std::vector<Enchantment>{vitae}));
}

}  // namespace
}  // namespace vornacle_world::magic
