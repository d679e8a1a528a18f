/*
 * Classifies a received chat channel into a ChatChannelKind while keeping the wire identity it
 * arrived with. legacy() looks up a known channel id whose raw value has exactly one bit set.
 * quorin() maps the room chat's type number, or failing that its room number, through one
 * ten-entry table and stores all three wire values as the Room identity. Any input neither path
 * recognises stays Unknown.
 */
#include "vornacle_core/client/chat_channel.hpp"

#include <array>
#include <bit>

namespace vornacle_core::client {

ChatChannelInfo ChatChannelInfo::legacy(vornacle_protocol::ChatChannelId channel) {
    ChatChannelKind kind = ChatChannelKind::Unknown;
    const std::uint32_t bits = channel.raw();
    // Only a known id with exactly one bit set reaches the switch. A combination such as 0x1800
    // stays Unknown, and so does any single bit not listed below.
    if (channel.known() && std::has_single_bit(bits)) {
        switch (bits) {
            case 0x800: kind = ChatChannelKind::Fellowship; break;
            case 0x1000: kind = ChatChannelKind::Vassals; break;
            case 0x2000: kind = ChatChannelKind::Patron; break;
            case 0x4000: kind = ChatChannelKind::Monarch; break;
            case 0x1000000: kind = ChatChannelKind::CoVassals; break;
            case 0x2000000: kind = ChatChannelKind::Allegiance; break;
            // Two different bits both give Fellowship, so the kind alone cannot tell them apart;
            // the Legacy identity keeps the exact id.
            case 0x4000000: kind = ChatChannelKind::Fellowship; break;
            default: break;
        }
    }
    return {kind, Legacy{channel}};
}

ChatChannelInfo ChatChannelInfo::quorin(vornacle_protocol::QuorinChatChannelId room_id,
                                        vornacle_protocol::QuorinChatTypeId chat_type, std::uint32_t dispatch_type) {
    using K = ChatChannelKind;
    // Chat types 1-10 and rooms 1-10 name the same kinds: 6-9 are the society's lines and rooms.
    static constexpr std::array<K, 10> kByNumber{K::Allegiance, K::General, K::Trade,   K::Lfg,     K::Roleplay,
                                                 K::Society,    K::Society, K::Society, K::Society, K::Olthoi};
    K kind = K::Unknown;
    const std::uint32_t type = chat_type.raw();
    // A known nonzero chat type decides on its own. Type 3 gives Trade whatever the room is, and a
    // type above 10 leaves Unknown without looking at the room.
    if (chat_type.known() && type != 0) {
        if (type <= 10) kind = kByNumber[type - 1];
    } else if (room_id.known() && room_id.raw() >= 1 && room_id.raw() <= 10) {
        kind = kByNumber[room_id.raw() - 1];
    }
    return {kind, Room{room_id, chat_type, dispatch_type}};
}

}  // namespace vornacle_core::client
