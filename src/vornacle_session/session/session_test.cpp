/*
 * Drives Session through its public sends over a transport that records each datagram, then reads
 * the bytes back. Headers are unpacked, fragments are located at fixed offsets, and checksums are
 * recomputed as the header hash plus Hash32 of each body piece. Each expectation therefore pins
 * down the wire layout rather than internal state. Capture tests write to a temporary file per
 * test, removed afterwards, and one lowers the process file-size limit so that writes fail part
 * way.
 */
#include "vornacle_session/session/session.hpp"

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "vornacle_common/testing/log_capture.hpp"
#include "vornacle_protocol/crypto/hash32.hpp"
#include "vornacle_protocol/messages/utils/login.hpp"
#include "vornacle_session/testing/recording_transport.hpp"
#include "vornacle_session/testing/run.hpp"

namespace vornacle_session {
namespace {

using testing::run;
using vornacle_protocol::FragmentHeader;
using vornacle_protocol::Hash32;
using vornacle_protocol::Reader;

// A ping encodes as 12 bytes of message: the opcode, the action sequence and the action opcode, as
// the send tests count them.
const GameAction kPing{GameAction::PingRequest{}};

struct Recorded {
    // Shared with the transport, so the test still sees what was sent after the session takes
    // ownership of the transport.
    std::shared_ptr<std::vector<testing::SentDatagram>> sent = std::make_shared<std::vector<testing::SentDatagram>>();
    // A borrowed pointer into the transport the session owns; it stays valid as long as the
    // session keeps that transport.
    testing::RecordingTransport* transport = nullptr;
    Session session;

