/*
 * Converts game strings between byte encodings and UTF-8: Windows-1252 through two precomputed
 * tables, UTF-8 and UTF-16 through utfcpp, with malformed input turned into U+FFFD.
 * decode_game_text picks the decoder from a leading byte order mark. Encoding to Windows-1252
 * repairs invalid UTF-8 first, then copies ASCII runs unchanged and maps the other code points one
 * at a time.
 */
#include "vornacle_common/text.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

#include <fmt/format.h>
#include <utf8.h>

namespace vornacle_common::text {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Code points of bytes 0x80-0x9F; the undefined five map to themselves.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// The UTF-8 form of every byte 0x80-0xFF: its bytes, padded to four, and how many
// more than one it takes.
struct Utf8Form {
    std::array<char, 4> bytes{};
    std::uint8_t extra = 0;
};

// Entry i stands for byte 0x80 + i: the first 32 take their code point from kHighControls, the
// rest keep their own. For 0xE9 the code point is below 0x800, so the form is C3 A9 with extra 1;
// the other branch writes three bytes.
constexpr std::array<Utf8Form, 128> kHighUtf8 = [] {
    std::array<Utf8Form, 128> table{};
    for (std::size_t i = 0; i < table.size(); ++i) {
        const char32_t cp = i < 0x20 ? kHighControls[i] : char32_t(0x80 + i);
        Utf8Form& f = table[i];
        if (cp < 0x800) {
            f.bytes = {char(0xC0 | (cp >> 6)), char(0x80 | (cp & 0x3F)), 0, 0};
            f.extra = 1;
        } else {
            f.bytes = {char(0xE0 | (cp >> 12)), char(0x80 | ((cp >> 6) & 0x3F)), char(0x80 | (cp & 0x3F)), 0};
            f.extra = 2;
        }
    }
    return table;
}();

void append_utf8(std::string& out, char32_t cp) { utf8::append(static_cast<std::uint32_t>(cp), std::back_inserter(out)); }

template <bool BigEndian>
std::string decode_utf16(std::span<const std::uint8_t> bytes) {
    // The halving leaves out an odd final byte, which is reported as U+FFFD after the conversion.
    // For little-endian {0x41, 0x00}, hi is 0x00 and lo is 0x41, giving 'A'.
    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        const std::uint8_t hi = bytes[2 * i + (BigEndian ? 0 : 1)];
        const std::uint8_t lo = bytes[2 * i + (BigEndian ? 1 : 0)];
        units[i] = static_cast<char16_t>(hi << 8 | lo);
    }
    std::string out = utf16_to_utf8(units);
    if (bytes.size() % 2 != 0) append_utf8(out, kReplacement);  // odd trailing byte
    return out;
}

// Our strings are UTF-8; stray bytes are carried as U+FFFD.
std::string valid_utf8(std::string_view text) {
    if (utf8::is_valid(text.begin(), text.end())) return std::string(text);
    std::string out;
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(out), kReplacement);
    return out;
}

}  // namespace

std::string decode_windows1252(std::span<const std::uint8_t> bytes) {
    // One pass sizes the output exactly, the second copies ASCII runs and each high byte's
    // ready-made UTF-8 from the table: no growth, no per-character encoding.
    std::size_t size = bytes.size();
    // b >> 7 is 1 only for a high byte, so the mask keeps extra for those and zeroes it for ASCII.
    // For {0x41, 0xE9}, size is 2 + 0 + 1 = 3.
    for (const std::uint8_t b : bytes) size += kHighUtf8[b & 0x7F].extra & -std::size_t(b >> 7);
    std::string out;
    // Three bytes of slack let every table form be copied as four.
    out.resize_and_overwrite(size + 3, [&](char* dst, std::size_t) {
        char* const start = dst;
        for (std::size_t i = 0; i < bytes.size();) {
            // Runs of ASCII are their own encoding.
            const std::size_t run = i;
            while (i < bytes.size() && bytes[i] < 0x80) ++i;
            std::memcpy(dst, bytes.data() + run, i - run);
            dst += i - run;
            if (i == bytes.size()) break;
            // After the ASCII run, bytes[i] is at least 0x80, so subtracting 0x80 indexes the
            // 128-entry table.
            const Utf8Form& form = kHighUtf8[bytes[i++] - 0x80];
            std::memcpy(dst, form.bytes.data(), 4);  // the table pads every form to four bytes
            // Advancing by the real length lets the next copy overwrite the padding; the returned
            // length trims whatever remains at the end.
            dst += form.extra + 1;
        }
        return static_cast<std::size_t>(dst - start);
    });
    return out;
}

