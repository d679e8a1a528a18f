/*
 * Checks the text conversions: every Windows-1252 byte against glibc's iconv and back through the
 * encoder, numeric references for missing characters, byte order mark detection in
 * decode_game_text, and a UTF-16 round trip.
 */
#include "vornacle_common/text.hpp"

#include <iconv.h>

#include <array>
#include <set>

#include <gtest/gtest.h>
#include <utf8.h>

namespace vornacle_common::text {
namespace {

std::vector<std::uint8_t> bytes(std::string_view s) { return {s.begin(), s.end()}; }

// glibc's converter is the reference for every byte it defines.
std::optional<std::string> iconv_decode(std::uint8_t byte) {
    // A converter is opened and closed for each byte. A failed open gives none, and so does a byte
    // that iconv refuses.
    iconv_t cd = iconv_open("UTF-8", "WINDOWS-1252");
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    char in[1] = {static_cast<char>(byte)};
    char out[8] = {};
    char* in_ptr = in;
    char* out_ptr = out;
    std::size_t in_left = 1, out_left = sizeof out;
    const auto rc = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
    iconv_close(cd);
    if (rc == static_cast<std::size_t>(-1)) return std::nullopt;
    // out_left counts the unused room, so the difference is the number of bytes written.
    return std::string(out, sizeof out - out_left);
}

TEST(CommonText, Windows1252MatchesIconvOnAllBytes) {
    const std::set<int> undefined{0x81, 0x8D, 0x8F, 0x90, 0x9D};
    // Without the reference encoding every comparison below would fail, so the test stops here.
    ASSERT_TRUE(iconv_decode('A').has_value()) << "glibc lacks WINDOWS-1252";
    for (int b = 0; b < 256; ++b) {
        const std::uint8_t byte = static_cast<std::uint8_t>(b);
        const std::string ours = decode_windows1252(std::span(&byte, 1));
        // Every byte encodes back to itself.
        EXPECT_EQ(encode_windows1252(ours), std::vector<std::uint8_t>{byte}) << b;
        // Bytes with no definition are checked against their own code point, as the table maps
        // them, rather than against iconv.
        if (undefined.contains(b)) {
            std::string same;
            utf8::append(static_cast<std::uint32_t>(b), std::back_inserter(same));
            EXPECT_EQ(ours, same) << b;
        } else {
            EXPECT_EQ(std::optional(ours), iconv_decode(byte)) << b;
        }
    }
}

TEST(CommonText, MissingCharactersBecomeNumericReferences) {
    EXPECT_EQ(encode_windows1252("\u3042"), bytes("&#12354;"));
    EXPECT_EQ(encode_windows1252("a\u20ACb"), (std::vector<std::uint8_t>{'a', 0x80, 'b'}));
    EXPECT_EQ(encode_windows1252("\u0080"), bytes("&#128;"));  // a C1 control Windows-1252 lacks
    EXPECT_EQ(encode_windows1252("x\xFFy"), bytes("x&#65533;y"));  // invalid UTF-8 in
}

TEST(CommonText, GameTextSniffsByteOrderMarks) {
    struct Case {
        std::vector<std::uint8_t> in;
        std::string out;
    };
    // Most cases start with a complete mark or show what happens without one; the later ones check
    // that bad input comes out as U+FFFD instead of being rejected.
    const std::array cases{
        Case{{0xEF, 0xBB, 0xBF, 0x41}, "A"},
        Case{{0xFF, 0xFE, 0x41, 0x00}, "A"},
        Case{{0xFE, 0xFF, 0x00, 0x41}, "A"},
        Case{{0xFF, 0xFE}, ""},
        Case{{0xEF, 0xBB}, "\u00EF\u00BB"},  // too short for the UTF-8 mark: Windows-1252
        Case{{0xE9}, "\u00E9"},
        Case{{0xFF, 0xFE, 0x41}, "\uFFFD"},        // odd trailing byte
        Case{{0xFF, 0xFE, 0x00, 0xD8}, "\uFFFD"},  // lone surrogate
        Case{{0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE}, "\U0001F600"},
        Case{{0xEF, 0xBB, 0xBF, 0xC3}, "\uFFFD"},  // truncated UTF-8
    };
    for (const Case& c : cases) EXPECT_EQ(decode_game_text(c.in), c.out);
}

TEST(CommonText, Utf16RoundTrip) {
    const std::string text = "h\u00E9llo \U0001F600";
    EXPECT_EQ(utf16_to_utf8(utf8_to_utf16(text)), text);
    // U+1F600 needs a surrogate pair, hence two units.
    EXPECT_EQ(utf8_to_utf16("\U0001F600").size(), 2u);
}

}  // namespace
}  // namespace vornacle_common::text
