/*
 * Encodes and decodes the identify response: a 12-byte header, up to six property tables, then the
 * spell list, profiles, enchantment pairs and armor levels. The tables are coded by hand in pack
 * and unpack. Everything after them goes through section_fields, which a FieldWriter or a
 * FieldReader drives, so both directions walk the same sequence. Whether each later section is
 * present is decided by held_or_announced: the flag word when reading, the record's own optionals
 * when writing.
 */
#include "vornacle_protocol/messages/object/identify.hpp"

#include <string>
#include <utility>

namespace vornacle_protocol {

namespace {

using IdentifyFlag = IdentifyResponseFlags;

// Sections the writer puts whenever the record holds them and the reader takes
// whenever the flags announce them.
template <class Io>
constexpr bool held_or_announced(bool announced, bool held) {
    return Io::kReading ? announced : held;
}

// A hashed table read entry by entry into the store.
template <class V, class ReadValue, class Apply>
bool read_table(Reader& r, ReadValue&& read_value, Apply&& apply) {
    // A malformed table fails the whole read before any entry reaches the store; only a table
    // decoded in full is handed to apply, one entry at a time.
    auto entries = read_hashed_table<std::uint32_t, V>(r, read_value);
    if (!entries) return false;
    for (auto& [key, value] : *entries) apply(key, std::move(value));
    return true;
}

// Wire order is spell list, armor, creature, weapon, hook, then the armor, weapon and resist pairs
// and armor levels, which is not flag-bit order (weapon is 0x20, armor 0x80). The spell list alone
// follows its flag in both directions, whatever the list holds. The first failing step ends the
// chain with false.
template <class Io, class D>
bool section_fields(Io& io, D& d) {
    const auto has = [&d](IdentifyFlag::Flag flag) { return d.flags.contains(flag); };
    const auto held = [&](IdentifyFlag::Flag flag, bool present) { return held_or_announced<Io>(has(flag), present); };
    // Both halves of a pair share one flag, so both count as present when either is held, and
    // reading fills both from the one bit.
    const bool armor_pair = d.armor_highlight || d.armor_color;
    const bool weapon_pair = d.weapon_highlight || d.weapon_color;
    const bool resist_pair = d.resist_highlight || d.resist_color;

    return io(wire::list32<4>, has(IdentifyFlag::SPELL_BOOK), d.spell_book) &&
           io(wire::record, held(IdentifyFlag::ARMOR_PROFILE, d.armor_profile.has_value()), d.armor_profile) &&
           io(wire::record, held(IdentifyFlag::CREATURE_PROFILE, d.creature_profile.has_value()), d.creature_profile) &&
           io(wire::record, held(IdentifyFlag::WEAPON_PROFILE, d.weapon_profile.has_value()), d.weapon_profile) &&
           io(wire::record, held(IdentifyFlag::HOOK_PROFILE, d.hook_profile.has_value()), d.hook_profile) &&
           io(wire::u16, held(IdentifyFlag::ARMOR_ENCHANTMENT_BITFIELD, armor_pair), d.armor_highlight) &&
           io(wire::u16, held(IdentifyFlag::ARMOR_ENCHANTMENT_BITFIELD, armor_pair), d.armor_color) &&
           io(wire::u16, held(IdentifyFlag::WEAPON_ENCHANTMENT_BITFIELD, weapon_pair), d.weapon_highlight) &&
           io(wire::u16, held(IdentifyFlag::WEAPON_ENCHANTMENT_BITFIELD, weapon_pair), d.weapon_color) &&
           io(wire::u16, held(IdentifyFlag::RESIST_ENCHANTMENT_BITFIELD, resist_pair), d.resist_highlight) &&
           io(wire::u16, held(IdentifyFlag::RESIST_ENCHANTMENT_BITFIELD, resist_pair), d.resist_color) &&
           io(wire::record, held(IdentifyFlag::ARMOR_LEVELS, d.armor_levels.has_value()), d.armor_levels);
}

}  // namespace

void HookProfile::pack(Writer& w) const {
    w.scalar(flags);
    w.scalar(valid_locations.bits());
    w.scalar(ammo_type);
}

std::optional<HookProfile> HookProfile::unpack(Reader& r) {
    // One length check covers all three words, which is why the dereferences below are unchecked;
    // with fewer than 12 bytes nothing is consumed.
    if (r.remaining() < 12) return std::nullopt;
    HookProfile d;
    d.flags = *r.scalar<std::uint32_t>();
    // The raw word passes through PseudoEquipMask and EquipMask::from, which keeps only defined
    // bits: 0xFFFFFFFF comes out as 0x7FFFFFFF.
    d.valid_locations = vornacle_common::EquipMask::from(vornacle_common::PseudoEquipMask{*r.scalar<std::uint32_t>()});
    d.ammo_type = *r.scalar<std::uint32_t>();
    return d;
}

void CreatureProfile::pack(Writer& w) const {
    w.scalar(flags.bits());
    w.scalar(health);
    w.scalar(health_max);
    // Attributes and buffs go out whenever held, whatever the flags say, so the flags must match
    // what is held for the bytes to read back as written.
    if (attributes) w.write(*attributes);
    if (buffs) w.write(*buffs);
}

std::optional<CreatureProfile> CreatureProfile::unpack(Reader& r) {
    CreatureProfile d;
    FieldReader io(r);
    const bool ok = io(wire::u32, d.flags) && io(wire::u32, d.health) && io(wire::u32, d.health_max) &&
                    io(wire::record, d.flags.contains(CreatureProfileFlags::SHOW_ATTRIBUTES), d.attributes) &&
                    io(wire::record, d.flags.contains(CreatureProfileFlags::HAS_BUFFS_DEBUFFS), d.buffs);
    if (!ok) return std::nullopt;
    return d;
}

void IdentifyObjectResponseEventData::pack(Writer& w) const {
    w.write(object_guid);
    // Flags go out as stored, and each table follows only when its bit is set, in the order int,
    // int64, bool, float, string, data id that unpack reads.
    w.scalar(flags.bits());
    w.boolean<std::uint32_t>(success);
    const auto& p = properties;
    // The int table is written with 16 buckets and every other table with 8; the tests find those
    // numbers in the bucket-count field.
    if (flags.contains(IdentifyFlag::INT_STATS_TABLE)) write_hashed_table(w, p.ints.map(), 16);
    if (flags.contains(IdentifyFlag::INT64_STATS_TABLE)) write_hashed_table(w, p.int64s.map(), 8);
    if (flags.contains(IdentifyFlag::BOOL_STATS_TABLE))
        write_hashed_table(w, p.bools.map(), 8, [](Writer& out, bool v) { out.boolean<std::uint32_t>(v); });
    if (flags.contains(IdentifyFlag::FLOAT_STATS_TABLE)) write_hashed_table(w, p.floats.map(), 8);
    if (flags.contains(IdentifyFlag::STRING_STATS_TABLE))
        write_hashed_table(w, p.strings.map(), 8, [](Writer& out, const std::string& v) { write_string16(out, v); });
    if (flags.contains(IdentifyFlag::DID_STATS_TABLE))
        write_hashed_table(w, p.dids.map(), 8, [](Writer& out, Guid v) { out.scalar(v.value); });
    FieldWriter io(w);
    section_fields(io, *this);
    io.close();
}

std::optional<IdentifyObjectResponseEventData> IdentifyObjectResponseEventData::unpack(Reader& r) {
    // Checking the 12-byte header once (guid, flags, success word) lets the three dereferences
    // below go unchecked; 11 bytes yield nothing.
    if (r.remaining() < 12) return std::nullopt;
    IdentifyObjectResponseEventData d;
    d.object_guid = *r.read<Guid>();
    d.flags = IdentifyFlag::from_bits(*r.scalar<std::uint32_t>());
    d.success = *r.boolean<std::uint32_t>();

    auto& p = d.properties;
    const auto has = [&d](IdentifyFlag::Flag flag) { return d.flags.contains(flag); };
    // scalar takes a value only to pick T and returns a reader for that type; a clear flag skips
    // its table, and a failing table stops the rest.
    const auto scalar = []<class T>(T) { return [](Reader& in) { return in.scalar<T>(); }; };
    const auto truth = [](Reader& in) { return in.boolean<std::uint32_t>(); };
    const bool tables_ok =
        (!has(IdentifyFlag::INT_STATS_TABLE) ||
         read_table<std::int32_t>(r, scalar(std::int32_t{}), [&](std::uint32_t k, std::int32_t v) { p.apply_raw_int(k, v); })) &&
        (!has(IdentifyFlag::INT64_STATS_TABLE) ||
         read_table<std::int64_t>(r, scalar(std::int64_t{}), [&](std::uint32_t k, std::int64_t v) { p.apply_raw_int64(k, v); })) &&
        (!has(IdentifyFlag::BOOL_STATS_TABLE) ||
         read_table<bool>(r, truth, [&](std::uint32_t k, bool v) { p.apply_raw_bool(k, v); })) &&
        (!has(IdentifyFlag::FLOAT_STATS_TABLE) ||
         read_table<double>(r, scalar(double{}), [&](std::uint32_t k, double v) { p.apply_raw_float(k, v); })) &&
        (!has(IdentifyFlag::STRING_STATS_TABLE) ||
         read_table<std::string>(r, read_string16, [&](std::uint32_t k, std::string v) { p.apply_raw_string(k, std::move(v)); })) &&
        (!has(IdentifyFlag::DID_STATS_TABLE) ||
         read_table<std::uint32_t>(r, scalar(std::uint32_t{}), [&](std::uint32_t k, std::uint32_t v) { p.apply_raw_did(k, v); }));
    if (!tables_ok) return std::nullopt;

    FieldReader io(r);
    if (!section_fields(io, d)) return std::nullopt;
    return d;
}

}  // namespace vornacle_protocol
