// Chat actions the client sends: speech, tells, emotes and legacy channel chat.
#pragma once

#include <optional>
#include <string>

#include "vornacle_common/describe.hpp"
#include "vornacle_protocol/codec.hpp"
#include "vornacle_protocol/messages/envelope.hpp"
#include "vornacle_protocol/messages/chat/types.hpp"

namespace vornacle_protocol {

// Local speech, a free-text emote and a soul emote by its token: one string each.
VORNACLE_STRING_RECORD(TalkActionData, message)
VORNACLE_STRING_RECORD(EmoteActionData, message)
VORNACLE_STRING_RECORD(SoulEmoteActionData, message)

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
