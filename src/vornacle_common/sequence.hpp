// Ordering of the server's 16-bit movement sequences, which wrap around: 0 follows 65535.
#pragma once

#include <cstdint>

namespace vornacle_common {

// (a - b) modulo 2^16, read as a signed 16-bit number.
constexpr std::int16_t sequence_difference(std::uint16_t a, std::uint16_t b) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(a - b));
}

// True when `a` is newer than `b`: a value up to 32767 ahead counts as newer, one exactly
// 32768 ahead as older.
constexpr bool sequence_is_newer(std::uint16_t a, std::uint16_t b) { return sequence_difference(a, b) > 0; }

}  // namespace vornacle_common
