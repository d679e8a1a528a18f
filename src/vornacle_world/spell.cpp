/*
 * Converts each spell table record into a SpellInfo and serves lookups by id. from() takes the
 * record by value and moves its strings and extras out. It copies the scalar fields as they are
 * and bounds only the components and the school. The catalog converts every spell once at
 * construction, and it keeps the spell sets as the table gives them.
 */
#include "vornacle_world/spell.hpp"

#include <algorithm>
#include <utility>

namespace vornacle_world {

SpellInfo SpellInfo::from(vornacle_dat::file_type::SpellBase base) {
    SpellInfo info;
    info.name = std::move(base.name);
    info.description = std::move(base.description);
    // At most eight components are copied. A record with 10 keeps the first 8, and one with 3
    // fills slots 0-2 and leaves slots 3-7 at their zero start.
    const std::size_t n = std::min(base.raw_components.size(), info.components.size());
    std::copy_n(base.raw_components.begin(), n, info.components.begin());
    // Any school of 6 or more becomes 0.
    info.school = base.school < 6 ? base.school : 0;
    info.icon_id = base.icon_id;
    info.category = base.category;
    info.bitfield = base.bitfield;
    info.base_mana = base.base_mana;
    info.base_range_constant = base.base_range_constant;
    info.base_range_mod = base.base_range_mod;
    info.power = base.power;
    info.spell_economy_mod = base.spell_economy_mod;
    info.formula_version = base.formula_version;
    info.component_loss = base.component_loss;
    info.meta_spell_type = base.meta_spell_type;
    info.meta_spell_id = base.meta_spell_id;
    info.extras = std::move(base.extras);
    info.caster_effect = base.caster_effect;
    info.target_effect = base.target_effect;
    info.fizzle_effect = base.fizzle_effect;
    info.recovery_interval = base.recovery_interval;
    info.recovery_amount = base.recovery_amount;
    info.display_order = base.display_order;
    info.non_component_target_type = base.non_component_target_type;
    info.mana_mod = base.mana_mod;
    return info;
}

SpellCatalog::SpellCatalog(vornacle_dat::file_type::SpellTable table) : spell_sets_(std::move(table.spell_sets)) {
    spells_.reserve(table.spells.size());
    for (auto& [id, base] : table.spells) spells_.emplace(id, SpellInfo::from(std::move(base)));
}

const SpellInfo* SpellCatalog::get(std::uint32_t spell_id) const {
    // Clearing bit 31 makes 0x80000123 and 0x123 find the same entry. A missing id gives nullptr.
    auto it = spells_.find(spell_id & 0x7FFFFFFFu);
    return it == spells_.end() ? nullptr : &it->second;
}

}  // namespace vornacle_world
