/*
 * Packs and unpacks the two chat actions that have more than one field. Fields are written in
 * declaration order, and reading stops at the first field that cannot be read.
 */
#include "vornacle_protocol/messages/chat/actions.hpp"

namespace vornacle_protocol {

void TellActionData::pack(Writer& w) const {
    write_string16(w, message);
    write_string16(w, target);
}

// Both strings must read; a missing target gives no value, not a tell with an empty target.
std::optional<TellActionData> TellActionData::unpack(Reader& r) {
    auto message = read_string16(r);
    if (!message) return std::nullopt;
    auto target = read_string16(r);
    if (!target) return std::nullopt;
    return TellActionData{std::move(*message), std::move(*target)};
}

void ChatChannelActionData::pack(Writer& w) const {
    w.write(channel);
    write_string16(w, message);
}

std::optional<ChatChannelActionData> ChatChannelActionData::unpack(Reader& r) {
    auto channel = r.read<ChatChannelId>();
    if (!channel) return std::nullopt;
    auto message = read_string16(r);
    if (!message) return std::nullopt;
    return ChatChannelActionData{*channel, std::move(*message)};
}

}  // namespace vornacle_protocol
