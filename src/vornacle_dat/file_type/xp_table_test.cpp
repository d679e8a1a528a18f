/*
 * Tests XpTable::read on hand-built byte images: each list must take one entry more than its
 * count, the read must stop exactly at the record's end, and bad counts must fail with the
 * expected message and field context.
 */
#include "vornacle_dat/file_type/xp_table.hpp"

#include <gtest/gtest.h>

#include "vornacle_dat/testing/table_bytes.hpp"

namespace vornacle_dat::file_type {
namespace {

using testing::TableBytes;
using vornacle_common::BinaryReader;

// Builds the 24-byte header: u32 id, four signed rank counts, u32 level count; std::move takes the
// bytes out of the temporary rather than copying them through the returned reference.
TableBytes header(std::int32_t attributes, std::int32_t vitals, std::int32_t trained, std::int32_t specialized,
                  std::uint32_t levels) {
    return std::move(TableBytes().u32(0x0E000018).put(attributes).put(vitals).put(trained).put(specialized).u32(levels));
}

TEST(DatXpTable, AllCountsZeroIs52BytesWithOneEntryPerList) {
    auto b = header(0, 0, 0, 0, 0);
    // 24 header bytes plus four u32, one u64 and one u32 make 52; the trailing 0xFFFFFFFF must
    // stay unread.
    b.u32(1).u32(2).u32(3).u32(4).put(std::uint64_t{5}).u32(6).u32(0xFFFFFFFF);
    BinaryReader r(b);
    auto table = XpTable::read(r);
    ASSERT_TRUE(table) << table.error().to_string();
    EXPECT_EQ(r.position(), 52u);
    XpTable expected;
    expected.attribute_xp_list = {1};
    expected.vital_xp_list = {2};
    expected.trained_skill_xp_list = {3};
    expected.specialized_skill_xp_list = {4};
    expected.character_level_xp_list = {5};
    expected.character_level_skill_credit_list = {6};
    EXPECT_EQ(*table, expected);
}

TEST(DatXpTable, ListsTakeTheirLengthsFromTheHeader) {
    // Counts 2, 0, 1, 0, 1 call for lists of 3, 1, 2, 1, 2 and 2 entries.
    auto b = header(2, 0, 1, 0, 1);
    b.u32(10).u32(11).u32(12);                                           // attributes
    b.u32(20);                                                           // vitals
    b.u32(30).u32(31);                                                   // trained
    b.u32(40);                                                           // specialized
    // The second value needs bit 32, so it proves the level list is read as 8-byte entries.
    b.put(std::uint64_t{0}).put(std::uint64_t{0x1'0000'0000});  // level xp: 16 bytes
    b.u32(0).u32(1);                                                     // credits: 8 bytes
    BinaryReader r(b);
    auto table = XpTable::read(r);
    ASSERT_TRUE(table) << table.error().to_string();
    EXPECT_EQ(table->attribute_xp_list, (std::vector<std::uint32_t>{10, 11, 12}));
    EXPECT_EQ(table->trained_skill_xp_list, (std::vector<std::uint32_t>{30, 31}));
    EXPECT_EQ(table->character_level_xp_list, (std::vector<std::uint64_t>{0, 0x1'0000'0000}));
    EXPECT_EQ(table->character_level_skill_credit_list, (std::vector<std::uint32_t>{0, 1}));
    EXPECT_EQ(r.position(), b.size());
}

TEST(DatXpTable, BadCountsFailCleanly) {
    // -5 + 1 = -4 fails in count_to_size before the field is entered, so the context stays empty,
    // and finish rewinds to 0.
    auto negative = header(-5, 0, 0, 0, 0);
    negative.u32(1).u32(2).u32(3);
    BinaryReader n(negative);
    auto table = XpTable::read(n);
    ASSERT_FALSE(table);
    EXPECT_EQ(table.error().message, "count -4 out of range of usize");
    EXPECT_TRUE(table.error().context.empty());
    EXPECT_EQ(n.position(), 0u);

    // u32 max + 1 entries must neither wrap to 0 nor be allocated.
    auto huge = header(0, 0, 0, 0, 0xFFFFFFFF);
    // One entry per list is supplied, so the four rank lists succeed and the level list, asking
    // for 4294967296 eight-byte entries, hits end of data.
    huge.u32(1).u32(2).u32(3).u32(4).put(std::uint64_t{5}).u32(6);
    BinaryReader h(huge);
    auto levels = XpTable::read(h);
    ASSERT_FALSE(levels);
    EXPECT_EQ(levels.error().message, vornacle_common::kEndOfData);
    EXPECT_EQ(levels.error().context,
              (std::vector<std::string>{"While parsing field 'character_level_xp_list' in XpTable"}));

    // INT32_MAX + 1 entries with no list bytes at all fail at the first list.
    auto big = header(INT32_MAX, 0, 0, 0, 0);
    BinaryReader g(big);
    EXPECT_EQ(XpTable::read(g).error().context,
              (std::vector<std::string>{"While parsing field 'attribute_xp_list' in XpTable"}));

    // 9 bytes: id, attribute_count 0 and one byte of vital_count, so the scalar read itself fails.
    auto cut = TableBytes().u32(0x0E000018).u32(0).raw({0});
    BinaryReader c(cut);
    EXPECT_EQ(XpTable::read(c).error().context,
              (std::vector<std::string>{"While parsing field 'vital_count' in XpTable"}));
}

TEST(DatXpTable, DefaultHoldsASingleZeroPerList) {
    const XpTable table;
    EXPECT_EQ(table.id, 0x0E000018u);
    EXPECT_EQ(table.level_count, 0u);
    EXPECT_EQ(table.character_level_xp_list, std::vector<std::uint64_t>{0});
    EXPECT_EQ(table.attribute_xp_list, std::vector<std::uint32_t>{0});
    EXPECT_EQ(table.character_level_skill_credit_list, std::vector<std::uint32_t>{0});
}

}  // namespace
}  // namespace vornacle_dat::file_type
