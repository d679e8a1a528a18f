// Chat-server messages: the room-chat sub-protocol the game server relays inside one game
// message (room lines received and sent, responses to requests), the event that gives each
// public channel its room id, and the sub-protocol's own strings (UTF-16 with a one- or
// two-byte length in code units, no padding).
//
// `QuorinText` holds the text of such a string and can only be built when it fits the
// length prefix (at most 32767 code units), so a record that reaches the writer never needs
// a length the wire cannot express:
//
//     auto message = QuorinText::make(line);        // Result<QuorinText>
//     if (!message) return std::unexpected(message.error());
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "vornacle_common/describe.hpp"
#include "vornacle_common/error.hpp"
#include "vornacle_common/numbered_enum.hpp"
#include "vornacle_protocol/codec.hpp"
#include "vornacle_protocol/messages/chat/types.hpp"

namespace vornacle_protocol {

// --- Enumerations --------------------------------------------------------------------

#define VORNACLE_QUORIN_CHAT_BLOB_TYPES(X)                                                       \
    X(Unknown, 0) X(EventBinary, 1) X(EventXmlRpc, 2) X(RequestBinary, 3) X(RequestXmlRpc, 4) \
    X(ResponseBinary, 5) X(ResponseXmlRpc, 6)

#define VORNACLE_QUORIN_CHAT_DISPATCH_TYPES(X)                                                      \
    X(Unknown, 0) X(SendToRoomByName, 1) X(SendToRoomById, 2) X(CreateRoom, 3)                   \
    X(InviteClientToRoomById, 4) X(EjectClientFromRoomById, 5)

#define VORNACLE_QUORIN_CHAT_CHANNELS(X)                                                             \
    X(Allegiance, 1) X(General, 2) X(Trade, 3) X(Lfg, 4) X(Roleplay, 5) X(Society, 6)                \
    X(SocietyCelestialHand, 7) X(SocietyEldrytchWeb, 8) X(SocietyRadiantBlood, 9) X(Olthoi, 10)

#define VORNACLE_QUORIN_CHAT_TYPES(X)                                                                 \
    X(Undef, 0) X(Allegiance, 1) X(General, 2) X(Trade, 3) X(Lfg, 4) X(Roleplay, 5) X(Society, 6)     \
    X(SocietyCelHan, 7) X(SocietyEldWeb, 8) X(SocietyRadBlo, 9) X(Olthoi, 10)

VORNACLE_NUMBERED_ENUM(QuorinChatBlobType, VORNACLE_QUORIN_CHAT_BLOB_TYPES)
VORNACLE_NUMBERED_ENUM(QuorinChatDispatchType, VORNACLE_QUORIN_CHAT_DISPATCH_TYPES)
VORNACLE_NUMBERED_ENUM(QuorinChatChannel, VORNACLE_QUORIN_CHAT_CHANNELS)
VORNACLE_NUMBERED_ENUM(QuorinChatType, VORNACLE_QUORIN_CHAT_TYPES)

// A room id: `Known` for 1-10, `Unknown` (0 included) otherwise.
using QuorinChatChannelId = OpenId<QuorinChatChannel, vornacle_common::from_repr<QuorinChatChannel>>;
// The chat type of a room line: `Known` for 0-10, `Unknown` otherwise.
using QuorinChatTypeId = OpenId<QuorinChatType, vornacle_common::from_repr<QuorinChatType>>;

// A room id as a u32; no value when 4 bytes are not available.
std::optional<QuorinChatChannelId> unpack_channel(Reader& r);
// The same, where a 0 means no room (an inner none).
std::optional<std::optional<QuorinChatChannelId>> unpack_optional_channel(Reader& r);

// --- Strings -------------------------------------------------------------------------

// The text of one chat-server string, never longer than its length prefix can express.
class QuorinText {
public:
    // The two-byte length form holds at most this many UTF-16 code units.
    static constexpr std::size_t kMaxUnits = 0x7FFF;

    QuorinText() = default;

    // The text, or an error when it needs more than kMaxUnits UTF-16 code units.
    static vornacle_common::Result<QuorinText> make(std::string text);

    const std::string& str() const { return text_; }

    friend bool operator==(const QuorinText&, const QuorinText&) = default;
    friend bool operator==(const QuorinText& a, std::string_view b) { return a.text_ == b; }

private:
    explicit QuorinText(std::string text) : text_(std::move(text)) {}
    friend std::optional<QuorinText> read_quorin_string(Reader& r);

