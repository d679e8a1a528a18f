// Helpers the record tests share: byte strings of 32-bit words, a word read back at an
// offset, and the check that a record reads back equal from its own bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include <gtest/gtest.h>

#include "vornacle_common/describe.hpp"
#include "vornacle_protocol/codec.hpp"

namespace vornacle_protocol::testing {

inline Bytes words(std::initializer_list<std::uint32_t> values) {
    Bytes out;
    Writer w(out);
    for (auto v : values) w.scalar(v);
    return out;
}

// The little-endian word at byte offset `at`.
inline std::uint32_t u32_at(const Bytes& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// Reads `record` back from its bytes: equal, and every byte consumed.
template <class T>
void expect_round_trip(const T& record) {
    const Bytes bytes = to_bytes(record);
    Reader r(bytes);
    EXPECT_EQ(r.read<T>(), record) << vornacle_common::debug_string(record);
    EXPECT_EQ(r.cursor(), bytes.size());
}

}  // namespace vornacle_protocol::testing
