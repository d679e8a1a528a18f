/*
 * Checks Hash32::compute against hand-worked sums: empty input, a lone tail byte, one whole word,
 * words with tails, and a sum that wraps.
 */
#include "vornacle_protocol/crypto/hash32.hpp"

#include <vector>

#include <gtest/gtest.h>

namespace vornacle_protocol {
namespace {

TEST(ProtocolCrypto, Hash32AddsLengthWordsAndTail) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::uint32_t hash;
    };
    // Seven bytes: 0x70000 + 0x04030201 + 0x05<<24 + 0x06<<16 + 0x07<<8 = 0x09100901.
    const Case cases[] = {
        {{}, 0},
        {{0x01}, 0x01010000},
        {{0x01, 0x00, 0x00, 0x00}, 0x00040001},
        {{0x01, 0x02, 0x03, 0x04, 0x05}, 0x09080201},
        {{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07}, 0x09100901},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0x0007FFFE},  // words wrap
    };
    for (const Case& c : cases) EXPECT_EQ(Hash32::compute(c.bytes), c.hash) << c.bytes.size();
}

}  // namespace
}  // namespace vornacle_protocol
