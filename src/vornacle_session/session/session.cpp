/*
 * Builds and sends the client's datagrams. Each send first stages the packet: it takes sequence
 * numbers, encodes the payload into payload_ and builds the datagram into datagram_ with
 * acknowledgement, size and checksum. Staging then logs, captures and counts the datagram. The
 * send then awaits the transport, and on success moves the datagram into the retransmit cache. The
 * checksum is the header's hash plus the body's share; that share is XORed with the outgoing ISAAC
 * key when the packet is keyed. A login request marks where its password lies, so logs and
 * captures show it masked.
 */
#include "vornacle_session/session/session.hpp"

#include <cassert>
#include <cstring>

#include <fmt/ranges.h>

#include "vornacle_common/log.hpp"
#include "vornacle_protocol/crypto/hash32.hpp"
#include "vornacle_protocol/messages/utils/login.hpp"
#include "vornacle_session/optional_header.hpp"

namespace vornacle_session {
namespace {

using vornacle_protocol::FragmentHeader;
using vornacle_protocol::GameActionMessage;
using vornacle_protocol::Hash32;
using vornacle_protocol::Reader;
using vornacle_protocol::Writer;

const vornacle_common::Logger send_log{"vornacle_session::session::send"};
const vornacle_common::Logger auth_log{"vornacle_session::session::auth"};

// A packet carrying any of these flags gets no acknowledgement added, even when one is pending.
constexpr std::uint32_t kAckBlockers = 0x4000 | 0x10000 | 0x40000 | 0x80000;
// A packet carrying any of these flags is never keyed, even when an outgoing ISAAC generator is
// set.
constexpr std::uint32_t kUnkeyed = 0x10000 | 0x40000 | 0x80000;
// The header's size field is 16 bits, so the body (payload plus any 4-byte acknowledgement) may
// not exceed this.
constexpr std::size_t kMaxBody = 0xFFFF;
// The direction byte written at the front of each capture record for datagrams this session sends.
constexpr std::uint8_t kSentDirection = 1;
// Where a fragment header holds its size: after the u32 sequence, u32 id and u16 count.
constexpr std::size_t kFragmentSizeOffset = 10;

// In debug builds, a send entered while another is suspended on the same session trips here.
class ExclusiveUse {
public:
    // The guard is held across the co_await on the transport, so a second send entered while the
    // first is suspended finds busy_ still set.
    explicit ExclusiveUse(bool& busy) : busy_(busy) {
        assert(!busy_ && "a Session is driven by one task at a time");
        busy_ = true;
    }
    ~ExclusiveUse() { busy_ = false; }
    ExclusiveUse(const ExclusiveUse&) = delete;
    ExclusiveUse& operator=(const ExclusiveUse&) = delete;

private:
    bool& busy_;
};

// Where the password bytes sit in a login payload: it ends with the password's
// string32 (u32 n + 1, u8 n, the n bytes, zero padding to 4).
std::size_t password_offset(std::size_t payload_size, std::size_t password_size) {
    // The string32 is 5 prefix bytes plus the password, rounded up to a multiple of 4. For a
    // 6-byte password, (5 + 6 + 3) & ~3 = 12, with one byte of padding. The password starts 5
    // bytes into it, which is 7 bytes before the payload's end.
    const std::size_t string32_size = (5 + password_size + 3) & ~std::size_t{3};
    return payload_size - string32_size + 5;
}

}  // namespace

Session Session::new_with_transport(std::unique_ptr<Transport> transport, SocketAddress server_addr) {
    Session s;
    s.server_addr = std::move(server_addr);
    s.transport = std::move(transport);
    // last_send starts at creation, not at the first send.
    s.last_send = std::chrono::steady_clock::now();
    return s;
}

Session Session::new_test() {
    Session s = new_with_transport(std::make_unique<MockTransport>(),
                                   SocketAddress(asio::ip::make_address_v4("127.0.0.1"), 9000));
    // A plain session numbers its first packet 0; the test session starts at 1.
    s.packet_sequence = 1;
    return s;
}

asio::awaitable<Result<void>> Session::send_action(GameAction action) {
    ExclusiveUse exclusive(busy_);
    if (auto staged = stage_action(std::move(action)); !staged) co_return staged;
    // A staging error returns before the transport is touched. The transport's result, an error or
    // a byte count, goes to finish_send, which caches the datagram only on success.
    co_return finish_send(co_await transport->send_to(datagram_, server_addr), server_addr);
}

asio::awaitable<Result<void>> Session::send_message(GameMessage message) {
    ExclusiveUse exclusive(busy_);
    if (auto staged = stage_message(message); !staged) co_return staged;
    co_return finish_send(co_await transport->send_to(datagram_, server_addr), server_addr);
}

asio::awaitable<Result<void>> Session::send_packet_to_addr(SocketAddress address, PacketHeader header, Bytes payload) {
    ExclusiveUse exclusive(busy_);
    if (auto staged = stage_packet(address, header, payload, std::nullopt); !staged) co_return staged;
    co_return finish_send(co_await transport->send_to(datagram_, address), address);
}

asio::awaitable<Result<void>> Session::send_login_request_with_version(std::string account, std::string password,
                                                                       std::string version) {
    ExclusiveUse exclusive(busy_);
    if (auth_log.enabled(spdlog::level::debug)) auth_log.debug(">>> Sending Login Request for account {}", account);
    // The sequence is taken before the payload is built because the payload carries it too; both
    // use the same number.
    const std::uint32_t sequence = packet_sequence;
    Bytes payload = vornacle_protocol::build_login_payload(account, password, sequence, version);
    packet_sequence = sequence + 1;

    PacketHeader header;
    header.sequence = sequence;
    header.flags = vornacle_protocol::kPacketLoginRequest;
    // A login body is exactly its payload: no acknowledgement goes in front of it.
    const Secret secret{PacketHeader::kSize + password_offset(payload.size(), password.size()), password.size()};
    if (auto staged = stage_packet(server_addr, header, payload, secret); !staged) co_return staged;
    co_return finish_send(co_await transport->send_to(datagram_, server_addr), server_addr);
}

asio::awaitable<Result<void>> Session::send_login_request(std::string account, std::string password) {
    co_return co_await send_login_request_with_version(std::move(account), std::move(password),
                                                       std::string(kClientVersion));
}

Result<void> Session::stage_action(GameAction&& action) {
    // Incremented before use, so the first action carries sequence 1.
    action_sequence += 1;
    // The message lives on this stack frame, not in the coroutine frame of the send.
    const GameMessage message{GameMessage::GameAction{GameActionMessage{action_sequence, std::move(action)}}};
    return stage_message(message);
}

Result<void> Session::stage_message(const GameMessage& message) {
    if (send_log.enabled(spdlog::level::debug)) send_log.debug(">>> Outgoing Message: {}", message);

    // The fragment header goes first with its size left open, then the message, then
    // the size is filled in where it lies.
    payload_.clear();
    Writer w(payload_);
    // The fragment sequence and id come from the session counters. The size field is 0 here and is
    // patched below once the message length is known.
    w.write(FragmentHeader{fragment_sequence, fragment_id, 1, 0, 0, 1});
    w.write(message);
    // The size covers the fragment header and the message together: 16 + 12 = 28 for a ping
    // action.
    const auto fragment_size = static_cast<std::uint16_t>(payload_.size());
    std::memcpy(payload_.data() + kFragmentSizeOffset, &fragment_size, 2);
    // All three counters advance before the packet is built, so a send that fails later still
    // leaves them taken.
    fragment_sequence += 1;
    fragment_id += 1;

    PacketHeader header;
    header.sequence = packet_sequence++;
    header.flags = vornacle_protocol::kPacketFragments;
    header.id = client_id;
    return stage_packet(server_addr, header, payload_, std::nullopt);
}

Result<void> Session::stage_packet(const SocketAddress& address, PacketHeader header,
                                   std::span<const std::uint8_t> payload, std::optional<Secret> secret) {
    // announce runs only once the datagram is complete, so logs, captures and bytes_out see
    // exactly the bytes handed to the transport.
    if (auto built = build_packet_into(header, payload, datagram_); !built) return built;
    announce(address, secret);
    return {};
}

// Builds into a fresh buffer rather than datagram_, but still draws an ISAAC key when the packet
// is keyed.
Result<Bytes> Session::build_packet_bytes(PacketHeader& header, std::span<const std::uint8_t> payload) {
    Bytes datagram;
    if (auto built = build_packet_into(header, payload, datagram); !built) return std::unexpected(std::move(built.error()));
    return datagram;
}

Result<void> Session::build_packet_into(PacketHeader& header, std::span<const std::uint8_t> payload, Bytes& out) {
    std::uint32_t flags = header.flags;
    // With ack_pending set, a fragment packet's flags 0x4 become 0x4004, while a login request's
    // 0x10000 stays as it is.
    if (ack_pending && (flags & kAckBlockers) == 0) flags |= vornacle_protocol::kPacketAcknowledgement;
    const bool with_ack = (flags & vornacle_protocol::kPacketAcknowledgement) != 0;
    const std::size_t body_size = payload.size() + (with_ack ? 4 : 0);
    if (body_size > kMaxBody) {
        return vornacle_common::fail("packet payload too large: {} bytes exceeds u16::MAX", body_size);
    }

    // The keyed flag is set before the header is hashed, so the header's own hash covers it.
    const bool keyed = (flags & kUnkeyed) == 0 && outgoing_isaac.has_value();
    if (keyed) flags |= vornacle_protocol::kPacketKeyedChecksum;
    header.flags = flags;
    header.size = static_cast<std::uint16_t>(body_size);

    out.clear();
    out.reserve(PacketHeader::kSize + body_size);
    Writer w(out);
    // This writes whatever checksum the header carries at this point; bytes 8 to 11 are
    // overwritten below once both hashes are known.
    w.write(header);  // checksum filled in below
    if (with_ack) w.scalar(ack_sequence);
    w.bytes(payload);
    const auto body = std::span<const std::uint8_t>(out).subspan(PacketHeader::kSize);

    // Taken only after flags and size are final in header.
    const std::uint32_t header_hash = PacketHeader::calculate_checksum(header);
    auto payload_hash = calculate_payload_hash(flags, body);
    if (!payload_hash) return std::unexpected(std::move(payload_hash.error()));
    std::uint32_t p = *payload_hash;
    if (keyed) {
        // Order matters here. The checksum uses the key in hand, and consume_key then advances the
        // generator, so the next keyed packet uses the following key. Each keyed build draws
        // exactly one key.
        const std::uint32_t key = outgoing_isaac->current_key;  // the key before drawing the next one
        outgoing_isaac->consume_key();
        p ^= key;
    }
    // Unsigned addition wraps modulo 2^32.
    header.checksum = header_hash + p;
    std::memcpy(out.data() + 8, &header.checksum, 4);
    return {};
}

Result<std::uint32_t> Session::calculate_payload_hash(std::uint32_t flags, std::span<const std::uint8_t> body) {
    std::size_t o = 0;
    // The optional headers are hashed as one run, and o receives where they end, which is where
    // the first fragment starts.
    std::uint32_t p = OptionalHeaderCursor::hash(body, flags, &o);
    if ((flags & vornacle_protocol::kPacketFragments) == 0) return p;
    // Each fragment header and each fragment body is hashed on its own, and the hashes are summed.
    // A trailing piece shorter than a fragment header ends the walk.
    while (o < body.size() && o + FragmentHeader::kSize <= body.size()) {
        Reader r(body.subspan(o, FragmentHeader::kSize));
        auto fragment = FragmentHeader::unpack(r);
        if (!fragment) return vornacle_common::fail("Failed to unpack fragment header");
        p += Hash32::compute(body.subspan(o, FragmentHeader::kSize));
        o += FragmentHeader::kSize;
        // A fragment whose size is at most the header size has no body, so the walk moves straight
        // on to the next header.
        if (fragment->size > FragmentHeader::kSize) {
            const std::size_t n = fragment->size - FragmentHeader::kSize;
            // For a header claiming size 100 with only 4 bytes after it, 84 > 4, so only the
            // header's hash counts.
            if (o + n > body.size()) break;  // a body running past the datagram is left unhashed
            p += Hash32::compute(body.subspan(o, n));
            o += n;
        }
    }
    return p;
}

Result<PacketHeader> Session::unpack_packet_header(std::span<const std::uint8_t> datagram) {
    Reader r(datagram);
    auto header = PacketHeader::unpack(r);
    if (!header) return vornacle_common::fail("Failed to unpack packet header");
    return *header;
}

void Session::maybe_cache_packet(const PacketHeader& header, std::span<const std::uint8_t> datagram,
                                 const SocketAddress& address) {
    Bytes copy(datagram.begin(), datagram.end());
    cache_datagram(header, copy, address);
}

void Session::cache_datagram(const PacketHeader& header, Bytes& datagram, const SocketAddress& address) {
    // Sequences 0 and 1, and packets flagged no-retransmit, are never kept.
    if (header.sequence < 2 || (header.flags & vornacle_protocol::kPacketNoRetransmit) != 0) return;
    if (retransmit_cache.size() < kRetransmitCacheLimit) {
        // try_emplace leaves datagram untouched when the sequence is already cached. The first
        // datagram therefore stays, and the caller's buffer is reset only when it was actually
        // moved in.
        if (retransmit_cache.try_emplace(header.sequence, CachedDatagram{std::move(datagram), address}).second) {
            datagram = Bytes{};
        }
        return;
    }
    // Full: the cache keeps the newest sequences, and the one it drops gives its node
    // and storage to this datagram, then its storage back to the caller.
    if (header.sequence < retransmit_cache.begin()->first || retransmit_cache.contains(header.sequence)) return;
    // Extracting and reinserting the node reuses its allocation. After the swap, the caller's
    // buffer holds the dropped datagram's storage, which the next build clears and refills.
    auto node = retransmit_cache.extract(retransmit_cache.begin());
    node.key() = header.sequence;
    node.mapped().datagram.swap(datagram);
    node.mapped().address = address;
    retransmit_cache.insert(std::move(node));
}

void Session::announce(const SocketAddress& address, std::optional<Secret> secret) {
    const Bytes& datagram = datagram_;
    // What leaves the process in logs and captures has any secret masked, same length.
    std::optional<Bytes> masked;
    // The masked copy is made only when something asks for the bytes, and at most once per
    // announce.
    const auto shown = [&]() -> std::span<const std::uint8_t> {
        if (!secret) return datagram;
        if (!masked) {
            masked = datagram;
            std::memset(masked->data() + secret->offset, '*', secret->length);
        }
        return *masked;
    };

    if (send_log.enabled(spdlog::level::trace)) {
        std::uint32_t sequence, flags;
        std::uint16_t id;
        // The fields are read straight from the datagram: sequence at 0, flags at 4 and id at 12,
        // matching where the header was written.
        std::memcpy(&sequence, datagram.data(), 4);
        std::memcpy(&flags, datagram.data() + 4, 4);
        std::memcpy(&id, datagram.data() + 12, 2);
        send_log.trace(">>> Outbound to {}: Seq={} ID={} Flags={:X} Size={} Hex: [{:02X}]", address_text(address),
                       sequence, id, flags, datagram.size(), fmt::join(shown(), ", "));
    }
    // A capture failure is ignored; the send goes on even if the record is lost.
    if (capture) (void)capture->write_entry(kSentDirection, address, shown());
    // Counting happens before the transport runs, so a datagram whose send then fails is still
    // counted and still stamps last_send.
    bytes_out += datagram.size();
    last_send = std::chrono::steady_clock::now();
}

Result<void> Session::finish_send(Result<std::size_t> sent, const SocketAddress& address) {
    if (!sent) return std::unexpected(std::move(sent.error()));
    // The header is read back from datagram_ to learn the final sequence and flags, which decide
    // whether the datagram is cached.
    auto header = unpack_packet_header(datagram_);
    if (!header) return std::unexpected(std::move(header.error()));
    cache_datagram(*header, datagram_, address);
    return {};
}

}  // namespace vornacle_session
