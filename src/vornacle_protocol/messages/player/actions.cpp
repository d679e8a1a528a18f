// Wire forms of the player actions: each field one little-endian u32 word.
#include "vornacle_protocol/messages/player/actions.hpp"

#include <type_traits>

namespace vornacle_protocol {
namespace {

// The raise and train records: two words, both read or neither.
template <auto First, auto Second, class T>
void pack_two_words(Writer& w, const T& record) {
    // Fields go out in template-argument order, so the unpack instantiation for the same record
    // must name its members in the same order.
    w.scalar(record.*First);
    w.scalar(record.*Second);
}

// The record type comes first here because it cannot be deduced from the Reader argument and must
// be spelled out.
template <class T, auto First, auto Second>
std::optional<T> unpack_two_words(Reader& r) {
    // One check covers both words, so the two dereferenced reads below cannot hit an empty
    // optional, and a short record consumes nothing.
    if (r.remaining() < 8) return std::nullopt;
    T record;
    // record.*First is an lvalue, so decltype gives a reference; stripping it yields the member's
    // own scalar type, which makes credits_spent read as a signed int32.
    record.*First = *r.scalar<std::remove_cvref_t<decltype(record.*First)>>();
    record.*Second = *r.scalar<std::remove_cvref_t<decltype(record.*Second)>>();
    return record;
}

}  // namespace

void RaiseAttributeActionData::pack(Writer& w) const { pack_two_words<&RaiseAttributeActionData::attribute_type, &RaiseAttributeActionData::xp_spent>(w, *this); }
std::optional<RaiseAttributeActionData> RaiseAttributeActionData::unpack(Reader& r) {
    return unpack_two_words<RaiseAttributeActionData, &RaiseAttributeActionData::attribute_type, &RaiseAttributeActionData::xp_spent>(r);
}

void RaiseVitalActionData::pack(Writer& w) const { pack_two_words<&RaiseVitalActionData::vital_type, &RaiseVitalActionData::xp_spent>(w, *this); }
std::optional<RaiseVitalActionData> RaiseVitalActionData::unpack(Reader& r) {
    return unpack_two_words<RaiseVitalActionData, &RaiseVitalActionData::vital_type, &RaiseVitalActionData::xp_spent>(r);
}

void RaiseSkillActionData::pack(Writer& w) const { pack_two_words<&RaiseSkillActionData::skill_type, &RaiseSkillActionData::xp_spent>(w, *this); }
std::optional<RaiseSkillActionData> RaiseSkillActionData::unpack(Reader& r) {
    return unpack_two_words<RaiseSkillActionData, &RaiseSkillActionData::skill_type, &RaiseSkillActionData::xp_spent>(r);
}

// Train's second word is credits_spent, which is signed, unlike xp_spent in the three raise
// records.
void TrainSkillActionData::pack(Writer& w) const { pack_two_words<&TrainSkillActionData::skill_type, &TrainSkillActionData::credits_spent>(w, *this); }
std::optional<TrainSkillActionData> TrainSkillActionData::unpack(Reader& r) {
    return unpack_two_words<TrainSkillActionData, &TrainSkillActionData::skill_type, &TrainSkillActionData::credits_spent>(r);
}

void SetSingleCharacterOptionActionData::pack(Writer& w) const {
    // The option goes out as its numeric representation, and the value as a u32 truth word.
    w.scalar(vornacle_common::to_repr(option));
    w.boolean<std::uint32_t>(value);
}

std::optional<SetSingleCharacterOptionActionData> SetSingleCharacterOptionActionData::unpack(Reader& r) {
    if (r.remaining() < 8) return std::nullopt;
    const auto option = vornacle_common::from_repr<vornacle_common::CharacterOption>(*r.scalar<std::uint32_t>());
    const bool value = *r.boolean<std::uint32_t>();
    // Both words are read before the option number is checked; a number that from_repr cannot map
    // refuses the whole record.
    if (!option) return std::nullopt;
    return SetSingleCharacterOptionActionData{*option, value};
}

}  // namespace vornacle_protocol
