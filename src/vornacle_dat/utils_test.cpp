/*
 * Tests the table-reading helpers on small byte vectors: string readers by length width and
 * byte-order mark, pad past the end, counted reads bounded by the remaining bytes, RecordReader
 * with a nested record and a count taken from an earlier field, and hashed lists. Each failure
 * case also checks that the position is back where the helper began.
 */
#include "vornacle_dat/utils.hpp"

#include <gtest/gtest.h>

#include <map>

#include "vornacle_dat/testing/table_bytes.hpp"

namespace vornacle_dat::utils {
namespace {

using Bytes = std::vector<std::uint8_t>;

// consumed is the expected position after the read.
struct PStringCase {
    std::size_t width;
    Bytes bytes;
    std::string text;
    std::size_t consumed;
};

TEST(DatUtils, PStringDecodesByMarkAndConsumesNoPadding) {
    // Length prefixes count any mark bytes; trailing 0xAA bytes stay unread, a mark with nothing
    // after it gives an empty text, and 0xE9 without a mark decodes as Windows-1252.
    const PStringCase cases[] = {
        {2, {0x04, 0x00, 'w', 'a', 'v', 'e', 0xAA, 0xAA}, "wave", 6},
        {2, {0x00, 0x00, 0xAA}, "", 2},
        {1, {0x01, 0xE9}, "\u00e9", 2},
        {4, {0x04, 0, 0, 0, 0xEF, 0xBB, 0xBF, 'A'}, "A", 8},
        {2, {0x04, 0x00, 0xFF, 0xFE, 'A', 0x00}, "A", 6},
        {2, {0x04, 0x00, 0xFE, 0xFF, 0x00, 'A'}, "A", 6},
        {2, {0x02, 0x00, 0xFF, 0xFE}, "", 4},
        {2, {0x02, 0x00, 0xEF, 0xBB}, "\u00ef\u00bb", 4},  // too short for a UTF-8 mark
    };
    for (const auto& c : cases) {
        BinaryReader r(c.bytes);
        auto text = read_pstring(r, c.width);
        ASSERT_TRUE(text) << text.error().to_string();
        EXPECT_EQ(*text, c.text);
        EXPECT_EQ(r.position(), c.consumed);
    }
}

TEST(DatUtils, PStringFailuresConsumeNothing) {
    const Bytes bytes{0x0A, 0x00, 1, 2, 3, 4};
    BinaryReader r(bytes);
    // Width 3 is refused before the length is read.
    auto width = read_pstring(r, 3);
    ASSERT_FALSE(width);
    EXPECT_EQ(width.error().message, "Unsupported PString length size");
    EXPECT_EQ(r.position(), 0u);

    auto short_run = read_pstring(r, 2);  // length 10, 4 bytes left
    ASSERT_FALSE(short_run);
    EXPECT_EQ(short_run.error().message, vornacle_common::kEndOfData);
    EXPECT_EQ(r.position(), 0u);

    // One byte cannot hold a 2-byte length.
    BinaryReader one(std::span<const std::uint8_t>(bytes).first(1));
    EXPECT_FALSE(read_pstring(one, 2));
}

TEST(DatUtils, ObfuscatedStringExchangesHalvesBeforeDecoding) {
    // 0x16, 0x26, 0x36 exchange to 0x61, 0x62, 0x63, and the trailing 0xAA is left, ending at 5.
    const Bytes abc{0x03, 0x00, 0x16, 0x26, 0x36, 0xAA};
    BinaryReader r(abc);
    EXPECT_EQ(read_obfuscated_string(r).value(), "abc");
    EXPECT_EQ(r.position(), 5u);

    // The UTF-8 mark is recognised only after the exchange: EF BB BF 41 is stored FE BB FB 14.
    auto marked = testing::TableBytes().obfuscated("\xEF\xBB\xBF" "A");
    BinaryReader m(marked);
    EXPECT_EQ(read_obfuscated_string(m).value(), "A");

    // Length 3 with one byte left fails and rewinds past the length.
    const Bytes cut{0x03, 0x00, 0x16};
    BinaryReader c(cut);
    EXPECT_FALSE(read_obfuscated_string(c));
    EXPECT_EQ(c.position(), 0u);
}

TEST(DatUtils, PadMayMovePastTheEnd) {
    const Bytes bytes{1, 2, 3, 4, 5};
    BinaryReader r(bytes, 5);
    pad(r);
    EXPECT_EQ(r.position(), 8u);
    EXPECT_EQ(r.remaining(), 0u);
    // Past the end a 1-byte read fails but a 0-byte read succeeds; padding again from 8 stays at
    // 8.
    EXPECT_FALSE(r.read<std::uint8_t>());
    EXPECT_TRUE(r.read_bytes(0));
    pad(r);
    EXPECT_EQ(r.position(), 8u);
}

TEST(DatUtils, CountedReadsAreBoundedByTheRemainingBytes) {
    const Bytes bytes(16, 0x11);
    BinaryReader r(bytes);
    // 2^62 four-byte elements fail as end of data instead of being allocated.
    auto huge = r.read_array<std::uint32_t>(std::size_t{1} << 62);
    ASSERT_FALSE(huge);
    EXPECT_EQ(huge.error().message, vornacle_common::kEndOfData);
    EXPECT_EQ(r.position(), 0u);
    // Reservation is capped by the 16 remaining bytes over an 8-byte minimum entry: 2.
    EXPECT_EQ(r.reserve_bound(1'000'000, 8), 2u);
    EXPECT_EQ(r.read_array<std::uint32_t>(4).value(), std::vector<std::uint32_t>(4, 0x11111111));
    EXPECT_EQ(r.position(), 16u);

    EXPECT_EQ(count_to_size(r, -1).error().message, "count -1 out of range of usize");
}

struct Inner {
    std::uint16_t a = 0;
    std::uint32_t b = 0;
};
struct Outer {
    std::uint8_t tag = 0;
    Inner inner;
    std::vector<std::uint16_t> list;
};

BinResult<Inner> read_inner(BinaryReader& r) {
    return RecordReader<Inner>(r, "Inner").scalar("a", &Inner::a).scalar("b", &Inner::b).finish();
}

// The list length is tag minus 2, read from the field already stored.
BinResult<Outer> read_outer(BinaryReader& r) {
    return RecordReader<Outer>(r, "Outer")
        .scalar("tag", &Outer::tag)
        .field("inner", &Outer::inner, read_inner)
        .list("list", &Outer::list, [](const Outer& o) { return std::int64_t{o.tag} - 2; })
        .finish();
}

TEST(DatUtils, RecordReaderNamesTheFailingFieldsAndRestoresThePosition) {
    // Tag 4 gives a 2-entry list; 1 + 2 + 4 + 4 = 11 bytes in all.
    auto whole = testing::TableBytes().put<std::uint8_t>(4).u16(7).u32(9).u16(1).u16(2);
    BinaryReader r(whole);
    auto outer = read_outer(r);
    ASSERT_TRUE(outer) << outer.error().to_string();
    EXPECT_EQ(outer->inner.b, 9u);
    EXPECT_EQ(outer->list, (std::vector<std::uint16_t>{1, 2}));
    EXPECT_EQ(r.position(), whole.size());

    // Only 2 of b's 4 bytes are present: the context names both records from outer to inner, and
    // the outer reader rewinds to 0.
    auto cut = testing::TableBytes().put<std::uint8_t>(4).u16(7).raw({9, 0});
    BinaryReader c(cut);
    auto failed = read_outer(c);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().context,
              (std::vector<std::string>{"While parsing field 'inner' in Outer", "While parsing field 'b' in Inner"}));
    EXPECT_EQ(failed.error().message, vornacle_common::kEndOfData);
    EXPECT_EQ(c.position(), 0u);

