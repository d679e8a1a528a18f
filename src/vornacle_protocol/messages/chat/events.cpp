/*
 * Packs and unpacks the server's tell and channel broadcast events, each in the field order its
 * reader expects. Both readers give no value as soon as a field is short.
 */
#include "vornacle_protocol/messages/chat/events.hpp"

namespace vornacle_protocol {

void TellEventData::pack(Writer& w) const {
    write_string16(w, message);
    write_string16(w, sender_name);
    // sender_id, target_id and chat_type follow the strings, then the reserved zero word, each as
    // a u32.
    w.scalar(sender_id);
    w.scalar(target_id);
    w.scalar(chat_type);
    w.scalar(std::uint32_t{0});
}

std::optional<TellEventData> TellEventData::unpack(Reader& r) {
    auto message = read_string16(r);
    if (!message) return std::nullopt;
    auto sender_name = read_string16(r);
    if (!sender_name) return std::nullopt;
    // One check covers the four remaining words, the reserved one included, so each read below has
    // its four bytes.
    if (r.remaining() < 16) return std::nullopt;
    TellEventData out{std::move(*message), std::move(*sender_name)};
    out.sender_id = *r.scalar<std::uint32_t>();
    out.target_id = *r.scalar<std::uint32_t>();
    out.chat_type = *r.scalar<std::uint32_t>();
    r.scalar<std::uint32_t>();  // reserved
    return out;
}

void ChannelBroadcastEventData::pack(Writer& w) const {
    w.write(channel);
    write_string16(w, sender_name);
    write_string16(w, message);
}

std::optional<ChannelBroadcastEventData> ChannelBroadcastEventData::unpack(Reader& r) {
    auto channel = r.read<ChatChannelId>();
    if (!channel) return std::nullopt;
    auto sender_name = read_string16(r);
    if (!sender_name) return std::nullopt;
    auto message = read_string16(r);
    if (!message) return std::nullopt;
    return ChannelBroadcastEventData{*channel, std::move(*sender_name), std::move(*message)};
}

}  // namespace vornacle_protocol
