/*
 * Packs and unpacks the character-screen records. Each unpack returns no value as soon as the
 * input runs short or holds a code it cannot map. Fixed runs of words are checked against
 * remaining() once and then read by dereferencing each scalar without its own check. Variable
 * parts, such as string16 fields and list entries, are checked one at a time. Counted lists size
 * their storage through reserve_bound with each element's minimum size. The create response is
 * built only through ok or refused, which ties an Ok code to its character on both the pack and
 * unpack paths.
 */
#include "vornacle_protocol/messages/character/types.hpp"

namespace vornacle_protocol {

void CharacterEntry::pack(Writer& w) const {
    w.write(guid);
    write_string16(w, name);
    w.scalar(delete_time);
}

std::optional<CharacterEntry> CharacterEntry::unpack(Reader& r) {
    auto guid = r.read<Guid>();
    if (!guid) return std::nullopt;
    auto name = read_string16(r);
    if (!name) return std::nullopt;
    auto delete_time = r.scalar<std::uint32_t>();
    if (!delete_time) return std::nullopt;
    return CharacterEntry{*guid, std::move(*name), *delete_time};
}

void CharacterListData::pack(Writer& w) const {
    // The word before the count and the word after the list are always written as 0, and unpack
    // skips both without checking them.
    w.scalar(std::uint32_t{0});
    w.scalar(static_cast<std::uint32_t>(characters.size()));
    for (const auto& entry : characters) w.write(entry);
    w.scalar(std::uint32_t{0});
    w.scalar(max_slots);
    write_string16(w, account_name);
    w.boolean<std::uint32_t>(use_quorin_chat);
    w.boolean<std::uint32_t>(has_kessra_expansion);
}

std::optional<CharacterListData> CharacterListData::unpack(Reader& r) {
    // An entry fails only when the input runs out, and then so does everything after the
    // list: a list is complete or the record has no value.
    constexpr std::size_t kMinEntryBytes = 4 + 2 + 4;
    // One check covers the leading zero and the count, so both reads below are dereferenced
    // without their own check.
    if (r.remaining() < 8) return std::nullopt;
    r.scalar<std::uint32_t>();  // always 0
    const auto count = *r.scalar<std::uint32_t>();
    CharacterListData out;
    // Capacity comes from reserve_bound, given the claimed count and the 10 bytes each entry takes
    // at least, not from the raw count off the wire.
    out.characters.reserve(r.reserve_bound(count, kMinEntryBytes));
    for (std::uint32_t i = 0; i < count; ++i) {
        auto entry = r.read<CharacterEntry>();
        // A failed entry ends the read with no value and discards the entries read so far.
        if (!entry) return std::nullopt;
        out.characters.push_back(std::move(*entry));
    }
    // Covers the second zero word and max_slots.
    if (r.remaining() < 8) return std::nullopt;
    r.scalar<std::uint32_t>();  // always 0
    out.max_slots = *r.scalar<std::uint32_t>();
    auto account_name = read_string16(r);
    if (!account_name) return std::nullopt;
    out.account_name = std::move(*account_name);
    // Covers the two boolean words, each a u32 on the wire.
    if (r.remaining() < 8) return std::nullopt;
    out.use_quorin_chat = *r.boolean<std::uint32_t>();
    out.has_kessra_expansion = *r.boolean<std::uint32_t>();
    return out;
}

void ServerNameData::pack(Writer& w) const {
    w.scalar(current_connections);
    w.scalar(max_connections);
    write_string16(w, name);
}

std::optional<ServerNameData> ServerNameData::unpack(Reader& r) {
    if (r.remaining() < 8) return std::nullopt;
    ServerNameData out;
    out.current_connections = *r.scalar<std::uint32_t>();
    // max_connections is read as a signed word, unlike current_connections.
    out.max_connections = *r.scalar<std::int32_t>();
    auto name = read_string16(r);
    if (!name) return std::nullopt;
    out.name = std::move(*name);
    return out;
}

namespace {

// The appearance fields in wire order, for one walk that reads and one that writes.
template <class Appearance, class U32, class F64>
void for_each_appearance_field(Appearance& a, U32&& on_u32, F64&& on_f64) {
    // Fourteen u32 words and six doubles make the 104 bytes of kWireSize. Pack and unpack share
    // this one order, so reordering it changes both sides together.
    for (auto* field : {&a.eyes, &a.nose, &a.mouth, &a.hair_color, &a.eye_color, &a.hair_style, &a.headgear_style,
                        &a.headgear_color, &a.shirt_style, &a.shirt_color, &a.pants_style, &a.pants_color,
                        &a.footwear_style, &a.footwear_color}) {
        on_u32(*field);
    }
    for (auto* field : {&a.skin_hue, &a.hair_hue, &a.headgear_hue, &a.shirt_hue, &a.pants_hue, &a.footwear_hue}) {
        on_f64(*field);
    }
}

}  // namespace

void CharacterCreateAppearanceData::pack(Writer& w) const {
    // One generic lambda serves both callbacks and writes each field with its own type.
    const auto put = [&w](auto value) { w.scalar(value); };
    for_each_appearance_field(*this, put, put);
}

std::optional<CharacterCreateAppearanceData> CharacterCreateAppearanceData::unpack(Reader& r) {
    // The full 104 bytes are checked first, so the per-field lambdas dereference every scalar
    // without checking it.
    if (r.remaining() < kWireSize) return std::nullopt;
    CharacterCreateAppearanceData out;
    for_each_appearance_field(
        out, [&r](std::uint32_t& v) { v = *r.scalar<std::uint32_t>(); }, [&r](double& v) { v = *r.scalar<double>(); });
    return out;
}

void CharacterCreateRequestData::pack(Writer& w) const {
    write_string16(w, account_name);
    w.scalar(unknown_constant);
    w.scalar(heritage);
    w.scalar(gender);
    w.write(appearance);
    w.scalar(template_option);
    for (std::uint32_t word : {strength_ability, endurance_ability, coordination_ability, quickness_ability,
                                  focus_ability, self_ability, character_slot, class_id}) {
        w.scalar(word);
    }
    // The count is the vector's length, followed by each class as its numeric representation.
    w.scalar(static_cast<std::uint32_t>(skill_advancement_classes.size()));
    for (const auto sac : skill_advancement_classes) w.scalar(vornacle_common::to_repr(sac));
    write_string16(w, name);
    w.scalar(start_area);
    w.boolean<std::uint32_t>(is_admin);
    w.boolean<std::uint32_t>(is_sentinel);
}

std::optional<CharacterCreateRequestData> CharacterCreateRequestData::unpack(Reader& r) {
    CharacterCreateRequestData out;
    auto account_name = read_string16(r);
    if (!account_name) return std::nullopt;
    out.account_name = std::move(*account_name);
    // Covers unknown_constant, heritage and gender.
    if (r.remaining() < 12) return std::nullopt;
    out.unknown_constant = *r.scalar<std::uint32_t>();
    out.heritage = *r.scalar<std::uint32_t>();
    out.gender = *r.scalar<std::uint32_t>();
    auto appearance = r.read<CharacterCreateAppearanceData>();
    if (!appearance) return std::nullopt;
    out.appearance = *appearance;
    // Forty bytes: template_option, the eight ability and slot words, and the skill count.
    if (r.remaining() < 40) return std::nullopt;
    out.template_option = *r.scalar<std::int32_t>();
    for (auto* field : {&out.strength_ability, &out.endurance_ability, &out.coordination_ability,
                        &out.quickness_ability, &out.focus_ability, &out.self_ability, &out.character_slot,
                        &out.class_id}) {
        *field = *r.scalar<std::uint32_t>();
    }
    const auto count = *r.scalar<std::uint32_t>();
    // The check above covers only the count, not the entries, so each entry is checked as it is
    // read; reserve_bound gets 4 bytes per entry.
    out.skill_advancement_classes.reserve(r.reserve_bound(count, 4));
    for (std::uint32_t i = 0; i < count; ++i) {
        auto raw = r.scalar<std::uint32_t>();
        if (!raw) return std::nullopt;
        // A value with no matching SkillAdvancementClass makes the whole request unreadable.
        auto sac = vornacle_common::from_repr<SkillAdvancementClass>(*raw);
        if (!sac) return std::nullopt;
        out.skill_advancement_classes.push_back(*sac);
    }
    auto name = read_string16(r);
    if (!name) return std::nullopt;
    out.name = std::move(*name);
    // Covers start_area and the two boolean words.
    if (r.remaining() < 12) return std::nullopt;
    out.start_area = *r.scalar<std::uint32_t>();
    out.is_admin = *r.boolean<std::uint32_t>();
    out.is_sentinel = *r.boolean<std::uint32_t>();
    return out;
}

CharacterCreateResponseData CharacterCreateResponseData::ok(Created created) {
    CharacterCreateResponseData out;
    out.response_ = CharacterGenerationVerificationResponse::Ok;
    out.created_ = std::move(created);
    return out;
}

std::optional<CharacterCreateResponseData> CharacterCreateResponseData::refused(
    CharacterGenerationVerificationResponse response) {
    // Refusing Ok here keeps an Ok response from existing without its character.
    if (response == CharacterGenerationVerificationResponse::Ok) return std::nullopt;
    CharacterCreateResponseData out;
    out.response_ = response;
    return out;
}

void CharacterCreateResponseData::pack(Writer& w) const {
    w.scalar(vornacle_common::to_repr(response_));
    // A refused response ends after its code word.
    if (!created_) return;
    w.scalar(created_->guid);
    write_string16(w, created_->name);
    w.scalar(created_->seconds_disabled);
}

std::optional<CharacterCreateResponseData> CharacterCreateResponseData::unpack(Reader& r) {
    auto raw = r.scalar<std::uint32_t>();
    if (!raw) return std::nullopt;
    auto response = vornacle_common::from_repr<CharacterGenerationVerificationResponse>(*raw);
    if (!response) return std::nullopt;
    // Any code other than Ok ends the read here, and refused always yields a value for such a
    // code.
    if (*response != CharacterGenerationVerificationResponse::Ok) return refused(*response);
    Created created;
    auto guid = r.scalar<std::uint32_t>();
    if (!guid) return std::nullopt;
    created.guid = *guid;
    auto name = read_string16(r);
    if (!name) return std::nullopt;
    created.name = std::move(*name);
    auto seconds = r.scalar<std::uint32_t>();
    if (!seconds) return std::nullopt;
    created.seconds_disabled = *seconds;
    // Built through ok, so a read result keeps the same Ok-with-character rule as one built in
    // code.
    return ok(std::move(created));
}

void describe_to(vornacle_common::DebugWriter& d, const CharacterCreateResponseData& v) {
    const auto& created = v.created();
    d.begin("CharacterCreateResponseData");
    d.field("response", v.response());
    // For a refused response, the three character fields print as empty optionals rather than as
    // default values.
    d.field("guid", created ? std::optional(created->guid) : std::nullopt);
    d.field("name", created ? std::optional(created->name) : std::nullopt);
    d.field("seconds_disabled", created ? std::optional(created->seconds_disabled) : std::nullopt);
    d.end();
}

void CharacterDeleteRequestData::pack(Writer& w) const {
    write_string16(w, account_name);
    w.scalar(character_slot);
}

std::optional<CharacterDeleteRequestData> CharacterDeleteRequestData::unpack(Reader& r) {
    auto account_name = read_string16(r);
    if (!account_name) return std::nullopt;
    // The slot is read only after the name succeeds; if either fails, there is no value.
    auto slot = r.scalar<std::uint32_t>();
    if (!slot) return std::nullopt;
    return CharacterDeleteRequestData{std::move(*account_name), *slot};
}

std::optional<CharacterRestoreRequestData> CharacterRestoreRequestData::unpack(Reader& r) {
    auto guid = r.read<Guid>();
    if (!guid) return std::nullopt;
    return CharacterRestoreRequestData{*guid};
}

std::optional<CharacterEnterWorldRequestData> CharacterEnterWorldRequestData::unpack(Reader& r) {
    auto guid = r.read<Guid>();
    if (!guid) return std::nullopt;
    return CharacterEnterWorldRequestData{*guid};
}

void CharacterEnterWorldData::pack(Writer& w) const {
    // Guid, then the string16 account, which is the order unpack expects.
    w.write(guid);
    write_string16(w, account);
}

std::optional<CharacterEnterWorldData> CharacterEnterWorldData::unpack(Reader& r) {
    auto guid = r.read<Guid>();
    if (!guid) return std::nullopt;
    auto account = read_string16(r);
    if (!account) return std::nullopt;
    return CharacterEnterWorldData{*guid, std::move(*account)};
}

}  // namespace vornacle_protocol
