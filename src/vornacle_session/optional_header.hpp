// The optional headers between a packet header and its payload: which bytes of them
// the checksum covers, and where the payload begins.
#pragma once

#include <cstdint>
#include <span>

namespace vornacle_session {

struct OptionalHeaderCursor {
    // The checksum of the bytes of the announced optional headers that lie within the
    // body, taken as one run in the order the headers follow the packet header (0 when
    // there are none); `end` receives where the walk stopped, which is where the payload
    // begins. Nothing is copied: the pieces are hashed where they lie.
    static std::uint32_t hash(std::span<const std::uint8_t> body, std::uint32_t flags, std::size_t* end = nullptr);
};

}  // namespace vornacle_session
