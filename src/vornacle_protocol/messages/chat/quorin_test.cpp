/*
 * Tests the chat-server codec, covering length-prefixed UTF-16 strings, the fixed message header
 * and the payload that its blob and dispatch words select, and the channels event. Strings go
 * through write_quorin_string and read_quorin_string, and whole messages go through to_bytes and
 * Reader::read<QuorinChatMessageData>. The helpers build raw little-endian input, so malformed
 * headers, mismatched sizes and cut inputs can be fed straight to the reader, which must then give
 * no value. Refused string reads must leave the cursor where it started.
 */
#include "vornacle_protocol/messages/chat/quorin.hpp"

#include <gtest/gtest.h>

namespace vornacle_protocol {
namespace {

using Payload = QuorinChatPayload;

// Unwraps the result unchecked, so every text passed here must be within the 32767-unit limit that
// make enforces.
QuorinText text(std::string s) { return QuorinText::make(std::move(s)).value(); }

// Appends v lowest byte first, so 0x50000002 becomes 02 00 00 50, the order the codec writes words
// in.
void put_u32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A chat message from raw header words and payload bytes; the size words as given.
Bytes message_bytes(std::uint32_t blob, std::uint32_t dispatch, std::uint32_t payload_size, const Bytes& payload) {
    Bytes out;
    // For a consistent message, payload_size is the payload's byte count plus 8, so this word is
    // four more than the finished buffer: 16 payload bytes give a size of 24, then 56, against 52
    // bytes.
    put_u32(out, payload_size + 32);
    put_u32(out, blob);
    put_u32(out, dispatch);
    // Filler for the five header words between the dispatch word and the payload size word,
    // bringing the header to 36 bytes before the payload.
    for (std::uint32_t word : {11u, 12u, 13u, 14u, 15u}) put_u32(out, word);
    // Written as given, so a test can declare a size that disagrees with the bytes actually
    // appended.
    put_u32(out, payload_size);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

TEST(ProtocolQuorinChat, StringLengthPrefixCountsCodeUnits) {
    struct Case {
        std::string text;
        Bytes prefix;
    };
    // The prefix is one byte below 128 and two bytes from 128 to 0x7FFF, where the first byte has
    // its high bit set and carries the top bits: 300 = 0x12C gives 0x81 0x2C, and 128 gives 0x80
    // 0x80.
    const Case cases[] = {
        {"", {0x00}},
        {"hello", {0x05}},
        {std::string(127, 'a'), {0x7F}},
        {std::string(128, 'a'), {0x80, 0x80}},
        {std::string(300, 'a'), {0x81, 0x2C}},
        {std::string(0x7FFF, 'a'), {0xFF, 0xFF}},
        {"\xF0\x9F\x98\x80", {0x02}},  // one character outside the basic plane: a surrogate pair
    };
    for (const Case& c : cases) {
        Bytes out;
        Writer w(out);
        write_quorin_string(w, text(c.text));
        ASSERT_GE(out.size(), c.prefix.size());
        EXPECT_EQ(Bytes(out.begin(), out.begin() + c.prefix.size()), c.prefix) << c.text.size();
        // Each code unit takes two bytes, so the total keeps the prefix's parity only if nothing
        // follows the units; "hi" takes 1 + 4 = 5 bytes.
        EXPECT_EQ(out.size() % 2, c.prefix.size() % 2) << "no padding";
        Reader r(out);
        EXPECT_EQ(read_quorin_string(r), text(c.text));
        EXPECT_EQ(r.cursor(), out.size());
    }
    Bytes hi;
    Writer w(hi);
    write_quorin_string(w, text("hi"));
    // Units are little-endian 16-bit values, so each ASCII letter is followed by a zero byte.
    EXPECT_EQ(hi, (Bytes{0x02, 'h', 0, 'i', 0}));
}

TEST(ProtocolQuorinChat, TextTooLongForThePrefixIsRefused) {
    // 0x7FFF is the largest length the two-byte prefix can express.
    EXPECT_TRUE(QuorinText::make(std::string(0x7FFF, 'a')));
    // Both texts come to 0x8000 units, because the second has 0x7FFE ASCII units plus a two-unit
    // surrogate pair; the limit counts UTF-16 units, not bytes or characters.
    for (const std::string& too_long : {std::string(0x8000, 'a'), std::string(0x7FFE, 'a') + "\xF0\x9F\x98\x80"}) {
        const auto made = QuorinText::make(too_long);
        ASSERT_FALSE(made);
        EXPECT_EQ(made.error().to_string(),
                  "chat text is 32768 UTF-16 code units long; a chat-server string holds at most 32767");
    }
}

TEST(ProtocolQuorinChat, StringReadingIsStrict) {
    // Lengths count units, so 0x01 means one unit (here 0xD800), and {0x02, 'a', 0x00} claims two
    // units but holds one.
    const Bytes cases[] = {
        {0x01, 0x00, 0xD8},              // lone high surrogate
        {0x01, 0x00, 0xDC},              // lone low surrogate
        {0x02, 0x3D, 0xD8, 'a', 0x00},   // high surrogate then a plain unit
        {0x02, 'a', 0x00},               // cut inside the units
        {0x80},                          // cut inside the two-byte length
    };
    for (const Bytes& bytes : cases) {
        Reader r(bytes);
        EXPECT_EQ(read_quorin_string(r), std::nullopt);
        // A refused string consumes nothing, even when its length or some of its units were
        // already read.
        EXPECT_EQ(r.cursor(), 0u);
    }
    // A high surrogate followed by a low one decodes to a single four-byte UTF-8 character.
    const Bytes pair{0x02, 0x3D, 0xD8, 0x00, 0xDE};
    Reader r(pair);
    EXPECT_EQ(read_quorin_string(r), text("\xF0\x9F\x98\x80"));
}

TEST(ProtocolQuorinChat, ResponseMessageLayout) {
    const QuorinChatMessageData message{QuorinChatBlobType::ResponseBinary, QuorinChatDispatchType::Unknown,
                                        1, 2, 3, 4, 5, Payload{Payload::Response{6, 7, 8, -1}}};
    const Bytes bytes = to_bytes(message);
    ASSERT_EQ(bytes.size(), 52u);
    Bytes expected;
    // ResponseBinary goes out as 5 and the Unknown dispatch as 0. The payload size 24 is 16 bytes
    // plus 8, the first word is 24 + 32, and the signed -1 becomes 0xFFFFFFFF.
    for (std::uint32_t word : {56u, 5u, 0u, 1u, 2u, 3u, 4u, 5u, 24u, 6u, 7u, 8u, 0xFFFFFFFFu}) put_u32(expected, word);
    EXPECT_EQ(bytes, expected);
    Reader r(bytes);
    EXPECT_EQ(r.read<QuorinChatMessageData>(), message);
}

TEST(ProtocolQuorinChat, RoomLinesRoundTripWithUnknownIds) {
    // The chat type 99 stays Unknown and the room id 0 reads as Unknown(0); both must come back
    // unchanged.
    const QuorinChatMessageData event{
        QuorinChatBlobType::EventBinary, QuorinChatDispatchType::SendToRoomByName, 0, 0, 0, 0, 0,
        Payload{Payload::EventSendToRoom{QuorinChatChannel::Trade, text("Gus"), text("wts sword"), 0, 0x50000002, 0,
                                         QuorinChatTypeId::from(99)}}};
    const QuorinChatMessageData request{
        QuorinChatBlobType::RequestBinary, QuorinChatDispatchType::SendToRoomById, 1, 2, 3, 4, 5,
        Payload{Payload::RequestSendToRoomById{9, QuorinChatChannelId::from(0), text("lfg"), 0, 7, 0,
                                               QuorinChatType::Lfg}}};
    for (const auto& message : {event, request}) {
        const Bytes bytes = to_bytes(message);
        Reader r(bytes);
        EXPECT_EQ(r.read<QuorinChatMessageData>(), message);
        EXPECT_EQ(r.cursor(), bytes.size());
        // Reads the low half of the payload size word at offset 32, which is the payload byte
        // count (total minus 36) plus 8.
        EXPECT_EQ(bytes[32] | bytes[33] << 8, bytes.size() - 36 + 8) << "payload size word";
    }
    EXPECT_EQ(fmt::format("{}", request),
              "QuorinChatMessageData { blob_type: RequestBinary, dispatch_type: SendToRoomById, target_type: 1, "
              "target_id: 2, transport_type: 3, transport_id: 4, cookie: 5, payload: RequestSendToRoomById { "
              "context_id: 9, room_id: Unknown(0), message: \"lfg\", extra_data_size: 0, sender_id: 7, hresult: 0, "
              "chat_type: Known(Lfg) } }");
}

TEST(ProtocolQuorinChat, HeaderValuesChooseOrRejectThePayload) {
    // Sixteen zero bytes fill the four words of a Response payload.
    const Bytes response_payload(16, 0);
    struct Case {
        std::uint32_t blob, dispatch, payload_size;
        Bytes payload;
        std::optional<Payload> expected;
    };
    // Blob 7 and dispatch 6 are refused. Blob 2 keeps its bytes as Unknown but fails if fewer
    // follow than payload_size minus 8. Blob 1 with dispatch 2 gives an empty Unknown, blob 5
    // reads a Response whatever the dispatch, and a size below 8 is refused.
    const Case cases[] = {
        {7, 0, 8, {}, std::nullopt},                                       // blob type out of range
        {0, 6, 8, {}, std::nullopt},                                       // dispatch type out of range
        {2, 0, 12, {1, 2, 3, 4}, Payload{Payload::Unknown{{1, 2, 3, 4}}}},  // unstructured
        {2, 0, 12, {1, 2, 3}, std::nullopt},                               // unstructured, cut
        {1, 2, 8, {}, Payload{Payload::Unknown{}}},                        // event blob, other dispatch
        {5, 3, 24, response_payload, Payload{Payload::Response{}}},         // response, any dispatch
        {5, 0, 7, response_payload, std::nullopt},                         // payload size below 8
        {0, 0, 7, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        const Bytes bytes = message_bytes(c.blob, c.dispatch, c.payload_size, c.payload);
        Reader r(bytes);
        const auto message = r.read<QuorinChatMessageData>();
        ASSERT_EQ(message.has_value(), c.expected.has_value()) << c.blob << "/" << c.dispatch;
        if (message) {
            EXPECT_EQ(message->payload, *c.expected);
        }
    }
}

TEST(ProtocolQuorinChat, DeclaredPayloadLengthGovernsTheCursor) {
    const Payload::EventSendToRoom event{QuorinChatChannel::General, text("a"), text("b"), 0, 0, 0,
                                         QuorinChatType::General};
    Bytes payload;
    Writer w(payload);
    w.write(QuorinChatMessageData{QuorinChatBlobType::EventBinary, QuorinChatDispatchType::SendToRoomByName, 0, 0,
                                  0, 0, 0, Payload{event}});
    // Strips the 36-byte header, leaving only payload bytes to rewrap with chosen sizes.
    payload.erase(payload.begin(), payload.begin() + 36);

    Bytes padded = payload;
    padded.insert(padded.end(), {0xAA, 0xBB, 0xCC});
    // The declared size covers the three trailing bytes, so the reader must skip them after the
    // fields.
    const Bytes longer = message_bytes(1, 1, static_cast<std::uint32_t>(padded.size() + 8), padded);
    Reader r(longer);
    const auto message = r.read<QuorinChatMessageData>();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->payload, Payload{event});
    EXPECT_EQ(r.cursor(), longer.size()) << "extra bytes skipped";

    // Declared shorter than the fields: the cursor stays where the fields ended.
    const Bytes shorter = message_bytes(1, 1, 8, payload);
    Reader s(shorter);
    EXPECT_TRUE(s.read<QuorinChatMessageData>());
    // The fields end at the buffer's end here, so the cursor lands on shorter.size().
    EXPECT_EQ(s.cursor(), shorter.size());

    // Declared longer than the input: the message was cut.
    const Bytes cut = message_bytes(1, 1, static_cast<std::uint32_t>(payload.size() + 8 + 4), payload);
    Reader c(cut);
    // The four extra bytes the size claims are absent, so the message is refused.
    EXPECT_EQ(c.read<QuorinChatMessageData>(), std::nullopt);
}

TEST(ProtocolQuorinChat, RequestNeedsItsTwoFixedWords) {
    Bytes payload;
    for (std::uint32_t word : {9u, 2u, 3u, 2u}) put_u32(payload, word);
    // A lone zero byte is a zero-length string, which matches the empty message expected below.
    payload.push_back(0);
    for (std::uint32_t word : {0u, 0u, 0u, 2u}) put_u32(payload, word);
    const auto size = static_cast<std::uint32_t>(payload.size() + 8);
    const Bytes bad_bytes = message_bytes(3, 2, size, payload);
    Reader bad(bad_bytes);
    // With its third word at 3 the request is refused.
    EXPECT_EQ(bad.read<QuorinChatMessageData>(), std::nullopt);

    // Offset 8 is the low byte of the third word; setting it to 2 is the only change that makes
    // the payload readable.
    payload[8] = 2;
    const Bytes good_bytes = message_bytes(3, 2, size, payload);
    Reader good(good_bytes);
    const auto message = good.read<QuorinChatMessageData>();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->payload, (Payload{Payload::RequestSendToRoomById{9, QuorinChatChannel::General, {}, 0, 0, 0,
                                                                        QuorinChatType::General}}));
}

TEST(ProtocolQuorinChat, ChannelsEventReadsOptionalRooms) {
    Bytes bytes;
    for (std::uint32_t word : {0u, 0u, 3u, 4u, 5u, 10u, 6u, 7u, 8u, 77u}) put_u32(bytes, word);
    Reader r(bytes);
    const auto event = r.read<SetQuorinChatChannelsEventData>();
    ASSERT_TRUE(event);
    // A zero allegiance word reads as no room at all, while the zero general word stays an
    // Unknown(0) id.
    EXPECT_EQ(event->allegiance, std::nullopt);
    EXPECT_EQ(event->general, QuorinChatChannelId{QuorinChatChannelId::Unknown{0}});
    EXPECT_EQ(event->roleplay, QuorinChatChannel::Roleplay);
    EXPECT_EQ(event->society, QuorinChatChannel::Society);
    EXPECT_EQ(event->society_radiant_blood, QuorinChatChannelId::from(77));
    // Writing back gives identical bytes, so the absent allegiance is written as 0.
    EXPECT_EQ(to_bytes(*event), bytes);

    // One byte short of the ten words: refused, with the cursor untouched.
    Reader cut{std::span<const std::uint8_t>(bytes).first(39)};
    EXPECT_EQ(cut.read<SetQuorinChatChannelsEventData>(), std::nullopt);
    EXPECT_EQ(cut.cursor(), 0u);
}

}  // namespace
}  // namespace vornacle_protocol
