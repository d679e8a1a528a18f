/*
 * Checks that an accepted word of 5 reads as true and packs back as 1, so a round trip turns any
 * nonzero word into 1. It also checks that a type of 8, or only two words, gives no value.
 */
#include "vornacle_protocol/messages/misc/actions.hpp"

#include <gtest/gtest.h>

#include "vornacle_protocol/testing/records.hpp"

namespace vornacle_protocol {
namespace {

using vornacle_protocol::testing::words;

TEST(ProtocolMisc, ConfirmationResponseAcceptsAnyNonZeroWord) {
    const Bytes five = words({1, 3, 5});
    Reader r(five);
    const auto response = r.read<ConfirmationResponseActionData>();
    ASSERT_TRUE(response);
    EXPECT_EQ(*response, (ConfirmationResponseActionData{ConfirmationType::SwearAllegiance, 3, true}));
    EXPECT_EQ(to_bytes(*response), words({1, 3, 1}));

    for (const Bytes& bad : {words({8, 3, 1}), words({1, 3})}) {
        Reader b(bad);
        EXPECT_EQ(b.read<ConfirmationResponseActionData>(), std::nullopt);
    }
}

}  // namespace
}  // namespace vornacle_protocol
