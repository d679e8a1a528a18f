// Test helper: spells out expected wire bytes field by field, little-endian.
//
//     const Bytes expected = LeBytes{}.u32(0x17).u32(2).f32(7.0f).bytes;
#pragma once

#include <cstdint>
#include <cstring>

#include "vornacle_protocol/codec.hpp"

namespace vornacle_protocol::movement_test {

struct LeBytes {
    Bytes bytes;

    LeBytes& u8(std::uint8_t v) { return put(v); }
    LeBytes& u16(std::uint16_t v) { return put(v); }
    LeBytes& u32(std::uint32_t v) { return put(v); }
    LeBytes& f32(float v) { return put(v); }
    LeBytes& zeros(std::size_t n) {
        bytes.resize(bytes.size() + n, 0);
        return *this;
    }

private:
    template <class T>
    LeBytes& put(T v) {
        const auto at = bytes.size();
        bytes.resize(at + sizeof(T));
        std::memcpy(bytes.data() + at, &v, sizeof(T));
        return *this;
    }
};

// Reads T from `bytes` starting at `at`; the cursor is reported through `end`.
template <class T>
std::optional<T> read_at(const Bytes& bytes, std::size_t at, std::size_t* end = nullptr) {
    Reader r(bytes, at);
    auto value = r.read<T>();
    if (end) *end = r.cursor();
    return value;
}

}  // namespace vornacle_protocol::movement_test
