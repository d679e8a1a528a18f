/*
 * Runs the ISAAC generator: results are handed out downward from result_index, and consume_key
 * records each draw as current_key.
 */
#include "vornacle_protocol/crypto/isaac.hpp"

namespace vornacle_protocol {

std::uint32_t Isaac::next() {
    // Read before generate, so index 0 comes from the old block; the refill then restarts at 255.
    const std::uint32_t r = results[result_index];
    if (result_index > 0) {
        --result_index;
    } else {
        generate();
        result_index = 255;
    }
    return r;
}

std::uint32_t Isaac::consume_key() {
    current_key = next();
    return current_key;
}

void Isaac::generate() {
    c += 1;
    b += c;
    for (std::size_t i = 0; i < 256; ++i) {
        // The shift applied to a cycles through 13 left, 6 right, 2 left and 16 right.
        switch (i % 4) {
            case 0: a ^= a << 13; break;
            case 1: a ^= a >> 6; break;
            case 2: a ^= a << 2; break;
            case 3: a ^= a >> 16; break;
        }
        a += memory[(i + 128) % 256];
        const std::uint32_t x = memory[i];
        const std::uint32_t y = memory[(x >> 2) % 256] + a + b;
        memory[i] = y;
        b = memory[(y >> 10) % 256] + x;
        results[i] = b;
    }
}

}  // namespace vornacle_protocol
