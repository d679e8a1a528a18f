#include "vornacle_protocol/messages/misc/actions.hpp"

#include <gtest/gtest.h>

namespace vornacle_protocol {
namespace {

Bytes words(std::initializer_list<std::uint32_t> values) {
    Bytes out;
    Writer w(out);
    for (auto v : values) w.scalar(v);
    return out;
}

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
