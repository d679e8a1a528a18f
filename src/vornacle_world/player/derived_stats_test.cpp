/*
 * Checks the player's derived stats: the refresh with enchantments, including the floors against
 * NaN values; change-only reporting; and the armor and resistances read from the player entity's
 * properties. Each test starts from a synthetic world whose player guid has a matching entity, and
 * builds enchantments with `ench`.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "vornacle_world/testing/shared.hpp"

#include "vornacle_world/player/enchantments.hpp"
#include "vornacle_world/world_state.hpp"

namespace vornacle_world {
namespace {

using vornacle_world::testing::kPlayer;

// Uses the category as the spell id too. The tests give each list entry its own category, 1 and 2.
vornacle_protocol::Enchantment ench(std::uint32_t type, std::uint32_t key, float value, std::uint16_t category) {
    vornacle_protocol::Enchantment e;
    e.spell_id = category;
    e.spell_category = category;
    e.stat_mod_type = type;
    e.stat_mod_key = key;
    e.stat_mod_value = value;
    return e;
}

// The player entity must exist, because the armor and resistance readers go through the player's
// entity properties.
WorldState world_with_player() {
    auto world = WorldState::synthetic();
    world.player.guid = kPlayer;
    Entity entity;
    entity.guid = kPlayer;
    world.add_entity(std::move(entity));
    return world;
}

// Traced: Endurance 100 × 0.5 = 50. The Health base maximum of 50 uses unbuffed Endurance 100, and
// the buffed maximum of 25 uses 50. The current of 50 is cut to 25. The skill's 7 bonus rests on
// Quickness and Coordination floored to 1.
TEST(WorldDerivedStats, RefreshAppliesEnchantmentsAndLowersTheCurrentVital) {
    auto world = world_with_player();
    auto& p = world.player;
    WorldEvents events;
    p.update_attribute(2, 0, 100, 0, world.xp_table->attribute_xp_list, events);  // Endurance 100
    p.update_vital(*world.xp_table, 1, 0, 0, 50, 0, events);                       // Health 0 + 50, current 50
    p.update_skill(*world.xp_table, *world.skill_table, 6, 0, 2, 0, 0, events);   // Melee defense
    p.enchantments = {ench(magic::mask::kAttributeMultiplier, 2, 0.5f, 1),
                      ench(magic::mask::kSkillBonus, 6, 7.0f, 2)};
    p.refresh_cached_derived_stat_inputs();
    EXPECT_EQ(p.attributes.at(2).current, 50u);
    EXPECT_EQ(p.vitals.at(1).base_maximum, 50u);
    EXPECT_EQ(p.vitals.at(1).buffed_maximum, 25u);
    EXPECT_EQ(p.vitals.at(1).current, 25u);
    // No Quickness or Coordination records: 0 unbuffed, the floor of 1 each when buffed.
    EXPECT_EQ(p.skills.at(6).base, 0u);
    EXPECT_EQ(p.skills.at(6).current, 8u);
}

// A NaN bonus does not spread into the results. Endurance settles at its floor of 10, the Health
// maximum at 5, and the current of 50 is cut to 5.
TEST(WorldDerivedStats, RefreshKeepsTheFloorsAgainstAnEnchantmentThatIsNotANumber) {
    auto world = world_with_player();
    auto& p = world.player;
    WorldEvents events;
    p.update_attribute(2, 0, 50, 0, world.xp_table->attribute_xp_list, events);  // Endurance 50
    p.update_vital(*world.xp_table, 1, 0, 0, 50, 0, events);                      // Health 0 + 25, current 50
    p.enchantments = {ench(magic::mask::kAttributeBonus, 2, NAN, 1), ench(magic::mask::kVitalBonus, 1, NAN, 2)};
    p.refresh_cached_derived_stat_inputs();
    EXPECT_EQ(p.attributes.at(2).current, 10u);
    EXPECT_EQ(p.vitals.at(1).buffed_maximum, 5u);  // half of Endurance's floor of 10
    EXPECT_EQ(p.vitals.at(1).current, 5u);
}

TEST(WorldDerivedStats, ReportedOnlyWhenChanged) {
    auto world = world_with_player();
    WorldEvents events;
    // The first call reports; the second finds the same stats and adds nothing.
    world.emit_player_derived_stats(events);
    world.emit_player_derived_stats(events);
    ASSERT_EQ(events.size(), 1u);
    const auto& stats = *std::get<WorldEvent::PlayerDerivedStatsUpdated>(events[0].value).stats;
    EXPECT_FLOAT_EQ(stats.resistances.slash, 1.0f);
    // With no resist property, base 1.0 meets nether's fixed 0.5 cap.
    EXPECT_FLOAT_EQ(stats.resistances.nether, 0.5f);
    EXPECT_FLOAT_EQ(stats.vitae_multiplier, 1.0f);

    // A vitae enchantment changes the multiplier, so the next call reports again.
    world.player.enchantments = {ench(magic::mask::kVitae, 0, 0.9f, 1)};
    world.emit_player_derived_stats(events);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_FLOAT_EQ(std::get<WorldEvent::PlayerDerivedStatsUpdated>(events[1].value).stats->vitae_multiplier, 0.9f);
}

// Armor -1000 is held at -400. Fire augmentation 2 scales 0.75 by 0.8, and cold, with no
// properties, stays 1.0.
TEST(WorldDerivedStats, ArmorAndResistancesReadThePlayersProperties) {
    auto world = world_with_player();
    auto& props = world.entities.get_mut(kPlayer)->properties;
    props.ints.insert_or_assign(vornacle_common::PropertyInt::ArmorLevel, -1000);
    props.floats.insert_or_assign(vornacle_common::PropertyFloat::ResistFire, 0.75);
    props.ints.insert_or_assign(vornacle_common::PropertyInt::AugmentationResistanceFire, 2);
    EXPECT_EQ(world.player_armor(), -400);
    const Resistances r = world.player_resistances();
    EXPECT_FLOAT_EQ(r.fire, 0.8f * 0.75f);
    EXPECT_FLOAT_EQ(r.cold, 1.0f);
}

}  // namespace
}  // namespace vornacle_world
