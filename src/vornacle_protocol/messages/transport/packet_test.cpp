/*
 * Pins the byte layout of both headers, their refusal of a short buffer, and which fields the
 * header checksum covers.
 */
#include "vornacle_protocol/messages/transport/packet.hpp"

#include <gtest/gtest.h>

namespace vornacle_protocol {
namespace {

TEST(ProtocolTransport, PacketHeaderWireForm) {
    // Every byte is distinct, so the expected bytes show both the field order and that each field
    // is written least significant byte first.
    const PacketHeader h{0x04030201, 0x00010004, 0xDDCCBBAA, 0x1211, 0x1413, 0x1615, 0x1817};
    const Bytes wire = to_bytes(h);
    EXPECT_EQ(wire, (Bytes{0x01, 0x02, 0x03, 0x04, 0x04, 0x00, 0x01, 0x00, 0xAA, 0xBB,
                           0xCC, 0xDD, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18}));

    Reader r(wire);
    EXPECT_EQ(r.read<PacketHeader>(), h);
    EXPECT_EQ(r.cursor(), 20u);

    // 19 bytes is one short of kSize, so there is no header and the cursor stays at 0.
    Reader short_reader{std::span<const std::uint8_t>(wire).first(19)};
    EXPECT_EQ(short_reader.read<PacketHeader>(), std::nullopt);
    EXPECT_EQ(short_reader.cursor(), 0u);
}

TEST(ProtocolTransport, FragmentHeaderWireForm) {
    const FragmentHeader f{0x04030201, 0x08070605, 1, 0x0A09, 0, 1};
    const Bytes wire = to_bytes(f);
    EXPECT_EQ(wire, (Bytes{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x01, 0x00, 0x09, 0x0A, 0x00, 0x00, 0x01, 0x00}));

    Reader r(wire);
    EXPECT_EQ(r.read<FragmentHeader>(), f);
    EXPECT_EQ(r.cursor(), 16u);

    Reader short_reader{std::span<const std::uint8_t>(wire).first(15)};
    EXPECT_EQ(short_reader.read<FragmentHeader>(), std::nullopt);
    EXPECT_EQ(short_reader.cursor(), 0u);
}

TEST(ProtocolTransport, HeaderChecksumIgnoresOnlyTheChecksumField) {
    const PacketHeader base{7, kPacketFragments, 0, 3, 0, 52, 0};
    // The test expects the header length 20 shifted up 16 bits, plus the five header words summed.
    // Id and time form one word, and size and iteration form another; here those are 3 and 52.
    const std::uint32_t expected = (20u << 16) + 7 + kPacketFragments + kHeaderChecksumPlaceholder + 3 + 52;
    EXPECT_EQ(PacketHeader::calculate_checksum(base), expected);

    // Changing only the stored checksum leaves the result alone, because the placeholder takes its
    // place.
    PacketHeader other_checksum = base;
    other_checksum.checksum = 0x12345678;
    EXPECT_EQ(PacketHeader::calculate_checksum(other_checksum), expected);

    // Adds 1 to one field through a member pointer; each covered field must move the result.
    const auto changed = [&](auto PacketHeader::*field) {
        PacketHeader h = base;
        h.*field += 1;
        return PacketHeader::calculate_checksum(h);
    };
    EXPECT_NE(changed(&PacketHeader::sequence), expected);
    EXPECT_NE(changed(&PacketHeader::flags), expected);
    EXPECT_NE(changed(&PacketHeader::id), expected);
    EXPECT_NE(changed(&PacketHeader::time), expected);
    EXPECT_NE(changed(&PacketHeader::size), expected);
    EXPECT_NE(changed(&PacketHeader::iteration), expected);
}

}  // namespace
}  // namespace vornacle_protocol
