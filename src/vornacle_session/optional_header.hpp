// The optional headers between a packet header and its payload: which bytes of them
// the checksum covers, and where the payload begins.
#pragma once

#include <cstdint>
#include <span>

#include "vornacle_protocol/codec.hpp"

namespace vornacle_session {

struct OptionalHeaderCursor {
    // The bytes of the announced optional headers that lie within the body, in the
    // order the headers follow the packet header; `end` receives where the walk
    // stopped, which is where the payload begins.
    static vornacle_protocol::Bytes hash_bytes(std::span<const std::uint8_t> body, std::uint32_t flags,
                                               std::size_t* end = nullptr);
};

}  // namespace vornacle_session
