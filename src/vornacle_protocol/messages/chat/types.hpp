// Chat lines the server sends as game messages (speech, emotes, system text), and the
// identifiers chat records carry: the chat message type and the legacy channel. Both
// identifiers keep a value they do not know as its raw number and write it back unchanged.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

#include <fmt/format.h>

#include "vornacle_common/describe.hpp"
#include "vornacle_common/numbered_enum.hpp"
#include "vornacle_protocol/codec.hpp"
#include "vornacle_protocol/fields.hpp"

namespace vornacle_protocol {

// A u32 identifier that names the values `Recognise` knows (`Known`) and keeps every
// other value as it came (`Unknown`). Both are written back as their u32, so a value
// this client does not know survives a round trip.
template <class Value, std::optional<Value> (*Recognise)(std::uint32_t)>
struct OpenId {
    struct Known {
        Value value;
        friend constexpr bool operator==(const Known&, const Known&) = default;
    };
    struct Unknown {
        std::uint32_t value;
        friend constexpr bool operator==(const Unknown&, const Unknown&) = default;
    };

    std::variant<Known, Unknown> id;

    // The identifier a wire word of 0 reads as.
    constexpr OpenId() : OpenId(from(0)) {}
    constexpr OpenId(Value value)
        requires std::is_enum_v<Value>
        : id(Known{value}) {}
    constexpr OpenId(Known known) : id(known) {}
    constexpr OpenId(Unknown unknown) : id(unknown) {}

    static constexpr OpenId from(std::uint32_t raw) {
        if (auto value = Recognise(raw)) return Known{*value};
        return Unknown{raw};
    }

    constexpr std::uint32_t raw() const {
        if (const auto* known = std::get_if<Known>(&id)) return static_cast<std::uint32_t>(known->value);
        return std::get<Unknown>(id).value;
    }

    constexpr std::optional<Value> known() const {
        if (const auto* known = std::get_if<Known>(&id)) return known->value;
        return std::nullopt;
    }

    void pack(Writer& w) const { w.scalar(raw()); }
    static std::optional<OpenId> unpack(Reader& r) {
        auto raw = r.scalar<std::uint32_t>();
        if (!raw) return std::nullopt;
        return from(*raw);
    }

    friend constexpr bool operator==(const OpenId&, const OpenId&) = default;
};

// "Known(Fellow)", "Known(5)", "Unknown(64)".
template <class Value, std::optional<Value> (*Recognise)(std::uint32_t)>
std::string to_string(const OpenId<Value, Recognise>& id) {
    if (auto known = id.known()) {
        if constexpr (std::is_enum_v<Value>) {
            return "Known(" + to_string(*known) + ")";
        } else {
            return fmt::format("Known({})", *known);
        }
    }
    return fmt::format("Unknown({})", id.raw());
}

// --- Chat message type -------------------------------------------------------------

constexpr std::optional<std::uint32_t> recognise_chat_message_type(std::uint32_t raw) {
    if (raw <= 31) return raw;
    return std::nullopt;
}

// The class of one chat line: `Known` for 0-31, `Unknown` for any other value.
using ChatMessageTypeId = OpenId<std::uint32_t, recognise_chat_message_type>;

// --- Legacy channels ---------------------------------------------------------------

#define VORNACLE_CHAT_CHANNELS(X)                                                                   \
    X(Abuse, 0x1) X(Admin, 0x2) X(Audit, 0x4) X(Advocate1, 0x8) X(Advocate2, 0x10) X(Advocate3, 0x20) \
    X(Sentinel, 0x200) X(Help, 0x400) X(Fellow, 0x800) X(Vassals, 0x1000) X(Patron, 0x2000)          \
    X(Monarch, 0x4000) X(CoVassals, 0x1000000) X(AllegianceBroadcast, 0x2000000)                      \
    X(FellowBroadcast, 0x4000000)

// A legacy chat channel: each one bit of the channel word. `from_repr` knows a word only
// when it is exactly one listed bit (0, several bits or an unlisted bit give no value).
VORNACLE_NUMBERED_ENUM(ChatChannel, VORNACLE_CHAT_CHANNELS)

// A legacy channel identifier: `Known` for a listed channel bit, `Unknown` otherwise.
using ChatChannelId = OpenId<ChatChannel, vornacle_common::from_repr<ChatChannel>>;

// --- Game messages -----------------------------------------------------------------

// Local speech. On the wire the sender's name comes before the sender's id.
struct HearSpeechData {
    std::string message;
    std::uint32_t sender = 0;
    std::string sender_name;
    std::uint32_t chat_type = 0;

    template <class Io, class Self>
    static bool fields(Io& io, Self& d) {
        return io(wire::string16, d.message) && io(wire::string16, d.sender_name) && io(wire::u32, d.sender) &&
               io(wire::u32, d.chat_type);
    }
    static constexpr bool kFieldsCoverAllMembers = true;
    VORNACLE_FIELD_RECORD(HearSpeechData)
};
VORNACLE_DESCRIBE(HearSpeechData, message, sender, sender_name, chat_type)

struct HearRangedSpeechData {
    std::string message;
    std::string sender_name;
    std::uint32_t sender = 0;
    float range = 0;
    std::uint32_t chat_type = 0;

    template <class Io, class Self>
    static bool fields(Io& io, Self& d) {
        return io(wire::string16, d.message) && io(wire::string16, d.sender_name) && io(wire::u32, d.sender) &&
               io(wire::f32, d.range) && io(wire::u32, d.chat_type);
    }
    static constexpr bool kFieldsCoverAllMembers = true;
    VORNACLE_FIELD_RECORD(HearRangedSpeechData)
};
VORNACLE_DESCRIBE(HearRangedSpeechData, message, sender_name, sender, range, chat_type)

// A free-text emote.
struct EmoteTextData {
    std::uint32_t sender = 0;
    std::string sender_name;
    std::string text;

    template <class Io, class Self>
    static bool fields(Io& io, Self& d) {
        return io(wire::u32, d.sender) && io(wire::string16, d.sender_name) && io(wire::string16, d.text);
    }
    static constexpr bool kFieldsCoverAllMembers = true;
    VORNACLE_FIELD_RECORD(EmoteTextData)
};
VORNACLE_DESCRIBE(EmoteTextData, sender, sender_name, text)

// A named soul emote; laid out as an emote text, only the opcode differs.
struct SoulEmoteData {
    std::uint32_t sender = 0;
    std::string sender_name;
    std::string text;

    template <class Io, class Self>
    static bool fields(Io& io, Self& d) {
        return io(wire::u32, d.sender) && io(wire::string16, d.sender_name) && io(wire::string16, d.text);
    }
    static constexpr bool kFieldsCoverAllMembers = true;
    VORNACLE_FIELD_RECORD(SoulEmoteData)
};
VORNACLE_DESCRIBE(SoulEmoteData, sender, sender_name, text)

// Text of the server's own.
struct ServerMessageData {
    std::string message;
    std::uint32_t chat_type = 0;

    template <class Io, class Self>
    static bool fields(Io& io, Self& d) {
        return io(wire::string16, d.message) && io(wire::u32, d.chat_type);
    }
    static constexpr bool kFieldsCoverAllMembers = true;
    VORNACLE_FIELD_RECORD(ServerMessageData)
};
VORNACLE_DESCRIBE(ServerMessageData, message, chat_type)

}  // namespace vornacle_protocol
