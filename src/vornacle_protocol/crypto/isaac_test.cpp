#include "vornacle_protocol/crypto/isaac.hpp"

#include <gtest/gtest.h>

#include "vornacle_protocol/testing/isaac_reference.hpp"

namespace vornacle_protocol {
namespace {

using testing::isaac_zero_seed;
using testing::kIsaacZeroSeedOutput;

// Each block is handed out from index 255 down, so the reference output (each block
// listed from index 0 up) appears reversed block by block.
TEST(ProtocolCrypto, IsaacMatchesPublishedZeroSeedOutput) {
    Isaac isaac = isaac_zero_seed();
    for (int i = 255; i > 0; --i) isaac.next();
    ASSERT_EQ(isaac.result_index, 0);
    EXPECT_EQ(isaac.next(), 0xE76DD339u);  // the first block's index 0, taken before the second is generated

    for (std::size_t block = 0; block < 2; ++block) {
        for (std::size_t i = 256; i-- > 0;) {
            ASSERT_EQ(isaac.next(), kIsaacZeroSeedOutput[block * 256 + i]) << "block " << block + 2 << " index " << i;
        }
    }
}

TEST(ProtocolCrypto, IsaacHandsOutIndexZeroBeforeGenerating) {
    Isaac isaac = isaac_zero_seed();
    isaac.results[2] = 12, isaac.results[1] = 11, isaac.results[0] = 10;
    isaac.result_index = 2;
    EXPECT_EQ(isaac.next(), 12u);
    EXPECT_EQ(isaac.next(), 11u);
    EXPECT_EQ(isaac.next(), 10u);
    EXPECT_EQ(isaac.result_index, 255);
    const std::uint32_t top = isaac.results[255];
    EXPECT_EQ(isaac.next(), top);
    EXPECT_EQ(isaac.result_index, 254);
}

TEST(ProtocolCrypto, IsaacConsumeKeyStoresTheDrawnResult) {
    Isaac isaac = isaac_zero_seed();
    Isaac copy = isaac;
    const std::uint32_t first = copy.next();
    const std::uint32_t second = copy.next();

    isaac.current_key = 7;
    EXPECT_EQ(isaac.consume_key(), first);
    EXPECT_EQ(isaac.current_key, first);
    EXPECT_EQ(isaac.consume_key(), second);
    EXPECT_EQ(isaac.current_key, second);
}

}  // namespace
}  // namespace vornacle_protocol
