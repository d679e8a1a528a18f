/*
 * Implements the string readers and the count check. Each string reader reads a length and then
 * that many bytes, and if the bytes run short it puts the position back to before the length, so a
 * failed read consumes nothing; the bytes then go to decode_game_text.
 */
#include "vornacle_dat/utils.hpp"

#include <vector>

#include "vornacle_common/text.hpp"

namespace vornacle_dat::utils {

namespace {

// Widths other than 1, 2 and 4 fail before any byte is read.
BinResult<std::uint32_t> read_length(BinaryReader& r, std::size_t width) {
    switch (width) {
        case 1: return r.read<std::uint8_t>();
        case 2: return r.read<std::uint16_t>();
        case 4: return r.read<std::uint32_t>();
        default: return std::unexpected(r.error("Unsupported PString length size"));
    }
}

}  // namespace

BinResult<std::string> read_pstring(BinaryReader& r, std::size_t length_width) {
    const auto start = r.position();
    auto length = read_length(r, length_width);
    if (!length) return std::unexpected(std::move(length.error()));
    auto bytes = r.read_bytes(*length);
    if (!bytes) {
        r.set_position(start);
        return std::unexpected(std::move(bytes.error()));
    }
    return vornacle_common::text::decode_game_text(*bytes);
}

BinResult<std::string> read_obfuscated_string(BinaryReader& r) {
    const auto start = r.position();
    auto length = r.read<std::uint16_t>();
    if (!length) return std::unexpected(std::move(length.error()));
    auto bytes = r.read_bytes(*length);
    if (!bytes) {
        r.set_position(start);
        return std::unexpected(std::move(bytes.error()));
    }
    std::vector<std::uint8_t> restored(bytes->begin(), bytes->end());
    // Exchanging the halves twice restores a byte, e.g. stored 0x16 becomes 0x61.
    for (auto& b : restored) b = static_cast<std::uint8_t>((b << 4) | (b >> 4));
    return vornacle_common::text::decode_game_text(restored);
}

BinResult<std::size_t> count_to_size(const BinaryReader& r, std::int64_t count) {
    // Only negatives are refused; a large count passes and is bounded later by the bytes a read
    // has left.
    if (count < 0) return std::unexpected(r.error(fmt::format("count {} out of range of usize", count)));
    return static_cast<std::size_t>(count);
}

}  // namespace vornacle_dat::utils
