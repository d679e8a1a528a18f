#include "vornacle_protocol/codec.hpp"

#include <algorithm>
#include <cassert>

#include "vornacle_common/text.hpp"

namespace vornacle_protocol {

std::uint8_t* Writer::claim_beyond_room(std::size_t n) {
    if (depth_ == 0) {
        const std::size_t at = out_.size();
        out_.resize(at + n);
        return out_.data() + at;
    }
    grow(n);
    std::uint8_t* at = cur_;
    cur_ += n;
    return at;
}

void Writer::grow(std::size_t n) {
    assert(depth_ != 0);
    // The room goes with its bytes: if the vector cannot grow below, nothing points at bytes
    // it already holds, to be handed over a second time.
    settle();
    if (n <= kBlock) {
        open_block();
        return;
    }
    base_ = out_.size();
    out_.resize(base_ + n);
    cur_ = begin_ = out_.data() + base_;
    end_ = begin_ + n;
}

void Writer::hand_over() {
    try {
        if (begin_ == block_.data()) {
            out_.insert(out_.end(), begin_, cur_);
        } else {
            out_.resize(offset(cur_));
        }
    } catch (...) {
        drop();
        throw;
    }
    cur_ = end_ = begin_ = nullptr;
}

void Writer::abandon() noexcept {
    if (--depth_ == 0) drop();
}

void Writer::drop() noexcept {
    cur_ = end_ = begin_ = nullptr;
    // Shrinking never allocates.
    if (out_.size() > start_) out_.resize(start_);
}

namespace {

// Whether the bytes are all ASCII, each word read handed to `each(offset, word)` as well:
// eight bytes at a time, their top bits OR-ed together. The last word of a longer text and
// both words of a short one overlap what was read rather than loop.
template <class Each>
VORNACLE_FORCE_INLINE inline bool scan_ascii(std::span<const std::uint8_t> bytes, Each&& each) {
    const std::uint8_t* p = bytes.data();
    const std::size_t n = bytes.size();
    std::uint64_t high = 0;
    const auto word = [&]<class W>(std::size_t i, W) {
        const W w = detail::load<W>(p + i);
        each(i, w);
        high |= w;
    };
    if (n >= 8) {
        for (std::size_t i = 0; i + 8 <= n; i += 8) word(i, std::uint64_t{});
        word(n - 8, std::uint64_t{});
    } else if (n >= 4) {
        word(0, std::uint32_t{});
        word(n - 4, std::uint32_t{});
    } else {
        for (std::size_t i = 0; i < n; ++i) word(i, std::uint8_t{});
    }
    return (high & 0x8080808080808080) == 0;
}

// Copies the bytes to `to` in the same pass; whether they are all ASCII.
VORNACLE_FORCE_INLINE inline bool copy_ascii(std::uint8_t* to, std::span<const std::uint8_t> bytes) {
    return scan_ascii(bytes, [to](std::size_t i, auto word) { detail::store(to + i, word); });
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
    // Plain ASCII, the common case, carries no byte-order mark and decodes to itself, so it
    // is copied as it is checked. Emptied first, a string that must grow copies nothing of
    // its earlier text. The operation is handed the string's new capacity in some standard
    // libraries, not the size asked for, so it keeps `length` itself.
    if (length > out.capacity()) out.clear();
    bool ascii = false;
    out.resize_and_overwrite(length, [&ascii, raw](char* at, std::size_t) {
        ascii = copy_ascii(reinterpret_cast<std::uint8_t*>(at), raw);
        return raw.size();
    });
    if (!ascii) out = vornacle_common::text::decode_game_text(raw);
    return true;
}

std::optional<std::string> read_string16(Reader& r) {
    return read_in_place<std::string>([&](std::string& text) { return read_string16_into(r, text); });
}

namespace detail {

std::uint8_t* store_ascii_string16(std::uint8_t* at, std::size_t offset, std::string_view text) {
    const std::span<const std::uint8_t> raw{reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
    const std::size_t n = raw.size();
    std::uint8_t* const start = at;
    if (n <= 0xFFFE) {
        at = store(at, static_cast<std::uint16_t>(n));
    } else {
        at = store(at, std::uint16_t{0xFFFF});
        at = store(at, static_cast<std::uint32_t>(n));
    }
    // ASCII is its own Windows-1252 form: it is copied behind its length as it is checked.
    if (!copy_ascii(at, raw)) return nullptr;
    at += n;
    return pad4(at, offset + static_cast<std::size_t>(at - start));
}

}  // namespace detail

void write_string16(Writer& w, std::string_view text) {
    Writer::RecordScope scope(w);
    std::uint8_t* at = w.claim_room(detail::ascii_string16_room(text.size())).at;
    if (std::uint8_t* next = detail::store_ascii_string16(at, w.offset(at), text)) {
        w.commit(next);
        scope.close();
        return;
    }
    // Otherwise encode straight into the buffer behind a short length, widened afterwards
    // in the rare case the text needs the long one.
    const std::size_t start = w.size();
    w.scalar(std::uint16_t{0});
    Bytes& out = w.buffer();
    vornacle_common::text::append_windows1252(out, text);
    const std::size_t encoded = out.size() - start - 2;
    if (encoded <= 0xFFFE) {
        const auto length = static_cast<std::uint16_t>(encoded);
        std::memcpy(out.data() + start, &length, 2);
    } else {
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(start) + 2, 4, 0);
        const std::uint16_t marker = 0xFFFF;
        std::memcpy(out.data() + start, &marker, 2);
        w.patch_u32(start + 2, static_cast<std::uint32_t>(encoded));
    }
    w.align4();
    scope.close();
}

void write_string32(Writer& w, std::string_view text) {
    Writer::RecordScope scope(w);
    const auto n = static_cast<std::uint32_t>(text.size());
    w.scalar(n + 1);
    w.scalar(static_cast<std::uint8_t>(n & 0xFF));
    w.bytes({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    w.align4();
    scope.close();
}

}  // namespace vornacle_protocol
