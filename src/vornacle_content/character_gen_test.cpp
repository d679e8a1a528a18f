/*
 * Tests the catalog lookups on a small hand-built catalog whose gaps are deliberate: heritage 1
 * lists area 2, which does not exist, and overrides skill 99, which has no definition.
 */
#include "vornacle_content/character_gen.hpp"

#include <gtest/gtest.h>

namespace vornacle_content {
namespace {

CharacterGenCatalog catalog() {
    CharacterGenCatalog c;
    // Each area's id equals its position, as starter_area requires.
    c.starter_areas = {{"North Gate", {}, 0}, {"East Harbor", {}, 1}};
    CharacterGenHeritageGroup highland;
    highland.name = "Highland";
    highland.primary_start_areas = {1, 2};
    highland.secondary_start_areas = {2};
    // Overrides map a skill id to {train_cost, specialize_cost}.
    highland.skill_cost_overrides = {{6, {2, 4}}, {99, {1, 1}}};
    c.heritage_groups.emplace(1, highland);
    CharacterGenHeritageGroup lowland;
    lowland.primary_start_areas = {0};
    c.heritage_groups.emplace(2, lowland);
    c.skills.emplace(6, CharacterGenSkillDefinition{"Melee Defense", 6, {10, 10}, true});
    c.skill_slot_count = 55;
    return c;
}

TEST(ContentCharacterGen, StarterAreaIsFoundOnlyAtItsOwnPosition) {
    auto c = catalog();
    ASSERT_NE(c.starter_area(1), nullptr);
    EXPECT_EQ(c.starter_area(1)->name, "East Harbor");
    EXPECT_EQ(c.starter_area(2), nullptr);
    // One area is stored at position 0 with id 5, so neither id finds it: 0 fails the id check and
    // 5 is out of range.
    c.starter_areas = {{"Misplaced", {}, 5}};
    EXPECT_EQ(c.starter_area(0), nullptr);
    EXPECT_EQ(c.starter_area(5), nullptr);
}

TEST(ContentCharacterGen, SkillCostsPreferTheHeritageOverride) {
    const auto c = catalog();
    EXPECT_EQ(c.skill_costs_for_heritage(1, 6), (CharacterGenSkillCosts{2, 4}));
    EXPECT_EQ(c.skill_costs_for_heritage(2, 6), (CharacterGenSkillCosts{10, 10}));
    EXPECT_EQ(c.skill_costs_for_heritage(77, 6), (CharacterGenSkillCosts{10, 10}));  // unknown heritage
    EXPECT_EQ(c.skill_costs_for_heritage(1, 99), std::nullopt);  // override without a skill definition
    ASSERT_NE(c.skill_definition(6), nullptr);
    EXPECT_TRUE(c.skill_definition(6)->raisable_at_creation);
    EXPECT_EQ(c.skill_definition(7), nullptr);
}

TEST(ContentCharacterGen, AllowedStartAreasJoinBothListsInOrder) {
    const auto c = catalog();
    // Area 2 appears twice, once from each list: duplicates are kept and no id is checked against
    // starter_areas.
    EXPECT_EQ(c.allowed_start_area_ids_for_heritage(1), (std::vector<std::uint32_t>{1, 2, 2}));
    EXPECT_EQ(c.allowed_start_area_ids_for_heritage(2), (std::vector<std::uint32_t>{0}));
    // 3 is not a heritage key, so the result is no list at all rather than an empty one.
    EXPECT_EQ(c.allowed_start_area_ids_for_heritage(3), std::nullopt);
    ASSERT_NE(c.heritage_group(1), nullptr);
    EXPECT_EQ(c.heritage_group(1)->name, "Highland");
    EXPECT_EQ(c.heritage_group(3), nullptr);
}

}  // namespace
}  // namespace vornacle_content
