// Character-screen records: the account's character list and the server's name, the
// requests to create, delete or restore a character and to enter the world with one,
// and the server's answer to a creation request.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vornacle_common/describe.hpp"
#include "vornacle_common/numbered_enum.hpp"
#include "vornacle_common/stats.hpp"
#include "vornacle_protocol/codec.hpp"

namespace vornacle_protocol {

using vornacle_common::SkillAdvancementClass;

struct CharacterEntry {
    Guid guid;
    std::string name;
    std::uint32_t delete_time = 0;

    void pack(Writer& w) const;
    static std::optional<CharacterEntry> unpack(Reader& r);
    friend bool operator==(const CharacterEntry&, const CharacterEntry&) = default;
};
VORNACLE_DESCRIBE(CharacterEntry, guid, name, delete_time)

// The account's characters. A list is read whole or not at all.
struct CharacterListData {
    std::vector<CharacterEntry> characters;
    std::uint32_t max_slots = 0;
    std::string account_name;
    bool use_quorin_chat = false;
    bool has_kessra_expansion = false;

    void pack(Writer& w) const;
    static std::optional<CharacterListData> unpack(Reader& r);
    friend bool operator==(const CharacterListData&, const CharacterListData&) = default;
};
VORNACLE_DESCRIBE(CharacterListData, characters, max_slots, account_name, use_quorin_chat, has_kessra_expansion)

struct ServerNameData {
    std::uint32_t current_connections = 0;
    std::int32_t max_connections = 0;
    std::string name;

    void pack(Writer& w) const;
    static std::optional<ServerNameData> unpack(Reader& r);
    friend bool operator==(const ServerNameData&, const ServerNameData&) = default;
};
VORNACLE_DESCRIBE(ServerNameData, current_connections, max_connections, name)

// 104 bytes: fourteen option indices, then six hues.
struct CharacterCreateAppearanceData {
    std::uint32_t eyes = 0;
    std::uint32_t nose = 0;
    std::uint32_t mouth = 0;
    std::uint32_t hair_color = 0;
    std::uint32_t eye_color = 0;
    std::uint32_t hair_style = 0;
    std::uint32_t headgear_style = 0;  // 0xFFFFFFFF: no headgear
    std::uint32_t headgear_color = 0;
    std::uint32_t shirt_style = 0;
    std::uint32_t shirt_color = 0;
    std::uint32_t pants_style = 0;
    std::uint32_t pants_color = 0;
    std::uint32_t footwear_style = 0;
    std::uint32_t footwear_color = 0;
    double skin_hue = 0;
    double hair_hue = 0;
    double headgear_hue = 0;
    double shirt_hue = 0;
    double pants_hue = 0;
    double footwear_hue = 0;

    static constexpr std::size_t kWireSize = 104;

    void pack(Writer& w) const;
    static std::optional<CharacterCreateAppearanceData> unpack(Reader& r);
    friend bool operator==(const CharacterCreateAppearanceData&, const CharacterCreateAppearanceData&) = default;
};
VORNACLE_DESCRIBE(CharacterCreateAppearanceData, eyes, nose, mouth, hair_color, eye_color, hair_style,
                  headgear_style, headgear_color, shirt_style, shirt_color, pants_style, pants_color,
                  footwear_style, footwear_color, skin_hue, hair_hue, headgear_hue, shirt_hue, pants_hue,
                  footwear_hue)

// A request to create a character. A skill advancement class above 3 makes it unreadable.
struct CharacterCreateRequestData {
    std::string account_name;
    std::uint32_t unknown_constant = 0;
    std::uint32_t heritage = 0;
    std::uint32_t gender = 0;
    CharacterCreateAppearanceData appearance;
    std::int32_t template_option = 0;
    std::uint32_t strength_ability = 0;
    std::uint32_t endurance_ability = 0;
    std::uint32_t coordination_ability = 0;
    std::uint32_t quickness_ability = 0;
    std::uint32_t focus_ability = 0;
    std::uint32_t self_ability = 0;
    std::uint32_t character_slot = 0;
    std::uint32_t class_id = 0;
    std::vector<SkillAdvancementClass> skill_advancement_classes;  // index = skill id
    std::string name;
    std::uint32_t start_area = 0;
    bool is_admin = false;
    bool is_sentinel = false;

