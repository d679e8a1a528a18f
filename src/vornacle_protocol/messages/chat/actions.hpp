// Chat actions the client sends: speech, tells, emotes and legacy channel chat.
#pragma once

#include <optional>
#include <string>

#include "vornacle_common/describe.hpp"
#include "vornacle_protocol/codec.hpp"
#include "vornacle_protocol/messages/chat/types.hpp"

namespace vornacle_protocol {

// Local speech: one string.
struct TalkActionData {
    std::string message;

    void pack(Writer& w) const;
    static std::optional<TalkActionData> unpack(Reader& r);
    friend bool operator==(const TalkActionData&, const TalkActionData&) = default;
};
VORNACLE_DESCRIBE(TalkActionData, message)

// A free-text emote: one string.
struct EmoteActionData {
    std::string message;

    void pack(Writer& w) const;
    static std::optional<EmoteActionData> unpack(Reader& r);
    friend bool operator==(const EmoteActionData&, const EmoteActionData&) = default;
};
VORNACLE_DESCRIBE(EmoteActionData, message)

// A soul emote by its token: one string.
struct SoulEmoteActionData {
    std::string message;

    void pack(Writer& w) const;
    static std::optional<SoulEmoteActionData> unpack(Reader& r);
    friend bool operator==(const SoulEmoteActionData&, const SoulEmoteActionData&) = default;
};
VORNACLE_DESCRIBE(SoulEmoteActionData, message)

// A private tell to the character named `target`.
struct TellActionData {
    std::string message;
    std::string target;

    void pack(Writer& w) const;
    static std::optional<TellActionData> unpack(Reader& r);
    friend bool operator==(const TellActionData&, const TellActionData&) = default;
};
VORNACLE_DESCRIBE(TellActionData, message, target)

struct ChatChannelActionData {
    ChatChannelId channel;
    std::string message;

    void pack(Writer& w) const;
    static std::optional<ChatChannelActionData> unpack(Reader& r);
    friend bool operator==(const ChatChannelActionData&, const ChatChannelActionData&) = default;
};
VORNACLE_DESCRIBE(ChatChannelActionData, channel, message)

}  // namespace vornacle_protocol
