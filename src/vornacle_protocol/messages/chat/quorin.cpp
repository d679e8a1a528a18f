/*
 * Encodes and decodes the chat-server sub-protocol: its length-prefixed UTF-16 strings, its
 * messages and the ten-word room table. A message is nine header words and a payload. pack writes
 * both size words as 0, packs the payload variant, then patches the sizes from the bytes written.
 * unpack reads the header and lets layout_of pick a parser from the blob and dispatch types. It
 * then either keeps the declared bytes raw or parses the fields and skips any declared bytes left
 * over.
 */
#include "vornacle_protocol/messages/chat/quorin.hpp"

#include "vornacle_common/text.hpp"

namespace vornacle_protocol {

std::optional<QuorinChatChannelId> unpack_channel(Reader& r) { return r.read<QuorinChatChannelId>(); }

// The outer optional is empty only when four bytes are missing. A word of 0 gives an engaged outer
// value holding no room; any other word gives a room id, e.g. 3 gives from(3).
std::optional<std::optional<QuorinChatChannelId>> unpack_optional_channel(Reader& r) {
    auto raw = r.scalar<std::uint32_t>();
    if (!raw) return std::nullopt;
    if (*raw == 0) return std::optional<QuorinChatChannelId>{};
    return QuorinChatChannelId::from(*raw);
}

// --- Strings -------------------------------------------------------------------------

vornacle_common::Result<QuorinText> QuorinText::make(std::string text) {
    // The limit counts UTF-16 code units, not UTF-8 bytes: a character outside the Basic
    // Multilingual Plane is four UTF-8 bytes but two units.
    const std::size_t units = vornacle_common::text::utf8_to_utf16(text).size();
    if (units > kMaxUnits) {
        return vornacle_common::fail("chat text is {} UTF-16 code units long; a chat-server string holds at most {}",
                                     units, kMaxUnits);
    }
    return QuorinText(std::move(text));
}

namespace {

constexpr bool is_high_surrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
constexpr bool is_low_surrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

std::optional<std::string> read_quorin_string_at(Reader& r) {
    auto first = r.scalar<std::uint8_t>();
    if (!first) return std::nullopt;
    std::size_t units = *first;
    // A first byte of 0x80 or more starts the two-byte form, and its low seven bits are the high
    // byte of the count. So 0x81 0x02 means 0x102 = 258 units, 516 bytes.
    if (units >= 0x80) {
        auto second = r.scalar<std::uint8_t>();
        if (!second) return std::nullopt;
        units = ((units & 0x7F) << 8) | *second;
    }
    auto bytes = r.bytes(units * 2);
    if (!bytes) return std::nullopt;

    std::u16string utf16(units, u'\0');
    for (std::size_t i = 0; i < units; ++i) {
        utf16[i] = static_cast<char16_t>((*bytes)[2 * i] | ((*bytes)[2 * i + 1] << 8));
    }
    // Every high surrogate must be followed by a low one, which ++i steps over. A stray low
    // surrogate, or a high one as the last unit, rejects the string, so the UTF-8 conversion only
    // sees paired surrogates.
    for (std::size_t i = 0; i < units; ++i) {
        if (is_high_surrogate(utf16[i])) {
            if (i + 1 == units || !is_low_surrogate(utf16[i + 1])) return std::nullopt;
            ++i;
        } else if (is_low_surrogate(utf16[i])) {
            return std::nullopt;
        }
    }
    return vornacle_common::text::utf16_to_utf8(utf16);
}

}  // namespace

// Restores the cursor to the length byte on any failure, so a failed string consumes nothing. As a
// friend it builds QuorinText without make's check; the two-byte form cannot exceed kMaxUnits
// anyway.
std::optional<QuorinText> read_quorin_string(Reader& r) {
    const std::size_t start = r.cursor();
    auto text = read_quorin_string_at(r);
    if (!text) {
        r.set_cursor(start);
        return std::nullopt;
    }
    return QuorinText(std::move(*text));
}

void write_quorin_string(Writer& w, const QuorinText& text) {
    const std::u16string utf16 = vornacle_common::text::utf8_to_utf16(text.str());
    // QuorinText guarantees the count fits the two-byte form.
    const std::size_t units = utf16.size();
    // Below 0x80 the count is one byte; otherwise it takes two bytes, the first with its top bit
    // set. For example, 200 units gives 0x80 then 0xC8.
    if (units < 0x80) {
        w.scalar(static_cast<std::uint8_t>(units));
    } else {
        w.scalar(static_cast<std::uint8_t>((units >> 8) | 0x80));
        w.scalar(static_cast<std::uint8_t>(units & 0xFF));
    }
    for (const char16_t unit : utf16) w.scalar(static_cast<std::uint16_t>(unit));
}

// --- Payloads ------------------------------------------------------------------------

namespace {

using Payload = QuorinChatPayload;

// The two fixed words between a request's context id and its room id.
constexpr std::uint32_t kRequestFixedWord = 2;

// Field order must match unpack_event: channel, the two strings, then the four words
// unpack_line_tail reads.
void pack_payload(Writer& w, const Payload::EventSendToRoom& p) {
    w.write(p.channel);
    write_quorin_string(w, p.sender_name);
    write_quorin_string(w, p.message);
    w.scalar(p.extra_data_size);
    w.scalar(p.sender_id);
    w.scalar(p.hresult);
    w.write(p.chat_type);
}

// Field order must match unpack_request: context id, the fixed word twice, room id, message, then
// the same four-word tail as an event.
void pack_payload(Writer& w, const Payload::RequestSendToRoomById& p) {
    w.scalar(p.context_id);
    w.scalar(kRequestFixedWord);
    w.scalar(kRequestFixedWord);
    w.write(p.room_id);
    write_quorin_string(w, p.message);
    w.scalar(p.extra_data_size);
    w.scalar(p.sender_id);
    w.scalar(p.hresult);
    w.write(p.chat_type);
}

void pack_payload(Writer& w, const Payload::Response& p) {
    w.scalar(p.context_id);
    w.scalar(p.response_id);
    w.scalar(p.method_id);
    w.scalar(p.hresult);
}

void pack_payload(Writer& w, const Payload::Unknown& p) { w.bytes(p.bytes); }

// The four words every room line ends with.
template <class Line>
bool unpack_line_tail(Reader& r, Line& line) {
    // The four words are checked together so the four dereferences below have data. chat_type is
    // kept as an open id so unknown numbers survive a round trip.
    if (r.remaining() < 16) return false;
    line.extra_data_size = *r.scalar<std::uint32_t>();
    line.sender_id = *r.scalar<std::uint32_t>();
    line.hresult = *r.scalar<std::int32_t>();
    line.chat_type = QuorinChatTypeId::from(*r.scalar<std::uint32_t>());
    return true;
}

std::optional<Payload::EventSendToRoom> unpack_event(Reader& r) {
    Payload::EventSendToRoom event;
    auto channel = unpack_channel(r);
    if (!channel) return std::nullopt;
    event.channel = *channel;
    auto sender_name = read_quorin_string(r);
    if (!sender_name) return std::nullopt;
    event.sender_name = std::move(*sender_name);
    auto message = read_quorin_string(r);
    if (!message) return std::nullopt;
    event.message = std::move(*message);
    if (!unpack_line_tail(r, event)) return std::nullopt;
    return event;
}

std::optional<Payload::RequestSendToRoomById> unpack_request(Reader& r) {
    // These 16 bytes cover the context id, both fixed words and the room id, so the dereference of
    // unpack_channel below has its four bytes.
    if (r.remaining() < 16) return std::nullopt;
    Payload::RequestSendToRoomById request;
    request.context_id = *r.scalar<std::uint32_t>();
    const auto fixed_a = *r.scalar<std::uint32_t>();
    const auto fixed_b = *r.scalar<std::uint32_t>();
    // Any other value in either fixed word, e.g. 2 then 3, rejects the request.
    if (fixed_a != kRequestFixedWord || fixed_b != kRequestFixedWord) return std::nullopt;
    request.room_id = *unpack_channel(r);
    auto message = read_quorin_string(r);
    if (!message) return std::nullopt;
    request.message = std::move(*message);
    if (!unpack_line_tail(r, request)) return std::nullopt;
    return request;
}

std::optional<Payload::Response> unpack_response(Reader& r) {
    if (r.remaining() < 16) return std::nullopt;
    // Braced initialisation evaluates its elements left to right, so the four words land in field
    // order; a parenthesised call would not guarantee that order.
    return Payload::Response{*r.scalar<std::uint32_t>(), *r.scalar<std::uint32_t>(), *r.scalar<std::uint32_t>(),
                             *r.scalar<std::int32_t>()};
}

// The structured payload the blob and dispatch types select; none for an unstructured one.
enum class Layout { Event, Request, Response, Unstructured };

// Event and request need both types to match, a response only its blob type. Any other pair, such
// as EventBinary with SendToRoomById, is Unstructured and kept as raw bytes.
Layout layout_of(QuorinChatBlobType blob, QuorinChatDispatchType dispatch) {
    using enum QuorinChatBlobType;
    if (blob == EventBinary && dispatch == QuorinChatDispatchType::SendToRoomByName) return Layout::Event;
    if (blob == RequestBinary && dispatch == QuorinChatDispatchType::SendToRoomById) return Layout::Request;
    if (blob == ResponseBinary) return Layout::Response;
    return Layout::Unstructured;
}

std::optional<Payload> unpack_structured(Reader& r, Layout layout) {
    switch (layout) {
        case Layout::Event:
            if (auto p = unpack_event(r)) return Payload{std::move(*p)};
            break;
        case Layout::Request:
            if (auto p = unpack_request(r)) return Payload{std::move(*p)};
            break;
        case Layout::Response:
            if (auto p = unpack_response(r)) return Payload{*p};
            break;
        case Layout::Unstructured: break;
    }
    return std::nullopt;
}

// The two size words count the payload plus the header words after each of them.
constexpr std::uint32_t kSizeExtra = 40;
// For example, a 16-byte Response payload is written with 56 in the size word and 24 in the
// payload size word. The reader takes 24 - 8 = 16 as the declared payload. The nine header words
// make kHeaderBytes.
constexpr std::uint32_t kPayloadSizeExtra = 8;
constexpr std::size_t kHeaderBytes = 36;

}  // namespace

void describe_to(vornacle_common::DebugWriter& d, const Payload::EventSendToRoom& v) {
    d.begin("EventSendToRoom");
    d.field("channel", v.channel);
    d.field("sender_name", v.sender_name);
    d.field("message", v.message);
    d.field("extra_data_size", v.extra_data_size);
    d.field("sender_id", v.sender_id);
    d.field("hresult", v.hresult);
    d.field("chat_type", v.chat_type);
    d.end();
}

void describe_to(vornacle_common::DebugWriter& d, const Payload::RequestSendToRoomById& v) {
    d.begin("RequestSendToRoomById");
    d.field("context_id", v.context_id);
    d.field("room_id", v.room_id);
    d.field("message", v.message);
    d.field("extra_data_size", v.extra_data_size);
    d.field("sender_id", v.sender_id);
    d.field("hresult", v.hresult);
    d.field("chat_type", v.chat_type);
    d.end();
}

void describe_to(vornacle_common::DebugWriter& d, const Payload::Response& v) {
    d.begin("Response");
    d.field("context_id", v.context_id);
    d.field("response_id", v.response_id);
    d.field("method_id", v.method_id);
    d.field("hresult", v.hresult);
    d.end();
}

void describe_to(vornacle_common::DebugWriter& d, const Payload::Unknown& v) {
    d.begin("Unknown");
    d.field("bytes", v.bytes);
    d.end();
}

void QuorinChatMessageData::pack(Writer& w) const {
    // Both size words are written as 0 and patched once the payload's length is known. Their
    // offsets are taken from the writer's current size because it may already hold earlier bytes.
    const std::size_t size_at = w.size();
    w.scalar(std::uint32_t{0});
    w.scalar(vornacle_common::to_repr(blob_type));
    w.scalar(vornacle_common::to_repr(dispatch_type));
    w.scalar(target_type);
    w.scalar(target_id);
    w.scalar(transport_type);
    w.scalar(transport_id);
    w.scalar(cookie);
    const std::size_t payload_size_at = w.size();
    w.scalar(std::uint32_t{0});
    const std::size_t payload_at = w.size();
    std::visit([&w](const auto& p) { pack_payload(w, p); }, payload.value);
    const auto payload_bytes = static_cast<std::uint32_t>(w.size() - payload_at);
    w.patch_u32(size_at, payload_bytes + kSizeExtra);
    w.patch_u32(payload_size_at, payload_bytes + kPayloadSizeExtra);
}

std::optional<QuorinChatMessageData> QuorinChatMessageData::unpack(Reader& r) {
    // All nine header words are checked at once, so each dereference below has four bytes.
    if (r.remaining() < kHeaderBytes) return std::nullopt;
    r.scalar<std::uint32_t>();  // size: implied by the payload size
    const auto blob = vornacle_common::from_repr<QuorinChatBlobType>(*r.scalar<std::uint32_t>());
    const auto dispatch = vornacle_common::from_repr<QuorinChatDispatchType>(*r.scalar<std::uint32_t>());
    // A blob or dispatch number outside its enumeration, e.g. blob 7, rejects the whole message.
    if (!blob || !dispatch) return std::nullopt;

    QuorinChatMessageData out;
    out.blob_type = *blob;
    out.dispatch_type = *dispatch;
    out.target_type = *r.scalar<std::uint32_t>();
    out.target_id = *r.scalar<std::uint32_t>();
    out.transport_type = *r.scalar<std::uint32_t>();
    out.transport_id = *r.scalar<std::uint32_t>();
    out.cookie = *r.scalar<std::uint32_t>();
    const auto payload_size = *r.scalar<std::uint32_t>();
    // Below 8 the subtraction would wrap around, so such a value rejects the message.
    if (payload_size < kPayloadSizeExtra) return std::nullopt;
    const std::size_t declared = payload_size - kPayloadSizeExtra;

    const Layout layout = layout_of(*blob, *dispatch);
    if (layout == Layout::Unstructured) {
        auto bytes = r.bytes(declared);
        if (!bytes) return std::nullopt;
        out.payload.value = Payload::Unknown{Bytes(bytes->begin(), bytes->end())};
        return out;
    }

    const std::size_t start = r.cursor();
    auto payload = unpack_structured(r, layout);
    if (!payload) return std::nullopt;
    out.payload = std::move(*payload);
    // Bytes the declared payload holds beyond its fields are skipped; a declared payload
    // that runs past the input means the message was cut short.
    if (r.cursor() - start < declared) {
        // r.data().size() - start is what the input holds from the payload start. With 20
        // declared, 16 parsed and 4 more bytes present, the cursor moves to start + 20.
        if (declared > r.data().size() - start) return std::nullopt;
        r.set_cursor(start + declared);
    }
    return out;
}

// --- Room table ----------------------------------------------------------------------

void SetQuorinChatChannelsEventData::pack(Writer& w) const {
    const auto optional_room = [&w](const std::optional<QuorinChatChannelId>& room) {
        w.scalar(room ? room->raw() : std::uint32_t{0});
    };
    optional_room(allegiance);
    // Allegiance, the five public rooms, society, then the three society rooms is the wire order;
    // unpack walks the same lists in the same order.
    for (const auto* room : {&general, &trade, &lfg, &roleplay, &olthoi}) w.write(*room);
    optional_room(society);
    for (const auto* room : {&society_celestial_hand, &society_eldrytch_web, &society_radiant_blood}) w.write(*room);
}

std::optional<SetQuorinChatChannelsEventData> SetQuorinChatChannelsEventData::unpack(Reader& r) {
    // Ten words, 40 bytes, are checked once, so every dereference below has its word. Only
    // allegiance and society map 0 to none; a 0 in any other room is kept as a room id.
    if (r.remaining() < 40) return std::nullopt;
    SetQuorinChatChannelsEventData out;
    out.allegiance = *unpack_optional_channel(r);
    for (auto* room : {&out.general, &out.trade, &out.lfg, &out.roleplay, &out.olthoi}) *room = *unpack_channel(r);
    out.society = *unpack_optional_channel(r);
    for (auto* room : {&out.society_celestial_hand, &out.society_eldrytch_web, &out.society_radiant_blood}) {
        *room = *unpack_channel(r);
    }
    return out;
}

}  // namespace vornacle_protocol
