/*
 * Builds chat pose table bytes by hand with TableBytes and checks ChatPoseTable::read. It covers
 * both hashed lists, the pad step after every string, a tolerated missing final pad, and the field
 * contexts reported when the bytes are cut short.
 */
#include "vornacle_dat/file_type/chat_pose_table.hpp"

#include <gtest/gtest.h>

#include "vornacle_dat/testing/table_bytes.hpp"

namespace vornacle_dat::file_type {
namespace {

using testing::TableBytes;
using vornacle_common::BinaryReader;

// Id first, then a pose list of 2 token/pose pairs and an emote list of 1 entry. Padding bytes are
// 0xAA rather than zero, so the reader must skip them whatever their value.
TableBytes wave_table() {
    TableBytes b;
    b.u32(0x0E000007).hashed(2, 32);
    b.pstring("wave").pad(0xAA).pstring("Wave").pad(0xAA);
    b.pstring("shrug").pad(0xAA).pstring("Shrug").pad(0xAA);
    b.hashed(1, 32);
    b.pstring("Wave").pad(0xAA).pstring("You wave.").pad(0xAA).pstring("%s waves.").pad(0xAA);
    return b;
}

TEST(DatChatPoseTable, ReadsBothTablesWithAPadStepAfterEveryString) {
    auto b = wave_table();
    BinaryReader r(b);
    auto table = ChatPoseTable::read(r);
    ASSERT_TRUE(table) << table.error().to_string();
    EXPECT_EQ(table->id, 0x0E000007u);
    EXPECT_EQ(table->chat_pose_hash,
              (std::unordered_map<std::string, std::string>{{"wave", "Wave"}, {"shrug", "Shrug"}}));
    EXPECT_EQ(table->chat_emote_hash.at("Wave"), (ChatEmoteData{"You wave.", "%s waves."}));
    // The read must consume every byte, including the pad after the last string.
    EXPECT_EQ(r.position(), b.size());
}

// Offsets traced: id at 0-3, list header at 4-7, "ab" as a 2-byte length plus 2 bytes at 8-11
// needing no pad, and "smile" at 12. Its string ends at 12 + 2 + 5 = 19 and pads to 20.
TEST(DatChatPoseTable, StringAtOffset12OfLength5IsFollowedByTheNextFieldAt20) {
    // id and header, a 4-byte token, then the pose "smile" with its length field at offset 12.
    auto b = TableBytes().u32(0x0E000007).hashed(2).pstring("ab").pad().pstring("smile").pad(0xAA);
    ASSERT_EQ(b.size(), 20u);
    // hashed(0) gives an empty emote list, so the table ends right after the second pose pair.
    b.pstring("Smile").pad().pstring("c").pad().hashed(0);
    BinaryReader r(b);
    auto table = ChatPoseTable::read(r);
    ASSERT_TRUE(table) << table.error().to_string();
    EXPECT_EQ(table->chat_pose_hash.at("ab"), "smile");
    // The "Smile" key proves the second token was read from offset 20, after the pad.
    EXPECT_EQ(table->chat_pose_hash.at("Smile"), "c");
}

TEST(DatChatPoseTable, MissingFinalPadLoadsAndCutTablesNameTheirFields) {
    auto b = wave_table();
    // The last string takes 2 + 9 = 11 bytes, so only its single pad byte is dropped and the read
    // still succeeds.
    b.truncate(b.size() - 1);  // "%s waves." with its length ends 1 byte short of a multiple of 4
    BinaryReader r(b);
    EXPECT_TRUE(ChatPoseTable::read(r));

    auto cut = wave_table();
    // Removing 6 bytes drops that pad byte and 5 bytes of "%s waves.", so reading other_emote runs
    // out of data.
    cut.truncate(cut.size() - 6);  // inside other_emote
    BinaryReader c(cut);
    auto table = ChatPoseTable::read(c);
    ASSERT_FALSE(table);
    // Contexts run from the outer field to the inner one.
    EXPECT_EQ(table.error().context, (std::vector<std::string>{"While parsing field 'chat_emote_hash' in ChatPoseTable",
                                                                "While parsing field 'other_emote' in ChatEmoteData"}));
    EXPECT_EQ(table.error().message, vornacle_common::kEndOfData);
}

}  // namespace
}  // namespace vornacle_dat::file_type
