#include "vornacle_session/optional_header.hpp"

#include <cstring>

#include "vornacle_protocol/messages/transport/packet.hpp"

namespace vornacle_session {
namespace {

using vornacle_protocol::OptionalHeaderForm;

// The protocol's 32-bit checksum of several byte runs taken as one: the words are
// summed across run boundaries, so runs need not be joined into one buffer first.
class RunningHash32 {
public:
    void add(std::span<const std::uint8_t> bytes) {
        length_ += bytes.size();
        while (!bytes.empty() && held_ != 0) take(bytes);
        while (bytes.size() >= 4) {
            std::uint32_t word;
            std::memcpy(&word, bytes.data(), 4);
            sum_ += word;
            bytes = bytes.subspan(4);
        }
        while (!bytes.empty()) take(bytes);
    }

    std::uint32_t finish() const {
        if (length_ == 0) return 0;
        std::uint32_t h = static_cast<std::uint32_t>(length_ << 16) + sum_;
        // A trailing 1-3 bytes count at shifts 24, 16 and 8.
        for (std::uint32_t i = 0; i < held_; ++i) h += ((held_word_ >> (8 * i)) & 0xFF) << (24 - 8 * i);
        return h;
    }

private:
    // Bytes short of a whole word wait in `held_word_`, little-endian, until it fills.
    void take(std::span<const std::uint8_t>& bytes) {
        held_word_ |= std::uint32_t{bytes.front()} << (8 * held_);
        bytes = bytes.subspan(1);
        if (++held_ == 4) {
            sum_ += held_word_;
            held_word_ = 0;
            held_ = 0;
        }
    }

    std::size_t length_ = 0;
    std::uint32_t sum_ = 0;
    std::uint32_t held_word_ = 0;
    std::uint32_t held_ = 0;
};

}  // namespace

std::uint32_t OptionalHeaderCursor::hash(std::span<const std::uint8_t> body, std::uint32_t flags, std::size_t* end) {
    RunningHash32 hash;
    std::uint64_t c = 0;  // may run past the body: a header cut short is skipped, the walk goes on
    const auto add = [&](std::uint64_t from, std::uint64_t length) {
        if (from + length <= body.size()) hash.add(body.subspan(from, length));
    };
    for (const auto& header : vornacle_protocol::kOptionalHeaders) {
        if ((flags & header.flag) == 0) continue;
        switch (header.form) {
            case OptionalHeaderForm::Fixed:
                add(c, header.size);
                c += header.size;
                break;
            case OptionalHeaderForm::Counted: {
                if (c + 4 > body.size()) break;
                std::uint32_t n;
                std::memcpy(&n, body.data() + c, 4);
                const std::uint64_t length = 4 + 4 * std::uint64_t{n};
                add(c, length);
                c += length;
                break;
            }
            case OptionalHeaderForm::Rest:
                if (c < body.size()) {
                    add(c, body.size() - c);
                    c = body.size();
                }
                break;
        }
    }
    if (end) *end = c;
    return hash.finish();
}

}  // namespace vornacle_session
