/*
 * Checks that a tell event needs its reserved word's bytes but ignores their value, and that a
 * channel broadcast keeps a channel number outside the known set.
 */
#include "vornacle_protocol/messages/chat/events.hpp"

#include <gtest/gtest.h>

namespace vornacle_protocol {
namespace {

TEST(ProtocolChat, TellEventRequiresItsReservedWordAndIgnoresItsValue) {
    const TellEventData tell{"psst", "Dee", 1, 2, 3};
    Bytes bytes = to_bytes(tell);
    // "psst" and "Dee" each take 8 bytes as a string16, then four words follow: 32 bytes.
    ASSERT_EQ(bytes.size(), 8u + 8u + 16u);
    EXPECT_EQ((std::vector(bytes.end() - 4, bytes.end())), (Bytes{0, 0, 0, 0}));

    bytes.back() = 0x7F;
    Reader r(bytes);
    EXPECT_EQ(r.read<TellEventData>(), tell);
    EXPECT_EQ(r.cursor(), bytes.size());

    Reader cut{std::span<const std::uint8_t>(bytes).first(bytes.size() - 4)};
    EXPECT_EQ(cut.read<TellEventData>(), std::nullopt);
    // A failed read leaves the cursor where it started.
    EXPECT_EQ(cut.cursor(), 0u);
}

TEST(ProtocolChat, ChannelBroadcastKeepsAnUnknownChannel) {
    for (const ChatChannelId channel : {ChatChannelId{ChatChannel::Patron}, ChatChannelId::from(0x80000001)}) {
        const ChannelBroadcastEventData event{channel, "Eve", "hello"};
        const Bytes bytes = to_bytes(event);
        Reader r(bytes);
        EXPECT_EQ(r.read<ChannelBroadcastEventData>(), event);
        // The first four bytes, low byte first, are the channel's raw number, for both the known
        // and the unknown channel.
        EXPECT_EQ(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | std::uint32_t(bytes[3]) << 24, channel.raw());
    }
    EXPECT_EQ(fmt::format("{}", ChannelBroadcastEventData{ChatChannel::Fellow, "A", "b"}),
              "ChannelBroadcastEventData { channel: Known(Fellow), sender_name: \"A\", message: \"b\" }");
}

}  // namespace
}  // namespace vornacle_protocol