    Recorded() {
        auto t = std::make_unique<testing::RecordingTransport>(sent);
        transport = t.get();
        session = Session::new_with_transport(std::move(t), SocketAddress(asio::ip::make_address_v4("127.0.0.1"), 9000));
        // Matches new_test, so the first packet sent is sequence 1.
        session.packet_sequence = 1;
    }
    const Bytes& last() const { return sent->back().bytes; }
};

PacketHeader header_of(const Bytes& datagram) { return *Session::unpack_packet_header(datagram); }

// Offset 20 is the first byte after the packet header, where a body without an acknowledgement
// begins its fragment.
FragmentHeader fragment_at(const Bytes& datagram, std::size_t offset) {
    Reader r(std::span<const std::uint8_t>(datagram).subspan(offset));
    return *FragmentHeader::unpack(r);
}

std::span<const std::uint8_t> range(const Bytes& b, std::size_t from, std::size_t n) {
    return std::span<const std::uint8_t>(b).subspan(from, n);
}

TEST(SessionState, FreshTestSessionAndMockTransport) {
    Session s = Session::new_test();
    EXPECT_EQ(s.bytes_out, 0u);
    EXPECT_TRUE(s.retransmit_cache.empty());
    EXPECT_EQ(s.action_sequence, 0u);
    EXPECT_EQ(s.packet_sequence, 1u);
    EXPECT_EQ(s.ack_sequence, 1u);
    EXPECT_EQ(address_text(s.server_addr), "127.0.0.1:9000");
    std::array<std::uint8_t, 8> buffer{};
    // The mock transport refuses this receive with the error "Mock transport".
    auto received = run(s.transport->recv_from(buffer));
    ASSERT_FALSE(received.has_value());
    EXPECT_EQ(received.error().to_string(), "Mock transport");

    ASSERT_TRUE(run(s.send_action(kPing)).has_value());  // the mock reports 0 bytes sent
    // bytes_out counts the built datagram, not what the transport reports, so it grows even though
    // the mock reports 0.
    EXPECT_GT(s.bytes_out, 0u);
}

TEST(SessionSend, FirstActionPacketLayoutAndChecksum) {
    Recorded r;
    ASSERT_TRUE(run(r.session.send_action(kPing)).has_value());
    const Bytes& d = r.last();
    const std::size_t m = 4 + 8;  // opcode, sequence and action opcode
    const PacketHeader h = header_of(d);
    EXPECT_EQ(h.sequence, 1u);
    EXPECT_EQ(h.flags, 0x4u);
    // The body is the 16-byte fragment header plus the 12-byte message: 28 bytes.
    EXPECT_EQ(h.size, m + 16);
    EXPECT_EQ(fragment_at(d, 20), (FragmentHeader{1, 1, 1, static_cast<std::uint16_t>(m + 16), 0, 1}));
    EXPECT_EQ(r.session.action_sequence, 1u);
    // The 20-byte header plus the 28-byte body make 48 bytes, all counted.
    EXPECT_EQ(r.session.bytes_out, 20 + 16 + m);
    EXPECT_EQ(d.size(), 20 + 16 + m);

    PacketHeader unchecked = h;
    unchecked.checksum = 0;
    // The checksum is the header hash with the checksum field zeroed, plus the fragment header and
    // the message each hashed separately.
    EXPECT_EQ(h.checksum, PacketHeader::calculate_checksum(unchecked) + Hash32::compute(range(d, 20, 16)) +
                              Hash32::compute(range(d, 36, m)));

    for (int i = 0; i < 2; ++i) ASSERT_TRUE(run(r.session.send_action(kPing)).has_value());
    // Three sends take packet sequences 1, 2 and 3, leaving 4 next. Fragment ids advance in step,
    // so the third one is 3.
    EXPECT_EQ(r.session.packet_sequence, 4u);
    EXPECT_EQ(fragment_at(r.last(), 20).id, 3u);
}

TEST(SessionSend, AcknowledgementGoesFirstInTheBody) {
    Recorded r;
    r.session.ack_pending = true;
    r.session.ack_sequence = 0x1234;
    ASSERT_TRUE(run(r.session.send_action(kPing)).has_value());
    const Bytes& d = r.last();
    const PacketHeader h = header_of(d);
    // The flags are 0x4 for fragments plus 0x4000 for the acknowledgement. The body carries the
    // acknowledgement as its first 4 bytes, little-endian, so 0x34 comes first.
    EXPECT_EQ(h.flags, 0x4004u);
    EXPECT_EQ(h.size, 4 + 16 + 12);
    EXPECT_EQ(range(d, 20, 4)[0], 0x34);
    PacketHeader unchecked = h;
    unchecked.checksum = 0;
    EXPECT_EQ(h.checksum, PacketHeader::calculate_checksum(unchecked) + Hash32::compute(range(d, 20, 4)) +
                              Hash32::compute(range(d, 24, 16)) + Hash32::compute(range(d, 40, 12)));
}

TEST(SessionSend, BodySizeLimit) {
    Session s = Session::new_test();
    PacketHeader h;
    h.sequence = 5;
    // 0xFFFF bytes is the largest body the 16-bit size field holds.
    EXPECT_TRUE(s.build_packet_bytes(h, Bytes(0xFFFF)).has_value());
    auto too_big = s.build_packet_bytes(h, Bytes(0x10000));
    ASSERT_FALSE(too_big.has_value());
    EXPECT_EQ(too_big.error().to_string(), "packet payload too large: 65536 bytes exceeds u16::MAX");
    s.ack_pending = true;
    PacketHeader acked;
    // With an acknowledgement pending, its 4 bytes count too: 0xFFFC + 4 = 65536, one past the
    // limit.
    auto with_ack = s.build_packet_bytes(acked, Bytes(0xFFFC));
    ASSERT_FALSE(with_ack.has_value());
    EXPECT_EQ(with_ack.error().to_string(), "packet payload too large: 65536 bytes exceeds u16::MAX");
}

TEST(SessionSend, KeyedChecksumUsesTheCurrentKeyThenDrawsTheNext) {
    Recorded r;
    r.session.outgoing_isaac.emplace();
    // A hand-set generator state, so the keys drawn do not depend on any seed.
    for (std::size_t i = 0; i < 256; ++i) r.session.outgoing_isaac->results[i] = 1000 + static_cast<std::uint32_t>(i);
    r.session.outgoing_isaac->result_index = 255;
    r.session.outgoing_isaac->current_key = 77;

    // Recomputes what the checksum would be without keying: the header hash plus the plain body
    // hashes.
    const auto unkeyed_checksum = [](const Bytes& d) {
        PacketHeader h = header_of(d);
        h.checksum = 0;
        h.flags &= ~0x2u;
        std::uint32_t sum = PacketHeader::calculate_checksum(PacketHeader{h.sequence, h.flags | 0x2, 0, h.id, 0, h.size, 0});
        return sum + (Hash32::compute(range(d, 20, 16)) + Hash32::compute(range(d, 36, d.size() - 36)));
    };
    ASSERT_TRUE(run(r.session.send_action(kPing)).has_value());
    const PacketHeader first = header_of(r.last());
    EXPECT_EQ(first.flags, 0x6u);
    const std::uint32_t h1 = PacketHeader::calculate_checksum(PacketHeader{first.sequence, first.flags, 0, 0, 0, first.size, 0});
    // Subtracting h1 leaves the payload share, and keying XORs that share with the key in hand,
    // 77.
    EXPECT_EQ(first.checksum, h1 + ((unkeyed_checksum(r.last()) - h1) ^ 77u));
    // consume_key has run once, so this is the key the second packet must use.
    const std::uint32_t drawn = r.session.outgoing_isaac->current_key;

    ASSERT_TRUE(run(r.session.send_action(kPing)).has_value());
    const PacketHeader second = header_of(r.last());
    const std::uint32_t h2 = PacketHeader::calculate_checksum(PacketHeader{second.sequence, second.flags, 0, 0, 0, second.size, 0});
    EXPECT_EQ(second.checksum, h2 + ((unkeyed_checksum(r.last()) - h2) ^ drawn));
}

TEST(SessionReliability, CacheRulesAndLimit) {
    Session s = Session::new_test();
    const SocketAddress addr = s.server_addr;
    // Sequences 0 and 1, and a packet flagged 0x1000, are all refused.
    s.maybe_cache_packet(PacketHeader{0, 4}, Bytes{1}, addr);
    s.maybe_cache_packet(PacketHeader{1, 4}, Bytes{1}, addr);
    s.maybe_cache_packet(PacketHeader{9, 0x1000}, Bytes{1}, addr);
    EXPECT_TRUE(s.retransmit_cache.empty());

    // Inserts 513 sequences, 2 through 514. The 513th insertion drops sequence 2, leaving 3 to
    // 514.
    for (std::uint32_t seq = 2; seq < 2 + 513; ++seq) s.maybe_cache_packet(PacketHeader{seq, 4}, Bytes{1}, addr);
    EXPECT_EQ(s.retransmit_cache.size(), 512u);
    EXPECT_EQ(s.retransmit_cache.begin()->first, 3u);
    s.maybe_cache_packet(PacketHeader{2, 4}, Bytes{1}, addr);  // older than all: dropped again at once
    EXPECT_EQ(s.retransmit_cache.begin()->first, 3u);
    // Sequence 100 is already cached, so its new datagram {2} is discarded.
    s.maybe_cache_packet(PacketHeader{100, 4}, Bytes{2}, addr);
    EXPECT_EQ(s.retransmit_cache.at(100).datagram, Bytes{1});  // the first datagram is kept
}

TEST(SessionSend, TransportFailureIsReturnedAfterCounting) {
    Recorded r;
    ASSERT_TRUE(run(r.session.send_action(kPing)).has_value());
    ASSERT_TRUE(run(r.session.send_action(kPing)).has_value());
    const auto cached = r.session.retransmit_cache.size();
    const auto before = r.session.last_send;
    // From here on the transport fails every send.
    r.transport->fail_sends = true;
    auto result = run(r.session.send_action(kPing));
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().to_string(), "transport down");
    // The failed third datagram is still counted: 3 × 48 bytes, since counting happens before the
    // transport runs.
    EXPECT_EQ(r.session.bytes_out, 3 * (20 + 16 + 12u));
    EXPECT_GE(r.session.last_send, before);
    // Nothing is cached for a send the transport rejected.
    EXPECT_EQ(r.session.retransmit_cache.size(), cached);
    EXPECT_EQ(r.session.packet_sequence, 4u);  // counters stay taken
}

TEST(SessionSend, FragmentWalkStopsAtABodyPastTheEndAndSkipsOptionalHeaders) {
    Session s = Session::new_test();
    FragmentHeader fragment{1, 1, 1, 100, 0, 1};  // claims 84 body bytes, carries 4
    Bytes payload = vornacle_protocol::to_bytes(fragment);
    payload.insert(payload.end(), {1, 2, 3, 4});
    auto hash = Session::calculate_payload_hash(0x4, payload);
    ASSERT_TRUE(hash.has_value());
    // Only the 16-byte fragment header is hashed. The 84 claimed body bytes are not all present,
    // so the walk stops there.
    EXPECT_EQ(*hash, Hash32::compute(range(payload, 0, 16)));

    Bytes with_optional(32, 0xAB);
    FragmentHeader small{1, 1, 1, 20, 0, 1};
    Bytes f = vornacle_protocol::to_bytes(small);
    with_optional.insert(with_optional.end(), f.begin(), f.end());
    with_optional.insert(with_optional.end(), {9, 9, 9, 9});
    // 0x40000 announces a 32-byte optional header, so the fragment starts at 32, and its size of
    // 20 leaves 4 body bytes.
    auto h2 = Session::calculate_payload_hash(0x4 | 0x40000, with_optional);
    ASSERT_TRUE(h2.has_value());
    EXPECT_EQ(*h2, Hash32::compute(range(with_optional, 0, 32)) + Hash32::compute(range(with_optional, 32, 16)) +
                       Hash32::compute(range(with_optional, 48, 4)));
}

TEST(SessionSend, OptionalHeadersHashAsOneRun) {
    // Headers that follow one another without a gap hash as the one run they form.
    const auto counted = [](std::uint32_t n) {
        // A counted header is a u32 count n followed by n words, 4 + 4n bytes in all.
        Bytes b(4 + 4 * n, 0x3C);
        std::memcpy(b.data(), &n, 4);
        return b;
    };
    const struct {
        std::uint32_t flags;
        std::vector<Bytes> headers;
    } cases[] = {
        {0x100 | 0x1000 | 0x2000 | 0x4000 | 0x8000000,
         {Bytes(8, 0x11), counted(3), counted(0), Bytes(4, 0x22), Bytes{1, 2, 3, 4, 5, 6}}},
        {0x2000 | 0x40000 | 0x80000 | 0x2000000, {counted(1), Bytes(32, 0x44), Bytes(8, 0x55), Bytes(4, 0x66)}},
        {0x100 | 0x10000, {Bytes(8, 0x77), Bytes{9, 8, 7, 6, 5, 4, 3}}},  // the rest of the body, odd in length
    };
    for (const auto& c : cases) {
        Bytes body;
        for (const auto& h : c.headers) body.insert(body.end(), h.begin(), h.end());
        // Hashing the pieces must give the same result as Hash32 over the joined body. The third
        // body is 15 bytes long, so three bytes are left over after the last whole word.
        EXPECT_EQ(Session::calculate_payload_hash(c.flags, body), Hash32::compute(body)) << std::hex << c.flags;
    }
}

TEST(SessionAuth, LoginRequestPacket) {
    Recorded r;
    r.session.ack_pending = true;
    r.session.outgoing_isaac.emplace();
    // Both an acknowledgement and an ISAAC generator are set, yet 0x10000 blocks both, as the
    // flags and checksum below show.
    ASSERT_TRUE(run(r.session.send_login_request("acct", "secret")).has_value());
    const Bytes& d = r.last();
    const PacketHeader h = header_of(d);
    EXPECT_EQ(h.sequence, 1u);
    EXPECT_EQ(h.flags, 0x10000u);
    EXPECT_EQ(h.id, 0u);
    const Bytes payload = vornacle_protocol::build_login_payload("acct", "secret", 1, "1802");
    // The body is exactly the login payload, built with the same sequence and the default version.
    EXPECT_EQ(Bytes(d.begin() + 20, d.end()), payload);
    EXPECT_EQ(h.checksum, PacketHeader::calculate_checksum(PacketHeader{1, 0x10000, 0, 0, 0, h.size, 0}) +
                              Hash32::compute(payload));
    EXPECT_EQ(r.session.packet_sequence, 2u);
    // Sequence 1 is below 2, so the login datagram is not cached.
    EXPECT_TRUE(r.session.retransmit_cache.empty());

    auto fresh = Session::new_with_transport(std::make_unique<MockTransport>(), r.session.server_addr);
    auto t = std::make_shared<std::vector<testing::SentDatagram>>();
    // The transport is swapped after construction, and packet_sequence is still at its default of
    // 0.
    fresh.transport = std::make_unique<testing::RecordingTransport>(t);
    ASSERT_TRUE(run(fresh.send_login_request("a", "b")).has_value());
    EXPECT_EQ(header_of(t->back().bytes).sequence, 0u);
}

TEST(SessionAuth, DisconnectPacket) {
    for (bool ack : {false, true}) {
        Recorded r;
        r.session.ack_pending = ack;
        PacketHeader h;
        h.sequence = r.session.packet_sequence++;
        // 0x8000 is not among the flags that block an acknowledgement, so a pending one is added,
        // giving 0xC000 and a 4-byte body.
        h.flags = 0x8000;
        h.id = r.session.client_id;
        ASSERT_TRUE(run(r.session.send_packet_to_addr(r.session.server_addr, h, {})).has_value());
        const PacketHeader sent = header_of(r.last());
        EXPECT_EQ(sent.sequence, 1u);
        EXPECT_EQ(sent.flags, ack ? 0xC000u : 0x8000u);
        EXPECT_EQ(sent.size, ack ? 4u : 0u);
        EXPECT_EQ(r.last().size(), ack ? 24u : 20u);
    }
}

class SessionCapture : public ::testing::Test {
protected:
    // The process id and the test name keep concurrent runs and different tests from sharing a
    // file.
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("vornacle_capture_" + std::to_string(::getpid()) + "_" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void TearDown() override { std::filesystem::remove(path); }
    Bytes contents() const {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(SessionCapture, RecordsFollowOneAnotherWithoutAHeader) {
    auto writer = CaptureWriter::create(path);
    ASSERT_TRUE(writer.has_value());
    const SocketAddress addr(asio::ip::make_address_v4("127.0.0.1"), 9000);
    const Bytes datagram(40, 0x5A);
    ASSERT_TRUE(writer->write_entry(1, addr, datagram).has_value());
    ASSERT_TRUE(writer->write_entry(1, addr, datagram).has_value());
    const Bytes file = contents();
    // Each record is 1 direction + 8 time + 2 length + 14 address + 4 length + 40 datagram = 69
    // bytes.
    ASSERT_EQ(file.size(), 2 * 69u);
    EXPECT_EQ(file[0], 1);
    // The address length, 14, sits as a little-endian u16 at offset 9, after the direction byte
    // and the 8-byte time.
    EXPECT_EQ(Bytes(file.begin() + 9, file.begin() + 11), (Bytes{0x0E, 0x00}));
    EXPECT_EQ(std::string(file.begin() + 11, file.begin() + 25), "127.0.0.1:9000");
    EXPECT_EQ(Bytes(file.begin() + 25, file.begin() + 29), (Bytes{0x28, 0, 0, 0}));
    EXPECT_EQ(Bytes(file.begin() + 29, file.begin() + 69), datagram);
    EXPECT_EQ(file[69], 1);
    EXPECT_EQ(address_text(SocketAddress(asio::ip::make_address_v6("::1"), 9000)), "[::1]:9000");
}

// Lowers the largest file this process may write, as a full disk would stop it, and
// lets the write fail with EFBIG instead of raising SIGXFSZ; both restored after.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        saved_signal_ = std::signal(SIGXFSZ, SIG_IGN);
        // Copying the saved limit keeps rlim_max, so only the soft limit is lowered.
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, saved_signal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*saved_signal_)(int) = SIG_DFL;
};

TEST_F(SessionCapture, AFailedWriteLeavesOnlyWholeRecords) {
    auto writer = CaptureWriter::create(path);
    ASSERT_TRUE(writer.has_value());
    const SocketAddress addr(asio::ip::make_address_v4("127.0.0.1"), 9000);
    const Bytes first(40, 0x11), lost(40, 0x22), last(40, 0x33);
    constexpr std::size_t kRecord = 69;
    {
        // Room for two records and part of a third.
        FileSizeLimit full(2 * kRecord + 30);
        ASSERT_TRUE(writer->write_entry(1, addr, first).has_value());
        ASSERT_TRUE(writer->write_entry(1, addr, first).has_value());
        EXPECT_FALSE(writer->write_entry(1, addr, lost).has_value());
        // The second failure starts from the same offset, 138, because the first was cut back to
        // it.
        EXPECT_FALSE(writer->write_entry(1, addr, lost).has_value());
        EXPECT_EQ(contents().size(), 2 * kRecord);
    }
    // Once there is room again the next record follows the last whole one.
    ASSERT_TRUE(writer->write_entry(1, addr, last).has_value());
    const Bytes file = contents();
    // Three whole records remain, and the lost ones left nothing behind.
    ASSERT_EQ(file.size(), 3 * kRecord);
    EXPECT_EQ(Bytes(file.begin() + 29, file.begin() + 69), first);
    EXPECT_EQ(Bytes(file.begin() + kRecord + 29, file.begin() + 2 * kRecord), first);
    EXPECT_EQ(file[2 * kRecord], 1);
    EXPECT_EQ(Bytes(file.begin() + 2 * kRecord + 29, file.end()), last);
}

TEST_F(SessionCapture, LoginPasswordNeverReachesCaptureOrLogInTheClear) {
    vornacle_common::testing::LogCapture log{"vornacle_session::session::send"};
    Recorded r;
    r.session.capture.emplace(*CaptureWriter::create(path));
    ASSERT_TRUE(run(r.session.send_login_request("acct", "hunter2")).has_value());
    ASSERT_TRUE(run(r.session.send_action(kPing)).has_value());

    // front is the login datagram and back is the ping.
    const Bytes sent = r.sent->front().bytes;  // the server still gets the password
    const std::string password = "hunter2";
    const auto has = [&](const Bytes& b, std::string_view needle) {
        return std::search(b.begin(), b.end(), needle.begin(), needle.end()) != b.end();
    };
    EXPECT_TRUE(has(sent, password));
    const Bytes file = contents();
    EXPECT_FALSE(has(file, password));
    // Seven asterisks mask the seven password bytes, so the record stays as long as the datagram
    // that was sent.
    EXPECT_TRUE(has(file, "*******"));
    // Both records are full size, because the masked login datagram is as long as the real one.
    EXPECT_EQ(file.size(), (1 + 8 + 2 + 14 + 4 + sent.size()) + (1 + 8 + 2 + 14 + 4 + r.sent->back().bytes.size()));

    const auto records = log.records();
    // The records come in order: the login trace, then the ping's debug message, then the ping's
    // trace.
    ASSERT_EQ(records.size(), 3u);  // two Trace dumps and one Outgoing Message at Debug
    const std::string hunter_hex = "68, 75, 6E, 74, 65, 72, 32";  // "hunter2"
    EXPECT_EQ(records[0].text.find(hunter_hex), std::string::npos);
    // 0x2A is '*', the mask byte.
    EXPECT_NE(records[0].text.find("2A, 2A, 2A, 2A, 2A, 2A, 2A"), std::string::npos);
    // The login goes out as sequence 1, with its flags printed in hex without a prefix.
    EXPECT_EQ(records[0].text.rfind(">>> Outbound to 127.0.0.1:9000: Seq=1 ID=0 Flags=10000 Size=", 0), 0u);
    EXPECT_EQ(records[1].text, ">>> Outgoing Message: GameAction(GameActionMessage { sequence: 1, action: PingRequest(PingRequestActionData) })");
}

}  // namespace
}  // namespace vornacle_session
