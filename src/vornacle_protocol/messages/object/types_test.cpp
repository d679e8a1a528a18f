/*
 * Checks ModelData's wire form through Reader::read and to_bytes. A header other than 0x11 gives
 * exactly four bytes with its extra bytes and drops any lists, and 0x11 with zero counts also
 * stops at four bytes. A short header or a short list entry fails with the cursor left in place,
 * ids pack relative to their bases, and each list is cut to 255 entries on writing.
 */
#include "vornacle_protocol/messages/object/types.hpp"

#include <gtest/gtest.h>

#include "vornacle_protocol/testing/print.hpp"

namespace vornacle_protocol {
namespace {

TEST(ProtocolModelData, OtherHeadersAreFourBytesWithTheirExtraBytes) {
    // The fifth byte lies past the record, so reading must stop at four and leave 0xEE unread.
    const Bytes bytes{0x01, 0xAA, 0xBB, 0xCC, 0xEE};
    Reader r(bytes);
    auto d = r.read<ModelData>();
    ASSERT_TRUE(d);
    EXPECT_EQ(r.cursor(), 4u);
    EXPECT_EQ(d->extra, (std::array<std::uint8_t, 3>{0xAA, 0xBB, 0xCC}));
    EXPECT_EQ(d->palette_id, std::nullopt);
    EXPECT_TRUE(d->sub_palettes.empty() && d->texture_changes.empty() && d->model_changes.empty());
    EXPECT_EQ(to_bytes(*d), Bytes(bytes.begin(), bytes.begin() + 4));

    // Lists do not travel without the 0x11 header.
    d->model_changes.push_back(ModelChange{1, kModelIdBase});
    EXPECT_EQ(to_bytes(*d).size(), 4u);

    const Bytes empty_lists{0x11, 0, 0, 0};
    Reader e(empty_lists);
    auto none = e.read<ModelData>();
    ASSERT_TRUE(none);
    EXPECT_EQ(none->palette_id, std::nullopt);
    EXPECT_EQ(e.cursor(), 4u);

    // Three bytes cannot hold the header and its three following bytes, so no record comes back.
    const Bytes three{0x11, 0, 0};
    Reader s(three);
    EXPECT_EQ(s.read<ModelData>(), std::nullopt);
}

TEST(ProtocolModelData, ListsWithPackedIds) {
    ModelData d;
    d.header = ModelData::kListsHeader;
    d.extra = {1, 1, 1};
    d.palette_id = 0x04000ABC;
    d.sub_palettes = {SubPalette{0x04000010, 3, 4}};
    d.texture_changes = {TextureChange{2, 0x05008000, 0x05000001}};  // 0x8000 above the base takes 4 bytes
    d.model_changes = {ModelChange{5, 0x01000002}};
    const Bytes bytes = to_bytes(d);
    EXPECT_EQ(bytes, (Bytes{0x11, 1, 1, 1, 0xBC, 0x0A,           // header, counts, palette
                            0x10, 0x00, 3, 4,                    // sub-palette 0x04000010 in two bytes
                            2, 0x00, 0x80, 0x00, 0x80, 0x01, 0x00,  // texture change
                            5, 0x02, 0x00}));                    // model change; 20 bytes, aligned
    Reader r(bytes);
    EXPECT_EQ(r.read<ModelData>(), d);
    EXPECT_EQ(r.cursor(), bytes.size());

    // A sub-palette missing its offset and length bytes fails the record.
    const Bytes short_palette{0x11, 1, 0, 0, 0xBC, 0x0A, 0x10, 0x00, 3};
    Reader s(short_palette);
    EXPECT_EQ(s.read<ModelData>(), std::nullopt);
    // A failed read leaves the cursor where it started, here at 0.
    EXPECT_EQ(s.cursor(), 0u);
}

TEST(ProtocolModelData, CountsFollowTheListsAndStopAt255) {
    ModelData d;
    d.header = ModelData::kListsHeader;
    // 300 entries are more than a single count byte can express.
    d.model_changes.assign(300, ModelChange{1, kModelIdBase});
    const Bytes bytes = to_bytes(d);
    // Byte 3 is the third count, the model changes, capped at 255.
    EXPECT_EQ(bytes[3], 255);
    Reader r(bytes);
    auto back = r.read<ModelData>();
    ASSERT_TRUE(back);
    // Only the 255 counted entries come back; the other 45 were never written.
    EXPECT_EQ(back->model_changes.size(), 255u);
}

}  // namespace
}  // namespace vornacle_protocol