std::optional<std::uint8_t> windows1252_byte(char32_t cp) {
    // ASCII and 0xA0-0xFF share their numbers with their code points; only 0x80-0x9F need the
    // search, which also maps the five undefined bytes back from their own code points.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<std::uint8_t>(cp);
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == cp) return static_cast<std::uint8_t>(0x80 + i);
    }
    return std::nullopt;
}

std::vector<std::uint8_t> encode_windows1252(std::string_view utf8) {
    std::vector<std::uint8_t> out;
    // A guess: a multi-byte character shrinks to one byte, but a numeric reference can outgrow it.
    out.reserve(utf8.size());
    append_windows1252(out, utf8);
    return out;
}

void append_windows1252(std::vector<std::uint8_t>& out, std::string_view utf8) {
    // The repaired text is valid, so the recursion goes only one level and the unchecked decoding
    // below never meets a bad sequence.
    if (!utf8::is_valid(utf8.begin(), utf8.end())) return append_windows1252(out, valid_utf8(utf8));
    for (auto it = utf8.begin(); it != utf8.end();) {
        // Runs of ASCII are their own encoding.
        const auto run_end = std::find_if(it, utf8.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
        out.insert(out.end(), it, run_end);
        it = run_end;
        if (it == utf8.end()) break;
        const char32_t cp = utf8::unchecked::next(it);
        if (auto b = windows1252_byte(cp)) {
            out.push_back(*b);
        } else {
            // A decimal reference: U+3042 becomes "&#12354;".
            fmt::format_to(std::back_inserter(out), "&#{};", static_cast<std::uint32_t>(cp));
        }
    }
}

std::string decode_utf8(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve(bytes.size());
    utf8::replace_invalid(bytes.begin(), bytes.end(), std::back_inserter(out), kReplacement);
    return out;
}

std::string decode_utf16le(std::span<const std::uint8_t> bytes) { return decode_utf16<false>(bytes); }
std::string decode_utf16be(std::span<const std::uint8_t> bytes) { return decode_utf16<true>(bytes); }

std::u16string utf8_to_utf16(std::string_view utf8) {
    // Repairing first lets the unchecked converter run. A code point above U+FFFF becomes a
    // surrogate pair.
    const std::string valid = valid_utf8(utf8);
    std::u16string out;
    utf8::unchecked::utf8to16(valid.begin(), valid.end(), std::back_inserter(out));
    return out;
}

std::string utf16_to_utf8(std::u16string_view utf16) {
    std::string out;
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t u = utf16[i];
        // A high surrogate counts only when a low one follows: D83D DE00 gives 0x10000 + (0x3D <<
        // 10) + 0x200 = 0x1F600.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            append_utf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(utf16[i + 1]) - 0xDC00));
            ++i;
        } else {
            // A surrogate half without its partner has no code point and becomes U+FFFD.
            append_utf8(out, (u >= 0xD800 && u <= 0xDFFF) ? kReplacement : char32_t(u));
        }
    }
    return out;
}

std::string decode_game_text(std::span<const std::uint8_t> bytes) {
    // The size check keeps a short input such as {0xEF, 0xBB} from matching, so it goes to
    // Windows-1252.
    const auto starts = [&](std::initializer_list<std::uint8_t> mark) {
        return bytes.size() >= mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin());
    };
    // The mark is cut off before decoding, so FF FE alone decodes to an empty string.
    if (starts({0xEF, 0xBB, 0xBF})) return decode_utf8(bytes.subspan(3));
    if (starts({0xFF, 0xFE})) return decode_utf16le(bytes.subspan(2));
    if (starts({0xFE, 0xFF})) return decode_utf16be(bytes.subspan(2));
    return decode_windows1252(bytes);
}

}  // namespace vornacle_common::text
