#include "vornacle_protocol/codec.hpp"

#include <algorithm>

#include "vornacle_common/text.hpp"

namespace vornacle_protocol {

void Writer::grow(std::size_t n) {
    const std::size_t written = size();
    // Inside a record, claim room for the fields that follow as well, so a claim is rare;
    // the vector's own growth keeps reallocation geometric. Between records claim only what
    // is asked for, since it is trimmed at once. Room the caller reserved is used before the
    // vector grows: a buffer reserved to its exact size (a datagram kept for retransmission)
    // keeps that size.
    const std::size_t spare = out_.capacity() - written;
    const std::size_t ahead = spare >= n ? std::min(spare, kMinRoom) : kMinRoom;
    const std::size_t room = depth_ != 0 ? std::max(n, ahead) : n;
    out_.resize(written + room);
    cur_ = out_.data() + written;
    end_ = out_.data() + out_.size();
}

namespace {

// Eight bytes at a time: the top bits of all of them OR-ed together. The last word of
// a longer text and both words of a short one overlap what was read rather than loop.
bool is_ascii(std::span<const std::uint8_t> bytes) {
    const std::uint8_t* p = bytes.data();
    const std::size_t n = bytes.size();
    std::uint64_t high = 0;
    if (n >= 8) {
        for (std::size_t i = 0; i + 8 <= n; i += 8) high |= detail::load<std::uint64_t>(p + i);
        high |= detail::load<std::uint64_t>(p + n - 8);
    } else if (n >= 4) {
        high = detail::load<std::uint32_t>(p) | detail::load<std::uint32_t>(p + n - 4);
    } else {
        for (std::size_t i = 0; i < n; ++i) high |= p[i];
    }
    return (high & 0x8080808080808080) == 0;
}

}  // namespace

bool read_string16_into(Reader& r, std::string& out) {
    auto short_length = r.scalar<std::uint16_t>();
    if (!short_length) return false;
    std::size_t length = *short_length;
    if (length == 0xFFFF) {
        auto long_length = r.scalar<std::uint32_t>();
        if (!long_length) return false;
        length = *long_length;
    }
    const std::uint8_t* bytes = r.take(length);
    if (bytes == nullptr && length != 0) return false;
    r.align4();
    const std::span<const std::uint8_t> raw(bytes, length);
    // Plain ASCII carries no byte-order mark and decodes to itself.
    if (is_ascii(raw)) {
        // Emptied first, a string that must grow copies nothing of its earlier text.
        if (length > out.capacity()) out.clear();
        // The operation is handed the string's new capacity in some standard libraries,
        // not the size asked for, so it copies and keeps `length` itself.
        out.resize_and_overwrite(length, [bytes, length](char* at, std::size_t) {
            if (length != 0) std::memcpy(at, bytes, length);
            return length;
        });
    } else {
        out = vornacle_common::text::decode_game_text(raw);
    }
    return true;
}

std::optional<std::string> read_string16(Reader& r) {
    return read_in_place<std::string>([&](std::string& text) { return read_string16_into(r, text); });
}

void write_string16(Writer& w, std::string_view text) {
    const std::span<const std::uint8_t> raw{reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
    // ASCII is its own Windows-1252 form: its length, bytes and padding are known before
    // writing and go out as one piece.
    if (is_ascii(raw)) {
        const std::size_t n = raw.size();
        const std::size_t header = n <= 0xFFFE ? 2 : 6;
        const std::size_t pad = (0 - (w.size() + header + n)) & 3;
        w.fixed(header + n + pad, [&](std::uint8_t* at) {
            if (header == 2) {
                const auto length = static_cast<std::uint16_t>(n);
                std::memcpy(at, &length, 2);
            } else {
                const std::uint16_t marker = 0xFFFF;
                const auto length = static_cast<std::uint32_t>(n);
                std::memcpy(at, &marker, 2);
                std::memcpy(at + 2, &length, 4);
            }
            if (n != 0) std::memcpy(at + header, raw.data(), n);
            // At most three bytes: stored one by one rather than through a call.
            std::uint8_t* padding = at + header + n;
            if (pad > 0) padding[0] = 0;
            if (pad > 1) padding[1] = 0;
            if (pad > 2) padding[2] = 0;
        });
        return;
    }
    // Otherwise encode straight into the buffer behind a short length, widened afterwards
    // in the rare case the text needs the long one.
    const std::size_t at = w.size();
    w.scalar(std::uint16_t{0});
    Bytes& out = w.buffer();
    vornacle_common::text::append_windows1252(out, text);
    const std::size_t n = out.size() - at - 2;
    if (n <= 0xFFFE) {
        const auto length = static_cast<std::uint16_t>(n);
        std::memcpy(out.data() + at, &length, 2);
    } else {
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(at) + 2, 4, 0);
        const std::uint16_t marker = 0xFFFF;
        std::memcpy(out.data() + at, &marker, 2);
        w.patch_u32(at + 2, static_cast<std::uint32_t>(n));
    }
    w.align4();
}

void write_string32(Writer& w, std::string_view text) {
    const auto n = static_cast<std::uint32_t>(text.size());
    w.scalar(n + 1);
    w.scalar(static_cast<std::uint8_t>(n & 0xFF));
    w.bytes({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    w.align4();
}

}  // namespace vornacle_protocol
