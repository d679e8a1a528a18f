// Chat events the server sends inside the game-event envelope: tells and legacy
// channel broadcasts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "vornacle_common/describe.hpp"
#include "vornacle_protocol/codec.hpp"
#include "vornacle_protocol/messages/chat/types.hpp"

namespace vornacle_protocol {

// A private tell. The wire adds a reserved word after the chat type: written 0, its
// four bytes required on reading, its value ignored.
struct TellEventData {
    std::string message;
    std::string sender_name;
    std::uint32_t sender_id = 0;
    std::uint32_t target_id = 0;
    std::uint32_t chat_type = 0;

    void pack(Writer& w) const;
    static std::optional<TellEventData> unpack(Reader& r);
    friend bool operator==(const TellEventData&, const TellEventData&) = default;
};
VORNACLE_DESCRIBE(TellEventData, message, sender_name, sender_id, target_id, chat_type)

struct ChannelBroadcastEventData {
    ChatChannelId channel;
    std::string sender_name;
    std::string message;

    void pack(Writer& w) const;
    static std::optional<ChannelBroadcastEventData> unpack(Reader& r);
    friend bool operator==(const ChannelBroadcastEventData&, const ChannelBroadcastEventData&) = default;
};
VORNACLE_DESCRIBE(ChannelBroadcastEventData, channel, sender_name, message)

}  // namespace vornacle_protocol