    // Tag 1 makes the count -1, which fails outside any field.
    auto negative = testing::TableBytes().put<std::uint8_t>(1).u16(7).u32(9);
    BinaryReader n(negative);
    auto count = read_outer(n);
    ASSERT_FALSE(count);
    EXPECT_EQ(count.error().message, "count -1 out of range of usize");
    EXPECT_TRUE(count.error().context.empty());
}

TEST(DatUtils, HashedListIgnoresBucketsAndKeepsTheLaterDuplicate) {
    using Map = std::map<std::uint32_t, std::uint32_t>;
    auto bytes = testing::TableBytes().hashed(3, 64).u32(1).u32(10).u32(2).u32(20).u32(1).u32(30);
    BinaryReader r(bytes);
    // min_entry_size 8 is the 4-byte key plus the 4-byte value; key 1 appears twice and 30
    // replaces 10.
    auto map = u32_keyed_hashed_list<Map>(8, [](BinaryReader& r) { return r.read<std::uint32_t>(); })(r);
    ASSERT_TRUE(map);
    EXPECT_EQ(*map, (Map{{1, 30}, {2, 20}}));

    // 65535 entries claimed over 4 bytes: std::map has no reserve, so none is made, and the
    // failure rewinds to 0.
    auto cut = testing::TableBytes().hashed(0xFFFF).u32(1);
    BinaryReader c(cut);
    EXPECT_FALSE(u32_keyed_hashed_list<Map>(8, [](BinaryReader& r) { return r.read<std::uint32_t>(); })(c));
    EXPECT_EQ(c.position(), 0u);
}

}  // namespace
}  // namespace vornacle_dat::utils
