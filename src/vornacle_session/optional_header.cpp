#include "vornacle_session/optional_header.hpp"

#include <cstring>

#include "vornacle_protocol/messages/transport/packet.hpp"

namespace vornacle_session {

using vornacle_protocol::Bytes;
using vornacle_protocol::OptionalHeaderForm;

Bytes OptionalHeaderCursor::hash_bytes(std::span<const std::uint8_t> body, std::uint32_t flags, std::size_t* end) {
    Bytes out;
    std::uint64_t c = 0;  // may run past the body: a header cut short is skipped, the walk goes on
    const auto append = [&](std::uint64_t from, std::uint64_t length) {
        if (from + length <= body.size()) out.insert(out.end(), body.begin() + from, body.begin() + from + length);
    };
    for (const auto& header : vornacle_protocol::kOptionalHeaders) {
        if ((flags & header.flag) == 0) continue;
        switch (header.form) {
            case OptionalHeaderForm::Fixed:
                append(c, header.size);
                c += header.size;
                break;
            case OptionalHeaderForm::Counted: {
                if (c + 4 > body.size()) break;
                std::uint32_t n;
                std::memcpy(&n, body.data() + c, 4);
                const std::uint64_t length = 4 + 4 * std::uint64_t{n};
                append(c, length);
                c += length;
                break;
            }
            case OptionalHeaderForm::Rest:
                if (c < body.size()) {
                    append(c, body.size() - c);
                    c = body.size();
                }
                break;
        }
    }
    if (end) *end = c;
    return out;
}

}  // namespace vornacle_session
