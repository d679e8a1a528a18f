// The player's derived stats: attribute, vital and skill values with enchantments, the
// refresh of every cached value, resistances, armor, and the report of what changed.
#include <algorithm>

#include "vornacle_world/player/state.hpp"
#include "vornacle_world/player/stats_calc.hpp"
#include "vornacle_world/world_state.hpp"

namespace vornacle_world {
namespace {

// Attribute ids as used by PlayerState's maps and `attribute_values`.
constexpr std::uint32_t kStrength = 1;
constexpr std::uint32_t kEndurance = 2;
constexpr std::uint32_t kSelf = 6;
// Health, Stamina and Mana, the vital ids that `vital_for_message_number` produces.
constexpr std::array<std::uint32_t, 3> kVitals = {1, 3, 5};

}  // namespace

std::uint32_t PlayerState::attribute_base(std::uint32_t attribute) const {
    const auto it = attributes.find(attribute);
    // An attribute with no record counts as 0.
    return it == attributes.end() ? 0 : it->second.base;
}

std::uint32_t PlayerState::get_attribute_current(std::uint32_t attribute) const {
    return stats_calc::attribute_current(attribute_base(attribute), enchantments, attribute);
}

// Endurance and Self feed the contribution. An absent attribute record counts as 0 even when
// buffed, so no enchantment floor applies to it, unlike in `attribute_values`.
std::uint32_t PlayerState::calculate_vital_attribute_contribution(std::uint32_t vital, bool buffed) const {
    const auto value = [&](std::uint32_t attribute) -> std::uint32_t {
        if (!attributes.contains(attribute)) return 0;
        return buffed ? get_attribute_current(attribute) : attribute_base(attribute);
    };
    return stats_calc::vital_attribute_contribution(vital, value(kEndurance), value(kSelf));
}

std::uint32_t PlayerState::calculate_vital_current(std::uint32_t vital) const {
    const auto it = vital_bases.find(vital);
    // A vital with no base record starts from 0 ranks and start, before the buffed attribute
    // contribution and the vital enchantments are added.
    const std::uint32_t ranks_and_start =
        it == vital_bases.end() ? 0 : stats_calc::saturating_add(it->second.ranks, it->second.start);
    return stats_calc::vital_buffed_maximum(vital, ranks_and_start, calculate_vital_attribute_contribution(vital, true),
                                            enchantments);
}

stats_calc::AttributeValues PlayerState::attribute_values(bool with_enchantments) const {
    stats_calc::AttributeValues values{};
    // Slot a-1 holds attribute a for every id from 1 to the array size. Absent attributes go
    // through the same readers, so enchanted values can still reach their floor, as the tests show
    // with 1.
    for (std::uint32_t a = 1; a <= values.size(); ++a) {
        values[a - 1] = with_enchantments ? get_attribute_current(a) : attribute_base(a);
    }
    return values;
}

std::uint32_t PlayerState::derive_skill_value(std::uint32_t skill, std::uint32_t ranks, std::uint32_t init,
                                              bool with_enchantments) const {
    const auto values = attribute_values(with_enchantments);
    if (!with_enchantments) return stats_calc::skill_value(skill, ranks, init, values, std::nullopt);
    return stats_calc::skill_value(skill, ranks, init, values, std::span<const Enchantment>(enchantments));
}

// Recomputes every cached value from the stored bases and the current enchantment list. It is run
// before any snapshot is reported.
void PlayerState::refresh_cached_derived_stat_inputs() {
    for (auto& [id, record] : attributes) record.current = get_attribute_current(id);
    for (const std::uint32_t vital : kVitals) {
        const auto it = vitals.find(vital);
        // Only vitals that already have a record are refreshed; a base with no record is skipped.
        if (it == vitals.end()) continue;
        VitalRecord& record = it->second;
        const auto base = vital_bases.find(vital);
        const std::uint32_t ranks_and_start =
            base == vital_bases.end() ? 0 : stats_calc::saturating_add(base->second.ranks, base->second.start);
        record.base_maximum =
            stats_calc::saturating_add(ranks_and_start, calculate_vital_attribute_contribution(vital, false));
        record.buffed_maximum = calculate_vital_current(vital);
        // Lowers the current vital to the new buffed maximum, compared as signed 32-bit values.
        // Example: Endurance 100 halved by an enchantment gives a Health maximum of 25, so a
        // current of 50 becomes 25.
        if (static_cast<std::int32_t>(record.current) > static_cast<std::int32_t>(record.buffed_maximum)) {
            record.current = record.buffed_maximum;
        }
    }
    // The attributes once for every skill, not once per skill.
    const auto base_attributes = attribute_values(false);
    const auto current_attributes = attribute_values(true);
    for (auto& [id, record] : skills) {
        const auto base = skill_bases.find(id);
        // A skill with no base record is valued from zero ranks and start.
        const StatBase inputs = base == skill_bases.end() ? StatBase{} : base->second;
        record.base = stats_calc::skill_value(id, inputs.ranks, inputs.start, base_attributes, std::nullopt);
        record.current = stats_calc::skill_value(id, inputs.ranks, inputs.start, current_attributes,
                                                 std::span<const Enchantment>(enchantments));
    }
}

// Each damage type pairs its Resistances field with a float property id for the resist and an int
// property id for the augmentation.
Resistances WorldState::player_resistances() const {
    struct DamageType {
        float Resistances::*field;
        std::uint32_t resist_property;   // PropertyFloat
        std::uint32_t augmentation_key;  // PropertyInt
    };
    static constexpr std::array<DamageType, 8> kTypes = {{
        {&Resistances::slash, 64, 240},
        {&Resistances::pierce, 65, 241},
        {&Resistances::bludgeon, 66, 242},
        {&Resistances::fire, 67, 244},
        {&Resistances::cold, 68, 245},
        {&Resistances::acid, 69, 243},
        {&Resistances::electric, 70, 246},
        {&Resistances::nether, 166, 327},
    }};
    // The physical cap comes from unbuffed Strength plus Endurance, added without overflow.
    const float physical_cap = stats_calc::natural_resistance_cap(
        stats_calc::saturating_add(player.attribute_base(kStrength), player.attribute_base(kEndurance)));

    Resistances out;
    for (const auto& type : kTypes) {
        // Nether ignores the attributes and always caps at 0.5.
        const float cap = type.field == &Resistances::nether ? 0.5f : physical_cap;
        // A missing resist property reads as 1.0. Example: fire 0.75 with augmentation 2 yields
        // 0.8 × 0.75.
        const float base = static_cast<float>(player_float_property(type.resist_property).value_or(1.0));
        out.*type.field = stats_calc::resistance_multiplier(player.enchantments, type.resist_property, cap,
                                                            player_int_property(type.augmentation_key), base);
    }
    return out;
}

std::int32_t WorldState::player_armor() const {
    constexpr std::uint32_t kArmorLevel = 28;
    // A missing armor level reads as 0, and the enchanted result never goes below -400; a level of
    // -1000 reports -400.
    return std::max(magic::get_enchanted_armor(player_int_property(kArmorLevel).value_or(0), player.enchantments),
                    std::int32_t{-400});
}

void WorldState::emit_player_derived_stats(WorldEvents& events) {
    // Refreshes first, so the snapshots carry values derived from the current enchantments.
    player.refresh_cached_derived_stat_inputs();
    DerivedStatsData stats{player.attribute_snapshot(),
                           player.vital_snapshot(),
                           player.skill_snapshot(),
                           player_resistances(),
                           player_armor(),
                           stats_calc::vitae_multiplier(player.enchantments)};
    // Identical stats are not reported again. The stored copy is replaced only when something
    // changed.
    if (player.last_sent_stats == stats) return;
    player.last_sent_stats = stats;
    events.push_back({WorldEvent::PlayerDerivedStatsUpdated{std::move(stats)}});
}

}  // namespace vornacle_world