    std::string text_;
};

inline void describe_to(vornacle_common::DebugWriter& d, const QuorinText& text) { d.value(text.str()); }

// Length n in code units (one byte below 0x80, else (n >> 8) | 0x80 and n & 0xFF), then
// n UTF-16LE code units. Strict: an unpaired surrogate gives no value (cursor unchanged).
std::optional<QuorinText> read_quorin_string(Reader& r);
void write_quorin_string(Writer& w, const QuorinText& text);

// --- Chat message --------------------------------------------------------------------

// The payload of a chat-server message, chosen by its blob and dispatch types.
struct QuorinChatPayload {
    // A room line delivered to the client (blob type 1, dispatch type 1).
    struct EventSendToRoom {
        QuorinChatChannelId channel;
        QuorinText sender_name;
        QuorinText message;
        std::uint32_t extra_data_size = 0;
        std::uint32_t sender_id = 0;
        std::int32_t hresult = 0;
        QuorinChatTypeId chat_type;
        friend bool operator==(const EventSendToRoom&, const EventSendToRoom&) = default;
    };
    // A room line the client sends (blob type 3, dispatch type 2).
    struct RequestSendToRoomById {
        std::uint32_t context_id = 0;
        QuorinChatChannelId room_id;
        QuorinText message;
        std::uint32_t extra_data_size = 0;
        std::uint32_t sender_id = 0;
        std::int32_t hresult = 0;
        QuorinChatTypeId chat_type;
        friend bool operator==(const RequestSendToRoomById&, const RequestSendToRoomById&) = default;
    };
    // The answer to a request (blob type 5).
    struct Response {
        std::uint32_t context_id = 0;
        std::uint32_t response_id = 0;
        std::uint32_t method_id = 0;
        std::int32_t hresult = 0;
        friend bool operator==(const Response&, const Response&) = default;
    };
    // Any other combination: the payload bytes as they came.
    struct Unknown {
        Bytes bytes;
        friend bool operator==(const Unknown&, const Unknown&) = default;
    };

    std::variant<EventSendToRoom, RequestSendToRoomById, Response, Unknown> value = Unknown{};

    friend bool operator==(const QuorinChatPayload&, const QuorinChatPayload&) = default;
};

void describe_to(vornacle_common::DebugWriter& d, const QuorinChatPayload::EventSendToRoom& v);
void describe_to(vornacle_common::DebugWriter& d, const QuorinChatPayload::RequestSendToRoomById& v);
void describe_to(vornacle_common::DebugWriter& d, const QuorinChatPayload::Response& v);
void describe_to(vornacle_common::DebugWriter& d, const QuorinChatPayload::Unknown& v);
template <::vornacle_common::DebugWriterOf W>
void describe_to(W& d, const QuorinChatPayload& p) { d.value(p.value); }

// One chat-server message. The writer takes `blob_type` and `dispatch_type` as they are:
// the caller sets them to match the payload (1/1 event, 3/2 request by room id, 5 response).
struct QuorinChatMessageData {
    QuorinChatBlobType blob_type = QuorinChatBlobType::Unknown;
    QuorinChatDispatchType dispatch_type = QuorinChatDispatchType::Unknown;
    std::uint32_t target_type = 0;
    std::uint32_t target_id = 0;
    std::uint32_t transport_type = 0;
    std::uint32_t transport_id = 0;
    std::uint32_t cookie = 0;
    QuorinChatPayload payload;

    void pack(Writer& w) const;
    static std::optional<QuorinChatMessageData> unpack(Reader& r);
    friend bool operator==(const QuorinChatMessageData&, const QuorinChatMessageData&) = default;
};
VORNACLE_DESCRIBE(QuorinChatMessageData, blob_type, dispatch_type, target_type, target_id, transport_type,
                  transport_id, cookie, payload)

// --- Room table ----------------------------------------------------------------------

// The room id of each public channel; ten u32 in field order, an absent room written as 0.
struct SetQuorinChatChannelsEventData {
    std::optional<QuorinChatChannelId> allegiance;
    QuorinChatChannelId general;
    QuorinChatChannelId trade;
    QuorinChatChannelId lfg;
    QuorinChatChannelId roleplay;
    QuorinChatChannelId olthoi;
    std::optional<QuorinChatChannelId> society;
    QuorinChatChannelId society_celestial_hand;
    QuorinChatChannelId society_eldrytch_web;
    QuorinChatChannelId society_radiant_blood;

    void pack(Writer& w) const;
    static std::optional<SetQuorinChatChannelsEventData> unpack(Reader& r);
    friend bool operator==(const SetQuorinChatChannelsEventData&, const SetQuorinChatChannelsEventData&) = default;
};
VORNACLE_DESCRIBE(SetQuorinChatChannelsEventData, allegiance, general, trade, lfg, roleplay, olthoi, society,
                  society_celestial_hand, society_eldrytch_web, society_radiant_blood)

}  // namespace vornacle_protocol
