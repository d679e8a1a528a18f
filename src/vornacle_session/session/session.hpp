// Session: the client's side of one connection to a game server. Every datagram the
// client sends is numbered, checksummed, recorded, counted and handed to the
// transport here, and kept for retransmission.
//
// One task drives a session at a time: each send holds it from taking its sequence
// numbers until the transport is done (checked in debug builds).
//
// In steady state a send allocates nothing: the message is encoded into a payload
// buffer the session keeps, the datagram is built in a second one, and once sent that
// datagram moves into the retransmit cache, whose oldest entry gives its node and
// storage back for the next datagram.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include <asio/awaitable.hpp>

#include "vornacle_protocol/crypto/isaac.hpp"
#include "vornacle_protocol/messages/game_message.hpp"
#include "vornacle_protocol/messages/transport/packet.hpp"
#include "vornacle_session/capture.hpp"
#include "vornacle_session/transport.hpp"

namespace vornacle_session {

using vornacle_protocol::Bytes;
using vornacle_protocol::GameAction;
using vornacle_protocol::GameMessage;
using vornacle_protocol::PacketHeader;

struct CachedDatagram {
    Bytes datagram;
    SocketAddress address;
};

inline constexpr std::size_t kRetransmitCacheLimit = 512;
inline constexpr std::string_view kClientVersion = "1802";

class Session {
public:
    SocketAddress server_addr;
    std::unique_ptr<Transport> transport;
    std::uint32_t packet_sequence = 0;
    std::uint32_t fragment_sequence = 1;
    std::uint32_t fragment_id = 1;
    std::uint32_t action_sequence = 0;
    std::uint32_t ack_sequence = 1;
    bool ack_pending = false;
    std::uint16_t client_id = 0;
    std::optional<vornacle_protocol::Isaac> outgoing_isaac;
    std::map<std::uint32_t, CachedDatagram> retransmit_cache;
    std::optional<CaptureWriter> capture;
    std::uint64_t bytes_out = 0;
    std::chrono::steady_clock::time_point last_send;

    static Session new_with_transport(std::unique_ptr<Transport> transport, SocketAddress server_addr);
    // Over a MockTransport to 127.0.0.1:9000, with packet_sequence 1.
    static Session new_test();

    // Numbers the action and sends it in a game message.
    asio::awaitable<Result<void>> send_action(GameAction action);
    // Packs the message as fragment 0 of 1 in one packet to server_addr.
    asio::awaitable<Result<void>> send_message(GameMessage message);
    // Completes a packet whose sequence, flags and id the caller set, and sends it.
    asio::awaitable<Result<void>> send_packet_to_addr(SocketAddress address, PacketHeader header, Bytes payload);
    // The login request (flag 0x10000), carrying the account and password.
    asio::awaitable<Result<void>> send_login_request_with_version(std::string account, std::string password,
                                                                  std::string version);
    asio::awaitable<Result<void>> send_login_request(std::string account, std::string password);

    // Adds the acknowledgement, size, keyed flag and checksum to `header`, and returns
    // the datagram: the header followed by the body.
    Result<Bytes> build_packet_bytes(PacketHeader& header, std::span<const std::uint8_t> payload);
    // The checksum share of the body: optional headers, then each fragment.
    static Result<std::uint32_t> calculate_payload_hash(std::uint32_t flags, std::span<const std::uint8_t> body);
    static Result<PacketHeader> unpack_packet_header(std::span<const std::uint8_t> datagram);
    // Keeps a sent datagram for retransmission: at most 512, the oldest dropped first.
    void maybe_cache_packet(const PacketHeader& header, std::span<const std::uint8_t> datagram,
                            const SocketAddress& address);

private:
    // Bytes of the datagram that must never reach a log or a capture file in the clear.
    struct Secret {
        std::size_t offset = 0;
        std::size_t length = 0;
    };

    // The steps of every send. Staging fills `datagram_` and does what precedes the
    // transport (log, capture, count); the caller awaits the transport itself, so a send
    // is one coroutine frame over the transport's; finishing keeps the datagram.
    Result<void> stage_action(GameAction&& action);
    Result<void> stage_message(const GameMessage& message);
    Result<void> stage_packet(const SocketAddress& address, PacketHeader header, std::span<const std::uint8_t> payload,
                              std::optional<Secret> secret);
    void announce(const SocketAddress& address, std::optional<Secret> secret);
    Result<void> finish_send(Result<std::size_t> sent, const SocketAddress& address);
    // Builds the datagram into `out`, reusing its storage.
    Result<void> build_packet_into(PacketHeader& header, std::span<const std::uint8_t> payload, Bytes& out);
    // Keeps the datagram in `datagram`, leaving storage to reuse in its place.
    void cache_datagram(const PacketHeader& header, Bytes& datagram, const SocketAddress& address);

    Bytes payload_;   // fragment header and message, reused from send to send
    Bytes datagram_;  // the datagram being sent
    bool busy_ = false;
};

}  // namespace vornacle_session
