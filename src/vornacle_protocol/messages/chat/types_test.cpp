/*
 * Tests the chat identifiers and game-message records: which raw words ChatMessageTypeId and
 * ChatChannelId recognise, that unrecognised values read and write back unchanged, the byte layout
 * of speech, and that each record round-trips and refuses a cut input.
 */
#include "vornacle_protocol/messages/chat/types.hpp"

#include <gtest/gtest.h>

#include "vornacle_protocol/testing/records.hpp"

namespace vornacle_protocol {
namespace {

using vornacle_protocol::testing::expect_round_trip;

// Without its last word the record is short: no value, cursor unchanged.
template <class T>
void expect_cut_fails(const T& record) {
    const Bytes bytes = to_bytes(record);
    // Drops the last four bytes of the encoding; the read must then give nothing and consume
    // nothing.
    Reader r{std::span<const std::uint8_t>(bytes).first(bytes.size() - 4)};
    EXPECT_EQ(r.read<T>(), std::nullopt) << vornacle_common::debug_string(record);
    EXPECT_EQ(r.cursor(), 0u);
}

TEST(ProtocolChat, ChatMessageTypeKnowsZeroToThirtyOne) {
    EXPECT_EQ(ChatMessageTypeId::from(0), ChatMessageTypeId{ChatMessageTypeId::Known{0}});
    // 31 is the last known type; 32 and 0xFFFFFFFF stay Unknown with their raw value kept.
    EXPECT_EQ(ChatMessageTypeId::from(31), ChatMessageTypeId{ChatMessageTypeId::Known{31}});
    EXPECT_EQ(ChatMessageTypeId::from(32), ChatMessageTypeId{ChatMessageTypeId::Unknown{32}});
    EXPECT_EQ(ChatMessageTypeId::from(0xFFFFFFFF).raw(), 0xFFFFFFFFu);
    EXPECT_EQ(to_string(ChatMessageTypeId::from(5)), "Known(5)");
    EXPECT_EQ(to_string(ChatMessageTypeId::from(32)), "Unknown(32)");
}

TEST(ProtocolChat, ChannelIsKnownOnlyForAListedSingleBit) {
    struct Case {
        std::uint32_t raw;
        std::optional<ChatChannel> known;
    };
    // Listed single bits are known; 0x40 is unlisted, 0x3 has two bits, 0 has none, 0x8000000 lies
    // above every listed bit, and all ones is mixed, so these five give no known value.
    for (const Case& c : {Case{0x800, ChatChannel::Fellow}, Case{0x1, ChatChannel::Abuse},
                          Case{0x4000000, ChatChannel::FellowBroadcast}, Case{0x40, std::nullopt},
                          Case{0x3, std::nullopt}, Case{0, std::nullopt}, Case{0x8000000, std::nullopt},
                          Case{0xFFFFFFFF, std::nullopt}}) {
        // Built by hand in little-endian order, so the test does not rely on the writer under
        // test.
        const Bytes word{std::uint8_t(c.raw), std::uint8_t(c.raw >> 8), std::uint8_t(c.raw >> 16),
                         std::uint8_t(c.raw >> 24)};
        Reader r(word);
        const auto id = r.read<ChatChannelId>();
        // Every four-byte word reads as some id; an unrecognised value is not a failure.
        ASSERT_TRUE(id);
        EXPECT_EQ(id->known(), c.known) << c.raw;
        EXPECT_EQ(id->raw(), c.raw);
        EXPECT_EQ(to_bytes(*id), word) << "written back unchanged";
    }
    EXPECT_EQ(to_string(ChatChannelId::from(0x800)), "Known(Fellow)");
    EXPECT_EQ(to_string(ChatChannelId::from(0x40)), "Unknown(64)");
}

TEST(ProtocolChat, HearSpeechPutsSenderNameBeforeSender) {
    const HearSpeechData speech{"hi", 0x50000001, "Bo", 2};
    // Each string is a two-byte little-endian length then its bytes, followed by the sender
    // 0x50000001 as 01 00 00 50 and the chat type 2.
    const Bytes expected{2, 0, 'h', 'i', 2, 0, 'B', 'o', 0x01, 0, 0, 0x50, 2, 0, 0, 0};
    EXPECT_EQ(to_bytes(speech), expected);
    expect_round_trip(speech);
    EXPECT_EQ(fmt::format("{}", speech),
              "HearSpeechData { message: \"hi\", sender: 1342177281, sender_name: \"Bo\", chat_type: 2 }");
}

TEST(ProtocolChat, EmoteTextAndSoulEmoteShareTheirBytes) {
    const EmoteTextData emote{7, "Ann", "waves"};
    const SoulEmoteData soul{7, "Ann", "waves"};
    // Identical field values must give identical bytes.
    EXPECT_EQ(to_bytes(emote), to_bytes(soul));
    expect_round_trip(emote);
    expect_round_trip(soul);
}

TEST(ProtocolChat, MessagesRoundTripAndFailWhenCut) {
    expect_round_trip(HearRangedSpeechData{"shout", "Cy", 9, 25.5f, 3});
    expect_round_trip(ServerMessageData{"Welcome", 0});
    expect_cut_fails(HearRangedSpeechData{"shout", "Cy", 9, 25.5f, 3});
    expect_cut_fails(HearSpeechData{"a", 1, "b", 2});
    expect_cut_fails(ServerMessageData{"x", 1});
    expect_cut_fails(EmoteTextData{1, "x", "y"});
}

}  // namespace
}  // namespace vornacle_protocol
