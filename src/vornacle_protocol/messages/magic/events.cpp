// Wire forms of the magic events. Records that share a layout share its writer
// and reader; the header copies are set from the envelope, never read or written.
#include "vornacle_protocol/messages/magic/events.hpp"

namespace vornacle_protocol {
namespace {

// spell_id u16, layer u16: update-spell, remove-spell, remove and dispel.
template <class T>
void pack_spell_layer(Writer& w, const T& record) {
    // Four bytes as one SpellPair; target and sequence, where the record has them, are not
    // written.
    w.write(SpellPair{record.spell_id, record.layer});
}

// The record comes in by value already holding its header copies, and only spell_id and layer are
// overwritten, so those copies pass through unchanged; on a short buffer the whole record is
// dropped.
template <class T>
std::optional<T> unpack_spell_layer(Reader& r, T record) {
    const auto pair = r.read<SpellPair>();
    if (!pair) return std::nullopt;
    record.spell_id = pair->spell_id;
    record.layer = pair->layer;
    return record;
}

// A spell-pair list: remove-multiple and dispel-multiple.
template <class T>
std::optional<T> unpack_spell_list(Reader& r, T record) {
    // Each entry is taken as 4 bytes, the two u16 fields of a SpellPair.
    auto spells = read_counted<SpellPair>(r, 4);
    if (!spells) return std::nullopt;
    // The seed list is replaced, not appended to.
    record.spells = std::move(*spells);
    return record;
}

}  // namespace

void MagicUpdateSpellEventData::pack(Writer& w) const { pack_spell_layer(w, *this); }
std::optional<MagicUpdateSpellEventData> MagicUpdateSpellEventData::unpack(Reader& r) {
    // Plain payload: a default record is seeded, so nothing but the pair comes from the bytes.
    return unpack_spell_layer(r, MagicUpdateSpellEventData{});
}

void MagicRemoveSpellEventData::pack(Writer& w) const { pack_spell_layer(w, *this); }
std::optional<MagicRemoveSpellEventData> MagicRemoveSpellEventData::unpack(Reader& r) {
    return unpack_spell_layer(r, MagicRemoveSpellEventData{});
}

// Writes the enchantment alone; unpack gets the header values as arguments, so a round trip
// compares equal only when the same target and sequence are passed back in.
void MagicUpdateEnchantmentEventData::pack(Writer& w) const { w.write(enchantment); }
std::optional<MagicUpdateEnchantmentEventData> MagicUpdateEnchantmentEventData::unpack(Reader& r, Guid target,
                                                                                     std::uint32_t sequence) {
    auto enchantment = r.read<Enchantment>();
    // A failed enchantment read drops the record, header copies included.
    if (!enchantment) return std::nullopt;
    return MagicUpdateEnchantmentEventData{target, sequence, std::move(*enchantment)};
}

// Written as a counted list, the form read_counted reads back below.
void MagicUpdateMultipleEnchantmentsEventData::pack(Writer& w) const { write_counted(w, enchantments); }
std::optional<MagicUpdateMultipleEnchantmentsEventData> MagicUpdateMultipleEnchantmentsEventData::unpack(
    Reader& r, Guid target, std::uint32_t sequence) {
    // Enchantment::kFixedSize is passed as the per-entry size, as 4 is for spell pairs.
    auto enchantments = read_counted<Enchantment>(r, Enchantment::kFixedSize);
    if (!enchantments) return std::nullopt;
    return MagicUpdateMultipleEnchantmentsEventData{target, sequence, std::move(*enchantments)};
}

void MagicRemoveEnchantmentEventData::pack(Writer& w) const { pack_spell_layer(w, *this); }
std::optional<MagicRemoveEnchantmentEventData> MagicRemoveEnchantmentEventData::unpack(Reader& r, Guid target,
                                                                                     std::uint32_t sequence) {
    // Target and sequence are placed in the seed before reading, which is how they survive
    // unpack_spell_layer.
    return unpack_spell_layer(r, MagicRemoveEnchantmentEventData{target, sequence});
}

void MagicDispelEnchantmentEventData::pack(Writer& w) const { pack_spell_layer(w, *this); }
std::optional<MagicDispelEnchantmentEventData> MagicDispelEnchantmentEventData::unpack(Reader& r, Guid target,
                                                                                     std::uint32_t sequence) {
    // Same layout as remove; only the record type tells them apart.
    return unpack_spell_layer(r, MagicDispelEnchantmentEventData{target, sequence});
}

void MagicRemoveMultipleEnchantmentsEventData::pack(Writer& w) const { write_counted(w, spells); }
std::optional<MagicRemoveMultipleEnchantmentsEventData> MagicRemoveMultipleEnchantmentsEventData::unpack(
    Reader& r, Guid target, std::uint32_t sequence) {
    // Empty list in the seed; a failed list read yields nullopt, never a partial list.
    return unpack_spell_list(r, MagicRemoveMultipleEnchantmentsEventData{target, sequence, {}});
}

void MagicDispelMultipleEnchantmentsEventData::pack(Writer& w) const { write_counted(w, spells); }
std::optional<MagicDispelMultipleEnchantmentsEventData> MagicDispelMultipleEnchantmentsEventData::unpack(
    Reader& r, Guid target, std::uint32_t sequence) {
    return unpack_spell_list(r, MagicDispelMultipleEnchantmentsEventData{target, sequence, {}});
}

}  // namespace vornacle_protocol
