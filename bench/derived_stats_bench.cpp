// Derived stats: refreshing every attribute, vital and skill of a fully described player
// against 40 enchantments, and one top-enchantment product beside a plain pass over the
// same list.
#include <benchmark/benchmark.h>

#include "vornacle_world/player/enchantments.hpp"
#include "vornacle_world/world_state.hpp"

namespace {

using vornacle_protocol::Enchantment;
using namespace vornacle_world;

// Forty entries: even i are skill multipliers and odd i attribute bonuses, keys cycle 1 to 6, and
// categories repeat every 20. For example, i = 2 gives key 3 and value 1.02. The skill multipliers
// with key 3 are i = 2, 8, …, 38, seven in all.
std::vector<Enchantment> enchantments() {
    std::vector<Enchantment> list;
    for (std::uint16_t i = 0; i < 40; ++i) {
        Enchantment e;
        e.spell_id = static_cast<std::uint16_t>(1000 + i);
        e.spell_category = static_cast<std::uint16_t>(i % 20);
        e.power_level = i;
        e.stat_mod_type = i % 2 == 0 ? magic::mask::kSkillMultiplier : magic::mask::kAttributeBonus;
        e.stat_mod_key = 1u + i % 6;
        e.stat_mod_value = 1.0f + static_cast<float>(i) / 100.0f;
        list.push_back(e);
    }
    return list;
}

// Sets six attributes, vitals 1, 3 and 5, and skills 1 to 54 through the player's update calls,
// then attaches the enchantments last; the events those calls record are discarded.
WorldState described_world() {
    auto world = WorldState::synthetic();
    world.player.guid = Guid{0x50000001};
    WorldEvents events;
    for (std::uint32_t a = 1; a <= 6; ++a) {
        world.player.update_attribute(a, 50, 60, 0, world.xp_table->attribute_xp_list, events);
    }
    for (std::uint32_t v : {1u, 3u, 5u}) world.player.update_vital(*world.xp_table, v, 10, 0, 100, 0, events);
    for (std::uint32_t s = 1; s <= 54; ++s) {
        world.player.update_skill(*world.xp_table, *world.skill_table, s, 20, 2, 10, 0, events);
    }
    world.player.enchantments = enchantments();
    return world;
}

// Repeats the refresh on a world that never changes, so each pass does the same work.
void BM_RefreshDerivedStats(benchmark::State& state) {
    auto world = described_world();
    for (auto _ : state) {
        world.player.refresh_cached_derived_stat_inputs();
        benchmark::DoNotOptimize(world.player.skills);
    }
}
BENCHMARK(BM_RefreshDerivedStats);

void BM_EmitDerivedStatsUnchanged(benchmark::State& state) {
    auto world = described_world();
    WorldEvents events;
    // This first emission runs outside the timed loop, so every timed call follows an earlier
    // emission of the same stats.
    world.emit_player_derived_stats(events);
    for (auto _ : state) {
        world.emit_player_derived_stats(events);
        benchmark::DoNotOptimize(events);
    }
}
BENCHMARK(BM_EmitDerivedStatsUnchanged);

void BM_TopEnchantmentProduct(benchmark::State& state) {
    const auto list = enchantments();
    for (auto _ : state) {
        // Uses the same filter as the baseline below, so the two differ only in how matching
        // entries are combined.
        benchmark::DoNotOptimize(magic::top_enchantment_product(list, {magic::mask::kSkillMultiplier, 3, false}));
    }
}
BENCHMARK(BM_TopEnchantmentProduct);

// Baseline: one pass over the same list multiplying every matching value, no selection.
void BM_BaselineMatchingProduct(benchmark::State& state) {
    const auto list = enchantments();
    const magic::EnchantmentFilter filter{magic::mask::kSkillMultiplier, 3, false};
    for (auto _ : state) {
        float product = 1.0f;
        for (const auto& e : list) {
            // Multiplies every entry that matches, without choosing among them.
            if (filter.matches(e)) product *= e.stat_mod_value;
        }
        benchmark::DoNotOptimize(product);
    }
}
BENCHMARK(BM_BaselineMatchingProduct);

}  // namespace
