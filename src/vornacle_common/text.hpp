// Text encodings of game strings. Texts are held as UTF-8 std::string.
//
// Windows-1252 is our own table: the five bytes it leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) decode to the code points of the same number and encode back to themselves;
// characters it lacks are written as decimal numeric character references ("&#12354;").
// Decoders are lossy: malformed input becomes U+FFFD and is never rejected.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vornacle_common::text {

std::string decode_windows1252(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> encode_windows1252(std::string_view utf8);
// The same bytes appended to `out`, with no buffer of its own for valid UTF-8.
void append_windows1252(std::vector<std::uint8_t>& out, std::string_view utf8);
// The byte for one code point, or none when Windows-1252 lacks it.
std::optional<std::uint8_t> windows1252_byte(char32_t code_point);

std::string decode_utf8(std::span<const std::uint8_t> bytes);
std::string decode_utf16le(std::span<const std::uint8_t> bytes);
std::string decode_utf16be(std::span<const std::uint8_t> bytes);
std::u16string utf8_to_utf16(std::string_view utf8);
std::string utf16_to_utf8(std::u16string_view utf16);

// Game text: a UTF-8 mark (EF BB BF, in 3 bytes or more), then FF FE (UTF-16LE),
// then FE FF (UTF-16BE) select the decoder and are dropped; anything else is Windows-1252.
std::string decode_game_text(std::span<const std::uint8_t> bytes);

}  // namespace vornacle_common::text
