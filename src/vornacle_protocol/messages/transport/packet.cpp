/*
 * Packs and unpacks the packet and fragment headers field by field, in declaration order. Each
 * unpack checks that the whole header fits before reading. So a short buffer yields no value,
 * leaves the reader where it was, and the unchecked dereferences after the check never see an
 * empty scalar. calculate_checksum lays out the same 20 bytes as pack, but with the placeholder at
 * offset 8, so the stored checksum never feeds into itself.
 */
#include "vornacle_protocol/messages/transport/packet.hpp"

#include <array>
#include <cstring>

#include "vornacle_protocol/crypto/hash32.hpp"

namespace vornacle_protocol {

void PacketHeader::pack(Writer& w) const {
    w.scalar(sequence);
    w.scalar(flags);
    w.scalar(checksum);
    w.scalar(id);
    w.scalar(time);
    w.scalar(size);
    w.scalar(iteration);
}

std::optional<PacketHeader> PacketHeader::unpack(Reader& r) {
    if (r.remaining() < kSize) return std::nullopt;
    PacketHeader h;
    h.sequence = *r.scalar<std::uint32_t>();
    h.flags = *r.scalar<std::uint32_t>();
    h.checksum = *r.scalar<std::uint32_t>();
    h.id = *r.scalar<std::uint16_t>();
    h.time = *r.scalar<std::uint16_t>();
    h.size = *r.scalar<std::uint16_t>();
    h.iteration = *r.scalar<std::uint16_t>();
    return h;
}

std::uint32_t PacketHeader::calculate_checksum(const PacketHeader& header) {
    // The header's wire form, laid out on the stack: every sent packet passes here.
    std::array<std::uint8_t, kSize> bytes;
    // Copies each field's bytes to its wire offset. These offsets must match the order in pack.
    const auto put = [&](std::size_t at, auto value) { std::memcpy(bytes.data() + at, &value, sizeof value); };
    put(0, header.sequence);
    put(4, header.flags);
    put(8, kHeaderChecksumPlaceholder);
    put(12, header.id);
    put(14, header.time);
    put(16, header.size);
    put(18, header.iteration);
    return Hash32::compute(bytes);
}

void FragmentHeader::pack(Writer& w) const {
    w.scalar(sequence);
    w.scalar(id);
    w.scalar(count);
    w.scalar(size);
    w.scalar(index);
    w.scalar(group);
}

std::optional<FragmentHeader> FragmentHeader::unpack(Reader& r) {
    if (r.remaining() < kSize) return std::nullopt;
    FragmentHeader h;
    h.sequence = *r.scalar<std::uint32_t>();
    h.id = *r.scalar<std::uint32_t>();
    h.count = *r.scalar<std::uint16_t>();
    h.size = *r.scalar<std::uint16_t>();
    h.index = *r.scalar<std::uint16_t>();
    h.group = *r.scalar<std::uint16_t>();
    return h;
}

}  // namespace vornacle_protocol
