// Wire forms of the stat-update fields that follow `sequence` and the object id,
// and of the player-create message.
#include "vornacle_protocol/messages/player/types.hpp"

namespace vornacle_protocol {
namespace {

// Loads one u32 word into each field.
template <class... Fields>
void load_words(const std::uint8_t* at, Fields&... fields) {
    ((fields = detail::load<std::uint32_t>(at), at += 4), ...);
}

// Stores each word as a u32; where the next value goes.
template <class... Words>
std::uint8_t* store_words(std::uint8_t* at, Words... words) {
    ((at = detail::store<std::uint32_t>(at, words)), ...);
    // Each store returns the position after what it wrote, and the comma fold runs left to right,
    // so this is one past the last word.
    return at;
}

}  // namespace

std::uint8_t* UpdateAttribute::store_fields(std::uint8_t* at) const { return store_words(at, attribute, ranks, start, xp); }
void UpdateAttribute::load_fields(const std::uint8_t* at) { load_words(at, attribute, ranks, start, xp); }

// Skill id (4), two 16-bit halves (4), four words (16) and the double (8) make the 32 of
// kFieldsSize.
std::uint8_t* UpdateSkill::store_fields(std::uint8_t* at) const {
    at = detail::store(at, skill);
    // ranks and adjust_pp are cut to their low 16 bits here.
    at = detail::store(at, static_cast<std::uint16_t>(ranks));
    at = detail::store(at, static_cast<std::uint16_t>(adjust_pp));
    at = store_words(at, status, xp, init, resistance);
    return detail::store(at, last_used);
}

// Offsets mirror store_fields: skill at 0, the halves at 4 and 6, four words from 8, last_used at
// 24.
void UpdateSkill::load_fields(const std::uint8_t* at) {
    skill = detail::load<std::uint32_t>(at);
    ranks = detail::load<std::uint16_t>(at + 4);
    adjust_pp = detail::load<std::uint16_t>(at + 6);
    load_words(at + 8, status, xp, init, resistance);
    last_used = detail::load<double>(at + 24);
}

std::uint8_t* UpdateSkillLevel::store_fields(std::uint8_t* at) const { return store_words(at, skill, ranks); }
void UpdateSkillLevel::load_fields(const std::uint8_t* at) { load_words(at, skill, ranks); }

// Five words, the 20 bytes UpdateVital states as kFieldsSize.
std::uint8_t* UpdateVital::store_fields(std::uint8_t* at) const { return store_words(at, vital, ranks, start, xp, current); }
void UpdateVital::load_fields(const std::uint8_t* at) { load_words(at, vital, ranks, start, xp, current); }

std::uint8_t* UpdateVitalCurrent::store_fields(std::uint8_t* at) const { return store_words(at, vital, current); }
void UpdateVitalCurrent::load_fields(const std::uint8_t* at) { load_words(at, vital, current); }

void PlayerCreateData::pack(Writer& w) const { w.write(guid); }
// Only the id travels; when it cannot be read there is no value.
std::optional<PlayerCreateData> PlayerCreateData::unpack(Reader& r) {
    const auto guid = r.read<Guid>();
    if (!guid) return std::nullopt;
    return PlayerCreateData{*guid};
}

}  // namespace vornacle_protocol
