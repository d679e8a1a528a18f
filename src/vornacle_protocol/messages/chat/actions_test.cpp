/*
 * Checks the wire form of the client chat actions against literal bytes and round trips, and that
 * a cut tell yields no value.
 */
#include "vornacle_protocol/messages/chat/actions.hpp"

#include <gtest/gtest.h>

#include "vornacle_protocol/testing/records.hpp"

namespace vornacle_protocol {
namespace {

using vornacle_protocol::testing::expect_round_trip;

TEST(ProtocolChat, OneStringActionsAreAString16) {
    // A string16: a two-byte length 5, the five letters, then one zero byte padding it to 8.
    const Bytes hello{5, 0, 'h', 'e', 'l', 'l', 'o', 0};
    EXPECT_EQ(to_bytes(TalkActionData{"hello"}), hello);
    EXPECT_EQ(to_bytes(EmoteActionData{"hello"}), hello);
    EXPECT_EQ(to_bytes(SoulEmoteActionData{"hello"}), hello);
    expect_round_trip(TalkActionData{"hello"});
    expect_round_trip(EmoteActionData{""});
    expect_round_trip(SoulEmoteActionData{"*wave*"});
}

TEST(ProtocolChat, TellAndChannelActionsRoundTrip) {
    expect_round_trip(TellActionData{"meet me", "Fay"});
    expect_round_trip(ChatChannelActionData{ChatChannel::Monarch, "all hail"});
    expect_round_trip(ChatChannelActionData{ChatChannelId::from(0x6), "two bits"});
    // The channel word, then an empty string16 as a zero length plus two padding bytes.
    EXPECT_EQ(to_bytes(ChatChannelActionData{ChatChannel::Fellow, ""}), (Bytes{0, 0x08, 0, 0, 0, 0, 0, 0}));

    const Bytes bytes = to_bytes(TellActionData{"meet me", "Fay"});
    // Dropping 4 bytes cuts into the target's string16.
    Reader cut{std::span<const std::uint8_t>(bytes).first(bytes.size() - 4)};
    EXPECT_EQ(cut.read<TellActionData>(), std::nullopt);
}

}  // namespace
}  // namespace vornacle_protocol
