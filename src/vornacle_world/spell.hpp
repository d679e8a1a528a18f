// The world's spell lookup, built from the game's spell table: every spell under its id,
// with its school bounded and its components in eight fixed slots.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "vornacle_dat/file_type/spell_table.hpp"

namespace vornacle_world {

struct SpellInfo {
    std::string name;
    std::string description;
    std::array<std::uint32_t, 8> components{};  // the first eight, 0 past the end of a shorter list
    std::uint32_t school = 0;                   // 0-5; a table value of 6 or more reads as 0
    std::uint32_t icon_id = 0;
    std::uint32_t category = 0;
    std::uint32_t bitfield = 0;
    std::uint32_t base_mana = 0;
    float base_range_constant = 0;
    float base_range_mod = 0;
    std::uint32_t power = 0;
    float spell_economy_mod = 0;
    std::uint32_t formula_version = 0;
    float component_loss = 0;
    std::uint32_t meta_spell_type = 0;
    std::uint32_t meta_spell_id = 0;
    vornacle_dat::file_type::SpellExtras extras;
    std::uint32_t caster_effect = 0;
    std::uint32_t target_effect = 0;
    std::uint32_t fizzle_effect = 0;
    double recovery_interval = 0;
    float recovery_amount = 0;
    std::uint32_t display_order = 0;
    std::uint32_t non_component_target_type = 0;
    std::uint32_t mana_mod = 0;

    static SpellInfo from(vornacle_dat::file_type::SpellBase base);
    friend bool operator==(const SpellInfo&, const SpellInfo&) = default;
};

class SpellCatalog {
public:
    SpellCatalog() = default;
    explicit SpellCatalog(vornacle_dat::file_type::SpellTable table);

    // The spell of `spell_id` with its high bit cleared.
    const SpellInfo* get(std::uint32_t spell_id) const;

    const std::unordered_map<std::uint32_t, SpellInfo>& spells() const { return spells_; }
    const std::unordered_map<std::uint32_t, vornacle_dat::file_type::SpellSet>& spell_sets() const {
        return spell_sets_;
    }
    bool empty() const { return spells_.empty(); }

private:
    std::unordered_map<std::uint32_t, SpellInfo> spells_;
    std::unordered_map<std::uint32_t, vornacle_dat::file_type::SpellSet> spell_sets_;
};

}  // namespace vornacle_world
