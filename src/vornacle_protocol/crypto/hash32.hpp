// Hash32: the protocol's 32-bit checksum of a byte run, used for packet headers,
// optional headers, fragments and their bodies.
#pragma once

#include <cstdint>
#include <span>

namespace vornacle_protocol {

struct Hash32 {
    // (length << 16) plus the little-endian words of the bytes; a trailing 1-3 bytes
    // are added at shifts 24, 16 and 8. All arithmetic wraps; no bytes hash to 0.
    static std::uint32_t compute(std::span<const std::uint8_t> bytes);
};

}  // namespace vornacle_protocol
