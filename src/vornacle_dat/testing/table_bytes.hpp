// Builds the bytes of game-data tables in tests: little-endian scalars, the two string forms
// and pad steps, appended in order.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "vornacle_common/binary_reader.hpp"

namespace vornacle_dat::testing {

class TableBytes {
public:
    template <vornacle_common::WireScalar T>
    TableBytes& put(T value) {
        vornacle_common::BinaryWriter(bytes_).write(value);
        return *this;
    }
    TableBytes& u16(std::uint16_t v) { return put(v); }
    TableBytes& u32(std::uint32_t v) { return put(v); }
    TableBytes& raw(std::initializer_list<std::uint8_t> bytes) {
        bytes_.insert(bytes_.end(), bytes);
        return *this;
    }
    // A hashed-list header: entry count and bucket count.
    TableBytes& hashed(std::uint16_t count, std::uint16_t buckets = 0) { return u16(count).u16(buckets); }
    // A text with a 2-byte length, stored as its bytes.
    TableBytes& pstring(std::string_view text) {
        u16(static_cast<std::uint16_t>(text.size()));
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        return *this;
    }
    // A text with a 2-byte length whose bytes have their 4-bit halves exchanged.
    TableBytes& obfuscated(std::string_view text) {
        u16(static_cast<std::uint16_t>(text.size()));
        for (unsigned char c : text) bytes_.push_back(static_cast<std::uint8_t>((c << 4) | (c >> 4)));
        return *this;
    }
    // Pads to a multiple of 4 with `fill`, which readers must not look at.
    TableBytes& pad(std::uint8_t fill = 0) {
        while (bytes_.size() % 4 != 0) bytes_.push_back(fill);
        return *this;
    }
    TableBytes& truncate(std::size_t size) {
        bytes_.resize(size);
        return *this;
    }

    std::size_t size() const { return bytes_.size(); }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    operator std::span<const std::uint8_t>() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace vornacle_dat::testing
