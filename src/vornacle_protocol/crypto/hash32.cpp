/*
 * Computes the protocol's 32-bit checksum by summing a length term, the four-byte words and a
 * shifted tail of up to three bytes.
 */
#include "vornacle_protocol/crypto/hash32.hpp"

#include <cstring>

namespace vornacle_protocol {

std::uint32_t Hash32::compute(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return 0;
    std::uint32_t h = static_cast<std::uint32_t>(bytes.size()) << 16;
    const std::size_t words = bytes.size() / 4;
    const std::uint8_t* p = bytes.data();
    for (std::size_t i = 0; i < words; ++i, p += 4) {
        std::uint32_t word;
        std::memcpy(&word, p, 4);
        h += word;
    }
    int shift = 24;
    // For five bytes 01..05: 0x50000 plus the word 0x04030201 plus 0x05 << 24 gives 0x09080201.
    for (std::size_t i = words * 4; i < bytes.size(); ++i, shift -= 8) h += std::uint32_t{bytes[i]} << shift;
    return h;
}

}  // namespace vornacle_protocol
