// Wire forms of enchantments and spell pairs.
#include "vornacle_protocol/messages/magic/types.hpp"

namespace vornacle_protocol {

// Fields go out in declaration order, and the fixed part adds up to 60 bytes: 8 for four u16, 4
// for power_level, 16 for two doubles, 4 for the guid, 8 for two floats, 8 for a double, 8 for two
// u32 and 4 for a float.
void Enchantment::pack(Writer& w) const {
    w.scalar(spell_id);
    w.scalar(layer);
    w.scalar(spell_category);
    w.scalar(has_spell_set_id);
    w.scalar(power_level);
    w.scalar(start_time);
    w.scalar(duration);
    w.write(caster_guid);
    w.scalar(degrade_modifier);
    w.scalar(degrade_limit);
    w.scalar(last_time_degraded);
    w.scalar(stat_mod_type);
    w.scalar(stat_mod_key);
    w.scalar(stat_mod_value);
    if (spell_set_id) w.scalar(*spell_set_id);
}

std::optional<Enchantment> Enchantment::unpack(Reader& r) {
    // Every fixed field is read only once all 60 bytes are known to be there.
    if (r.remaining() < kFixedSize) return std::nullopt;
    Enchantment e;
    e.spell_id = *r.scalar<std::uint16_t>();
    e.layer = *r.scalar<std::uint16_t>();
    e.spell_category = *r.scalar<std::uint16_t>();
    e.has_spell_set_id = *r.scalar<std::uint16_t>();
    e.power_level = *r.scalar<std::uint32_t>();
    e.start_time = *r.scalar<double>();
    e.duration = *r.scalar<double>();
    e.caster_guid = *r.read<Guid>();
    e.degrade_modifier = *r.scalar<float>();
    e.degrade_limit = *r.scalar<float>();
    e.last_time_degraded = *r.scalar<double>();
    e.stat_mod_type = *r.scalar<std::uint32_t>();
    e.stat_mod_key = *r.scalar<std::uint32_t>();
    e.stat_mod_value = *r.scalar<float>();
    // Any nonzero flag, not only 1, means 4 more bytes. If they are missing, the whole record
    // fails.
    if (e.has_spell_set_id != 0) {
        e.spell_set_id = r.scalar<std::uint32_t>();
        if (!e.spell_set_id) return std::nullopt;
    }
    return e;
}

void SpellPair::pack(Writer& w) const {
    w.scalar(spell_id);
    w.scalar(layer);
}

std::optional<SpellPair> SpellPair::unpack(Reader& r) {
    // Both u16 are checked together, so a pair never comes back half-read.
    if (r.remaining() < 4) return std::nullopt;
    SpellPair p;
    p.spell_id = *r.scalar<std::uint16_t>();
    p.layer = *r.scalar<std::uint16_t>();
    return p;
}

}  // namespace vornacle_protocol
