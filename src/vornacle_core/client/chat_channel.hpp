// Chat channels as the front end sees them: the kind of channel a line came through and
// its wire identity, in the legacy channel form or the room-chat form.
#pragma once

#include <cstdint>
#include <variant>

#include "vornacle_common/describe.hpp"
#include "vornacle_common/numbered_enum.hpp"
#include "vornacle_protocol/messages/chat/quorin.hpp"
#include "vornacle_protocol/messages/chat/types.hpp"

namespace vornacle_core::client {

#define VORNACLE_CHAT_CHANNEL_KINDS(X)                                                                  \
    X(Fellowship, 0) X(Allegiance, 1) X(Vassals, 2) X(Patron, 3) X(Monarch, 4) X(CoVassals, 5)          \
    X(General, 6) X(Trade, 7) X(Lfg, 8) X(Roleplay, 9) X(Society, 10) X(Olthoi, 11) X(Unknown, 12)
VORNACLE_NUMBERED_ENUM(ChatChannelKind, VORNACLE_CHAT_CHANNEL_KINDS)

struct ChatChannelInfo {
    // A channel of the legacy chat, as the server numbered it.
    struct Legacy {
        vornacle_protocol::ChatChannelId channel;
        friend bool operator==(const Legacy&, const Legacy&) = default;
    };
    // A room of the room chat.
    struct Room {
        vornacle_protocol::QuorinChatChannelId room_id;
        vornacle_protocol::QuorinChatTypeId chat_type;
        std::uint32_t dispatch_type = 0;
        friend bool operator==(const Room&, const Room&) = default;
    };

    ChatChannelKind kind = ChatChannelKind::Unknown;
    std::variant<Legacy, Room> identity;

    // A received legacy channel; its kind follows from its single channel bit.
    static ChatChannelInfo legacy(vornacle_protocol::ChatChannelId channel);
    // A received room line; its kind follows from the chat type, else from the room.
    static ChatChannelInfo quorin(vornacle_protocol::QuorinChatChannelId room_id,
                                  vornacle_protocol::QuorinChatTypeId chat_type, std::uint32_t dispatch_type);

    friend bool operator==(const ChatChannelInfo&, const ChatChannelInfo&) = default;
};
VORNACLE_DESCRIBE(ChatChannelInfo::Legacy, channel)
VORNACLE_DESCRIBE(ChatChannelInfo::Room, room_id, chat_type, dispatch_type)
VORNACLE_DESCRIBE(ChatChannelInfo, kind, identity)

}  // namespace vornacle_core::client