    void pack(Writer& w) const;
    static std::optional<CharacterCreateRequestData> unpack(Reader& r);
    friend bool operator==(const CharacterCreateRequestData&, const CharacterCreateRequestData&) = default;
};
VORNACLE_DESCRIBE(CharacterCreateRequestData, account_name, unknown_constant, heritage, gender, appearance,
                  template_option, strength_ability, endurance_ability, coordination_ability, quickness_ability,
                  focus_ability, self_ability, character_slot, class_id, skill_advancement_classes, name,
                  start_area, is_admin, is_sentinel)

#define VORNACLE_CHARACTER_GENERATION_VERIFICATION_RESPONSES(X)                                            \
    X(Undef, 0) X(Ok, 1) X(Pending, 2) X(NameInUse, 3) X(NameBanned, 4) X(Corrupt, 5) X(DatabaseDown, 6) \
    X(AdminPrivilegeDenied, 7) X(Count, 8)

VORNACLE_NUMBERED_ENUM(CharacterGenerationVerificationResponse, VORNACLE_CHARACTER_GENERATION_VERIFICATION_RESPONSES)

// The server's answer to a creation request: `Ok` with the new character, or another code
// alone. The character travels with `Ok` and only with it, so an `Ok` that lacks its guid,
// name or trailing value cannot be built and every response has a wire form.
class CharacterCreateResponseData {
public:
    // What an `Ok` response carries.
    struct Created {
        std::uint32_t guid = 0;
        std::string name;
        std::uint32_t seconds_disabled = 0;
        friend bool operator==(const Created&, const Created&) = default;
    };

    // Undef: a refused response, as a default-built record.
    CharacterCreateResponseData() = default;

    static CharacterCreateResponseData ok(Created created);
    // A response other than `Ok`; no value for `Ok`, which needs its character.
    static std::optional<CharacterCreateResponseData> refused(CharacterGenerationVerificationResponse response);

    CharacterGenerationVerificationResponse response() const { return response_; }
    // The new character: present exactly when the response is `Ok`.
    const std::optional<Created>& created() const { return created_; }

    // u32 response; for `Ok` then u32 guid, string16 name, u32 seconds disabled.
    void pack(Writer& w) const;
    // No value for a code above 8 or an `Ok` cut short.
    static std::optional<CharacterCreateResponseData> unpack(Reader& r);
    friend bool operator==(const CharacterCreateResponseData&, const CharacterCreateResponseData&) = default;

private:
    CharacterGenerationVerificationResponse response_ = CharacterGenerationVerificationResponse::Undef;
    std::optional<Created> created_;
};

// Printed with the fields the wire knows: response, guid, name, seconds_disabled.
void describe_to(vornacle_common::DebugWriter& d, const CharacterCreateResponseData& v);

struct CharacterDeleteRequestData {
    std::string account_name;
    std::uint32_t character_slot = 0;

    void pack(Writer& w) const;
    static std::optional<CharacterDeleteRequestData> unpack(Reader& r);
    friend bool operator==(const CharacterDeleteRequestData&, const CharacterDeleteRequestData&) = default;
};
VORNACLE_DESCRIBE(CharacterDeleteRequestData, account_name, character_slot)

struct CharacterRestoreRequestData {
    Guid guid;

    void pack(Writer& w) const { w.write(guid); }
    static std::optional<CharacterRestoreRequestData> unpack(Reader& r);
    friend bool operator==(const CharacterRestoreRequestData&, const CharacterRestoreRequestData&) = default;
};
VORNACLE_DESCRIBE(CharacterRestoreRequestData, guid)

struct CharacterEnterWorldRequestData {
    Guid guid;

    void pack(Writer& w) const { w.write(guid); }
    static std::optional<CharacterEnterWorldRequestData> unpack(Reader& r);
    friend bool operator==(const CharacterEnterWorldRequestData&, const CharacterEnterWorldRequestData&) = default;
};
VORNACLE_DESCRIBE(CharacterEnterWorldRequestData, guid)

struct CharacterEnterWorldData {
    Guid guid;
    std::string account;

    void pack(Writer& w) const;
    static std::optional<CharacterEnterWorldData> unpack(Reader& r);
    friend bool operator==(const CharacterEnterWorldData&, const CharacterEnterWorldData&) = default;
};
VORNACLE_DESCRIBE(CharacterEnterWorldData, guid, account)

}  // namespace vornacle_protocol
