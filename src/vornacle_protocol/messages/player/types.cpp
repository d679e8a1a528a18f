// Wire forms of the stat-update fields that follow `sequence` and the object id,
// and of the player-create message.
#include "vornacle_protocol/messages/player/types.hpp"

namespace vornacle_protocol {
namespace {

// Reads one u32 word into each field, the length checked once; false, with nothing
// read, when the bytes are short.
template <class... Fields>
bool read_words(Reader& r, Fields&... fields) {
    const std::uint8_t* at = r.take(4 * sizeof...(Fields));
    if (at == nullptr) return false;
    ((fields = detail::load<std::uint32_t>(at), at += 4), ...);
    return true;
}

// Stores each word as a u32; where the next value goes.
template <class... Words>
std::uint8_t* store_words(std::uint8_t* at, Words... words) {
    ((at = detail::store<std::uint32_t>(at, words)), ...);
    return at;
}

}  // namespace

std::uint8_t* UpdateAttribute::store_fields(std::uint8_t* at) const { return store_words(at, attribute, ranks, start, xp); }
bool UpdateAttribute::unpack_fields_into(Reader& r, UpdateAttribute& out) {
    return read_words(r, out.attribute, out.ranks, out.start, out.xp);
}

std::uint8_t* UpdateSkill::store_fields(std::uint8_t* at) const {
    at = detail::store(at, skill);
    at = detail::store(at, static_cast<std::uint16_t>(ranks));
    at = detail::store(at, static_cast<std::uint16_t>(adjust_pp));
    at = store_words(at, status, xp, init, resistance);
    return detail::store(at, last_used);
}

bool UpdateSkill::unpack_fields_into(Reader& r, UpdateSkill& out) {
    const std::uint8_t* at = r.take(32);
    if (at == nullptr) return false;
    out.skill = detail::load<std::uint32_t>(at);
    out.ranks = detail::load<std::uint16_t>(at + 4);
    out.adjust_pp = detail::load<std::uint16_t>(at + 6);
    out.status = detail::load<std::uint32_t>(at + 8);
    out.xp = detail::load<std::uint32_t>(at + 12);
    out.init = detail::load<std::uint32_t>(at + 16);
    out.resistance = detail::load<std::uint32_t>(at + 20);
    out.last_used = detail::load<double>(at + 24);
    return true;
}

std::uint8_t* UpdateSkillLevel::store_fields(std::uint8_t* at) const { return store_words(at, skill, ranks); }
bool UpdateSkillLevel::unpack_fields_into(Reader& r, UpdateSkillLevel& out) {
    return read_words(r, out.skill, out.ranks);
}

std::uint8_t* UpdateVital::store_fields(std::uint8_t* at) const { return store_words(at, vital, ranks, start, xp, current); }
bool UpdateVital::unpack_fields_into(Reader& r, UpdateVital& out) {
    return read_words(r, out.vital, out.ranks, out.start, out.xp, out.current);
}

std::uint8_t* UpdateVitalCurrent::store_fields(std::uint8_t* at) const { return store_words(at, vital, current); }
bool UpdateVitalCurrent::unpack_fields_into(Reader& r, UpdateVitalCurrent& out) {
    return read_words(r, out.vital, out.current);
}

void PlayerCreateData::pack(Writer& w) const { w.write(guid); }
std::optional<PlayerCreateData> PlayerCreateData::unpack(Reader& r) {
    const auto guid = r.read<Guid>();
    if (!guid) return std::nullopt;
    return PlayerCreateData{*guid};
}

}  // namespace vornacle_protocol
