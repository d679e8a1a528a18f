// Isaac: the ISAAC generator (32-bit words, 256-word state) that keys packet checksums.
//
// Nothing here seeds a generator: whoever installs one fills `memory`, `results` and
// a, b, c as the generator's published initialisation leaves them for the agreed seed,
// and sets `result_index` and `current_key`. Results are handed out from the top of a
// block down (index 255 to 0); a new block is generated after index 0 has been taken.
#pragma once

#include <array>
#include <cstdint>
#include <set>

namespace vornacle_protocol {

struct Isaac {
    std::set<std::uint32_t> values;  // carried for the receive side; never read here
    std::uint8_t result_index = 0;   // the next result to hand out; a byte, so always a valid index
    std::array<std::uint32_t, 256> memory{};
    std::array<std::uint32_t, 256> results{};
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    std::uint32_t c = 0;
    std::uint32_t current_key = 0;

    // The next result; generates a new block after handing out index 0.
    std::uint32_t next();

    // Draws the next result as the key of the next keyed checksum, and returns it.
    std::uint32_t consume_key();

    friend bool operator==(const Isaac&, const Isaac&) = default;

private:
    // One round of ISAAC: refills `results` from `memory` and the accumulators.
    void generate();
};

}  // namespace vornacle_protocol
