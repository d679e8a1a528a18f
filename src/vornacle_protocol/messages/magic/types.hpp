// Enchantments and spell pairs: the active-spell records that the magic events
// and the player description carry.
//
// An enchantment is 60 bytes on the wire, 64 when it names a spell set. The
// reader looks only at `has_spell_set_id`, the writer only at whether
// `spell_set_id` is present: build the two together or the bytes won't read back.
#pragma once

#include <cstdint>
#include <optional>

#include "vornacle_common/describe.hpp"
#include "vornacle_protocol/codec.hpp"

namespace vornacle_protocol {

struct Enchantment {
    std::uint16_t spell_id = 0;
    std::uint16_t layer = 0;
    std::uint16_t spell_category = 0;
    std::uint16_t has_spell_set_id = 0;
    std::uint32_t power_level = 0;
    double start_time = 0;
    double duration = 0;
    Guid caster_guid{};
    float degrade_modifier = 0;
    float degrade_limit = 0;
    double last_time_degraded = 0;
    std::uint32_t stat_mod_type = 0;
    std::uint32_t stat_mod_key = 0;
    float stat_mod_value = 0;
    std::optional<std::uint32_t> spell_set_id{};

    static constexpr std::size_t kFixedSize = 60;

    void pack(Writer& w) const;
    static std::optional<Enchantment> unpack(Reader& r);
    friend bool operator==(const Enchantment&, const Enchantment&) = default;
};
VORNACLE_DESCRIBE(Enchantment, spell_id, layer, spell_category, has_spell_set_id, power_level, start_time, duration,
                  caster_guid, degrade_modifier, degrade_limit, last_time_degraded, stat_mod_type, stat_mod_key,
                  stat_mod_value, spell_set_id)

// One spell at one layer: two u16.
struct SpellPair {
    std::uint16_t spell_id = 0;
    std::uint16_t layer = 0;

    void pack(Writer& w) const;
    static std::optional<SpellPair> unpack(Reader& r);
    friend bool operator==(const SpellPair&, const SpellPair&) = default;
};
VORNACLE_DESCRIBE(SpellPair, spell_id, layer)

}  // namespace vornacle_protocol
