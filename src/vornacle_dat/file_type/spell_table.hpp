// The game's spell table ("eor/portal" 0x0E00000E): every spell by spell id and every spell
// set by set id, as plain records.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "vornacle_common/binary_reader.hpp"

namespace vornacle_dat::file_type {

// The extra fields of a spell, chosen by its `meta_spell_type`.
struct SpellExtras {
    struct Enchantment {  // meta_spell_type 1 or 12
        double duration = 0;
        float degrade_modifier = 0;
        float degrade_limit = 0;
        friend bool operator==(const Enchantment&, const Enchantment&) = default;
    };
    struct PortalSummon {  // meta_spell_type 7
        double portal_lifetime = 0;
        friend bool operator==(const PortalSummon&, const PortalSummon&) = default;
    };
    struct None {
        friend bool operator==(const None&, const None&) = default;
    };

    std::variant<Enchantment, PortalSummon, None> value{None{}};

    friend bool operator==(const SpellExtras&, const SpellExtras&) = default;
};

struct SpellBase {
    std::string name;
    std::string description;
    std::uint32_t school = 0;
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
    SpellExtras extras;
    std::vector<std::uint32_t> raw_components;  // always 8 entries
    std::uint32_t caster_effect = 0;
    std::uint32_t target_effect = 0;
    std::uint32_t fizzle_effect = 0;
    double recovery_interval = 0;
    float recovery_amount = 0;
    std::uint32_t display_order = 0;
    std::uint32_t non_component_target_type = 0;
    std::uint32_t mana_mod = 0;

    friend bool operator==(const SpellBase&, const SpellBase&) = default;
};

struct SpellSetTiers {
    std::int32_t spell_count = 0;
    std::vector<std::uint32_t> spells;  // spell ids, `spell_count` entries

    friend bool operator==(const SpellSetTiers&, const SpellSetTiers&) = default;
};

struct SpellSet {
    std::unordered_map<std::uint32_t, SpellSetTiers> tiers;

    friend bool operator==(const SpellSet&, const SpellSet&) = default;
};

// A default-constructed table is the empty table under its own file id.
struct SpellTable {
    static constexpr std::string_view kNamespace = "eor/portal";
    static constexpr std::uint32_t kFileId = 0x0E00000E;

    std::uint32_t id = kFileId;
    std::unordered_map<std::uint32_t, SpellBase> spells;
    std::unordered_map<std::uint32_t, SpellSet> spell_sets;

    static vornacle_common::BinResult<SpellTable> read(vornacle_common::BinaryReader& r);

    friend bool operator==(const SpellTable&, const SpellTable&) = default;
};

}  // namespace vornacle_dat::file_type
