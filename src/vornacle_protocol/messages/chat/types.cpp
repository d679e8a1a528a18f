/*
 * Packs and unpacks the chat game messages by hand, writing fields in wire order and returning no
 * value as soon as a string or scalar read comes up short. Each unpack checks that its fixed-size
 * tail is all present before reading it, which lets the scalar reads after that check be
 * dereferenced directly. The two emote records share one pair of templates because their layouts
 * match.
 */
#include "vornacle_protocol/messages/chat/types.hpp"

namespace vornacle_protocol {

void HearSpeechData::pack(Writer& w) const {
    write_string16(w, message);
    write_string16(w, sender_name);
    w.scalar(sender);
    w.scalar(chat_type);
}

std::optional<HearSpeechData> HearSpeechData::unpack(Reader& r) {
    auto message = read_string16(r);
    if (!message) return std::nullopt;
    auto sender_name = read_string16(r);
    if (!sender_name) return std::nullopt;
    // Both u32 fields are checked at once, so the unchecked dereferences below cannot meet a short
    // input.
    if (r.remaining() < 8) return std::nullopt;
    // A braced list is evaluated left to right, so the first scalar read lands in sender and the
    // second in chat_type, matching the wire order even though sender sits between the strings in
    // the struct.
    return HearSpeechData{std::move(*message), *r.scalar<std::uint32_t>(), std::move(*sender_name),
                          *r.scalar<std::uint32_t>()};
}

void HearRangedSpeechData::pack(Writer& w) const {
    write_string16(w, message);
    write_string16(w, sender_name);
    w.scalar(sender);
    w.scalar(range);
    w.scalar(chat_type);
}

std::optional<HearRangedSpeechData> HearRangedSpeechData::unpack(Reader& r) {
    auto message = read_string16(r);
    if (!message) return std::nullopt;
    auto sender_name = read_string16(r);
    if (!sender_name) return std::nullopt;
    // Sender, range and chat type take four bytes each.
    if (r.remaining() < 12) return std::nullopt;
    HearRangedSpeechData out{std::move(*message), std::move(*sender_name)};
    // Read in separate statements so the order is explicit: sender, then range as a float, then
    // chat type.
    out.sender = *r.scalar<std::uint32_t>();
    out.range = *r.scalar<float>();
    out.chat_type = *r.scalar<std::uint32_t>();
    return out;
}

namespace {

// Emote texts and soul emotes share one layout: sender, sender name, text.
template <class T>
void pack_emote(Writer& w, const T& e) {
    w.scalar(e.sender);
    write_string16(w, e.sender_name);
    write_string16(w, e.text);
}

template <class T>
std::optional<T> unpack_emote(Reader& r) {
    // Unlike speech, the sender id comes first here, before both strings.
    auto sender = r.scalar<std::uint32_t>();
    if (!sender) return std::nullopt;
    auto sender_name = read_string16(r);
    if (!sender_name) return std::nullopt;
    auto text = read_string16(r);
    if (!text) return std::nullopt;
    return T{*sender, std::move(*sender_name), std::move(*text)};
}

}  // namespace

void EmoteTextData::pack(Writer& w) const { pack_emote(w, *this); }
std::optional<EmoteTextData> EmoteTextData::unpack(Reader& r) { return unpack_emote<EmoteTextData>(r); }
void SoulEmoteData::pack(Writer& w) const { pack_emote(w, *this); }
std::optional<SoulEmoteData> SoulEmoteData::unpack(Reader& r) { return unpack_emote<SoulEmoteData>(r); }

void ServerMessageData::pack(Writer& w) const {
    write_string16(w, message);
    w.scalar(chat_type);
}

std::optional<ServerMessageData> ServerMessageData::unpack(Reader& r) {
    auto message = read_string16(r);
    if (!message) return std::nullopt;
    auto chat_type = r.scalar<std::uint32_t>();
    if (!chat_type) return std::nullopt;
    return ServerMessageData{std::move(*message), *chat_type};
}

}  // namespace vornacle_protocol
