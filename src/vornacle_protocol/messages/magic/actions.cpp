// Wire forms of the magic actions.
#include "vornacle_protocol/messages/magic/actions.hpp"

namespace vornacle_protocol {
namespace {

// One u32 spell number: untargeted cast and remove-from-book.
template <class T>
std::optional<T> unpack_spell_number(Reader& r) {
    // On a short buffer the missing word ends the read with nullopt; otherwise T is built from its
    // one field.
    const auto spell_id = r.scalar<std::uint32_t>();
    if (!spell_id) return std::nullopt;
    return T{*spell_id};
}

}  // namespace

void CastTargetedSpellActionData::pack(Writer& w) const {
    w.write(target);
    w.scalar(spell_id);
}

std::optional<CastTargetedSpellActionData> CastTargetedSpellActionData::unpack(Reader& r) {
    // Both words are checked up front, so neither dereference below can meet an empty result, and
    // a 7-byte input fails before either read.
    if (r.remaining() < 8) return std::nullopt;
    // Guid first, then the spell number, the order pack writes them in.
    const auto target = *r.read<Guid>();
    return CastTargetedSpellActionData{target, *r.scalar<std::uint32_t>()};
}

void CastUntargetedSpellActionData::pack(Writer& w) const { w.scalar(spell_id); }
// Shares its reader with remove-from-book, so the two 4-byte forms decode into each other.
std::optional<CastUntargetedSpellActionData> CastUntargetedSpellActionData::unpack(Reader& r) {
    return unpack_spell_number<CastUntargetedSpellActionData>(r);
}

void RemoveSpellFromBookActionData::pack(Writer& w) const { w.scalar(spell_id); }
std::optional<RemoveSpellFromBookActionData> RemoveSpellFromBookActionData::unpack(Reader& r) {
    return unpack_spell_number<RemoveSpellFromBookActionData>(r);
}

}  // namespace vornacle_protocol
