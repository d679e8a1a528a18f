// Wire forms of the stat-update fields that follow `sequence` and the object id,
// and of the player-create message.
#include "vornacle_protocol/messages/player/types.hpp"

namespace vornacle_protocol {
namespace {

// Reads one u32 word into each field, or none when the bytes are short.
template <class... Fields>
bool read_words(Reader& r, Fields&... fields) {
    if (r.remaining() < 4 * sizeof...(Fields)) return false;
    ((fields = *r.scalar<std::uint32_t>()), ...);
    return true;
}

template <class... Words>
void write_words(Writer& w, Words... words) {
    w.fixed(4 * sizeof...(Words), [&](std::uint8_t* at) { ((at = detail::store<std::uint32_t>(at, words)), ...); });
}

}  // namespace

void UpdateAttribute::pack_fields(Writer& w) const { write_words(w, attribute, ranks, start, xp); }
std::optional<UpdateAttribute> UpdateAttribute::unpack_fields(Reader& r) {
    UpdateAttribute u;
    if (!read_words(r, u.attribute, u.ranks, u.start, u.xp)) return std::nullopt;
    return u;
}

void UpdateSkill::pack_fields(Writer& w) const {
    w.scalar(skill);
    w.scalar(static_cast<std::uint16_t>(ranks));
    w.scalar(static_cast<std::uint16_t>(adjust_pp));
    write_words(w, status, xp, init, resistance);
    w.scalar(last_used);
}

std::optional<UpdateSkill> UpdateSkill::unpack_fields(Reader& r) {
    if (r.remaining() < 32) return std::nullopt;
    UpdateSkill u;
    u.skill = *r.scalar<std::uint32_t>();
    u.ranks = *r.scalar<std::uint16_t>();
    u.adjust_pp = *r.scalar<std::uint16_t>();
    read_words(r, u.status, u.xp, u.init, u.resistance);
    u.last_used = *r.scalar<double>();
    return u;
}

void UpdateSkillLevel::pack_fields(Writer& w) const { write_words(w, skill, ranks); }
std::optional<UpdateSkillLevel> UpdateSkillLevel::unpack_fields(Reader& r) {
    UpdateSkillLevel u;
    if (!read_words(r, u.skill, u.ranks)) return std::nullopt;
    return u;
}

void UpdateVital::pack_fields(Writer& w) const { write_words(w, vital, ranks, start, xp, current); }
std::optional<UpdateVital> UpdateVital::unpack_fields(Reader& r) {
    UpdateVital u;
    if (!read_words(r, u.vital, u.ranks, u.start, u.xp, u.current)) return std::nullopt;
    return u;
}

void UpdateVitalCurrent::pack_fields(Writer& w) const { write_words(w, vital, current); }
std::optional<UpdateVitalCurrent> UpdateVitalCurrent::unpack_fields(Reader& r) {
    UpdateVitalCurrent u;
    if (!read_words(r, u.vital, u.current)) return std::nullopt;
    return u;
}

void PlayerCreateData::pack(Writer& w) const { w.write(guid); }
std::optional<PlayerCreateData> PlayerCreateData::unpack(Reader& r) {
    const auto guid = r.read<Guid>();
    if (!guid) return std::nullopt;
    return PlayerCreateData{*guid};
}

}  // namespace vornacle_protocol
