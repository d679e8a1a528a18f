// Packet and fragment headers: the 20-byte header of every datagram, the flag bits
// that announce its optional headers (and their order), and the 16-byte header of
// each fragment of a game message.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "vornacle_common/describe.hpp"
#include "vornacle_protocol/codec.hpp"

namespace vornacle_protocol {

// Bits of `PacketHeader::flags` that carry a meaning beyond announcing a header.
inline constexpr std::uint32_t kPacketKeyedChecksum = 0x2;        // payload checksum XORed with an ISAAC key
inline constexpr std::uint32_t kPacketFragments = 0x4;            // the body is a run of fragments
inline constexpr std::uint32_t kPacketNoRetransmit = 0x1000;      // counted header; never kept for retransmission
inline constexpr std::uint32_t kPacketAcknowledgement = 0x4000;   // u32 acknowledged server sequence
inline constexpr std::uint32_t kPacketDisconnect = 0x8000;        // no header
inline constexpr std::uint32_t kPacketLoginRequest = 0x10000;     // the rest of the body is the login payload

// The optional headers, in the order they follow the packet header (not bit order).
enum class OptionalHeaderForm : std::uint8_t {
    Fixed,    // `size` bytes
    Counted,  // u32 n, then n u32 words
    Rest,     // everything after the headers before it
};

struct OptionalHeader {
    std::uint32_t flag;
    OptionalHeaderForm form;
    std::uint8_t size;  // of a fixed header
};

inline constexpr std::array<OptionalHeader, 12> kOptionalHeaders = {{
    {0x100, OptionalHeaderForm::Fixed, 8},
    {kPacketNoRetransmit, OptionalHeaderForm::Counted, 0},
    {0x2000, OptionalHeaderForm::Counted, 0},
    {kPacketAcknowledgement, OptionalHeaderForm::Fixed, 4},
    {0x40000, OptionalHeaderForm::Fixed, 32},
    {kPacketLoginRequest, OptionalHeaderForm::Rest, 0},
    {0x80000, OptionalHeaderForm::Fixed, 8},
    {0x400000, OptionalHeaderForm::Fixed, 8},
    {0x1000000, OptionalHeaderForm::Fixed, 8},
    {0x2000000, OptionalHeaderForm::Fixed, 4},
    {0x4000000, OptionalHeaderForm::Fixed, 8},
    {0x8000000, OptionalHeaderForm::Fixed, 6},
}};

// Stands in for the checksum field while the header checksum is computed; any fixed
// value works as long as both ends use the same one.
inline constexpr std::uint32_t kHeaderChecksumPlaceholder = 0x564E5243;

struct PacketHeader {
    static constexpr std::size_t kSize = 20;

    std::uint32_t sequence = 0;
    std::uint32_t flags = 0;
    std::uint32_t checksum = 0;
    std::uint16_t id = 0;
    std::uint16_t time = 0;
    std::uint16_t size = 0;  // bytes after the header
    std::uint16_t iteration = 0;

    void pack(Writer& w) const;
    static std::optional<PacketHeader> unpack(Reader& r);

    // Hash32 of the header with its checksum replaced by the placeholder; needs the
    // final flags and size.
    static std::uint32_t calculate_checksum(const PacketHeader& header);

    friend bool operator==(const PacketHeader&, const PacketHeader&) = default;
};

VORNACLE_DESCRIBE(PacketHeader, sequence, flags, checksum, id, time, size, iteration)

struct FragmentHeader {
    static constexpr std::size_t kSize = 16;

    std::uint32_t sequence = 0;
    std::uint32_t id = 0;  // the message the fragment belongs to
    std::uint16_t count = 0;
    std::uint16_t size = 0;  // including this header
    std::uint16_t index = 0;
    std::uint16_t group = 0;

    void pack(Writer& w) const;
    static std::optional<FragmentHeader> unpack(Reader& r);

    friend bool operator==(const FragmentHeader&, const FragmentHeader&) = default;
};

VORNACLE_DESCRIBE(FragmentHeader, sequence, id, count, size, index, group)

}  // namespace vornacle_protocol
