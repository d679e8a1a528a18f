/*
 * Pins the inventory wire forms: wield masks lose bit 31 on read but keep it on write, and the
 * stack-size record takes 13 bytes with no padding. It also checks that counted lists fail when
 * the count outruns the bytes, and that save-failure codes are kept even when they have no name.
 */
#include "vornacle_protocol/messages/inventory/types.hpp"

#include <gtest/gtest.h>

namespace vornacle_protocol {
namespace {

// Reads one T from the front of the buffer; trailing bytes are not checked.
template <class T>
std::optional<T> decode(const Bytes& bytes) {
    Reader r(bytes);
    return r.read<T>();
}

TEST(ProtocolInventory, WieldMasksDropBit31OnRead) {
    // Guid 0x50000001, then mask 0xFFFFFFFF, both little-endian; both wield records take these
    // same 8 bytes.
    const Bytes bytes{1, 0, 0, 0x50, 0xFF, 0xFF, 0xFF, 0xFF};
    auto wield = decode<WieldObjectEventData>(bytes);
    ASSERT_TRUE(wield.has_value());
    EXPECT_EQ(wield->equip_mask.bits(), 0x7FFFFFFFu);
    auto get = decode<GetAndWieldItemActionData>(bytes);
    ASSERT_TRUE(get.has_value());
    EXPECT_EQ(get->equip_mask.bits(), 0x7FFFFFFFu);
    // Written as held.
    const GetAndWieldItemActionData held{Guid{1}, EquipMask::from_bits(0x80000001)};
    // 0x80000001 goes out as 01 00 00 80, with bit 31 intact.
    EXPECT_EQ(to_bytes(held), (Bytes{1, 0, 0, 0, 1, 0, 0, 0x80}));
}

TEST(ProtocolInventory, SetStackSizeIsThirteenUnalignedBytes) {
    const SetStackSizeData data{7, Guid{0x80000001}, 5, 100};
    // Sequence 7, guid 0x80000001, stack size 5, value 100 (0x64), with no padding after the first
    // byte.
    const Bytes bytes{0x07, 0x01, 0x00, 0x00, 0x80, 0x05, 0x00, 0x00, 0x00, 0x64, 0x00, 0x00, 0x00};
    EXPECT_EQ(to_bytes(data), bytes);
    EXPECT_EQ(decode<SetStackSizeData>(bytes), data);
    EXPECT_EQ(decode<SetStackSizeData>(Bytes(bytes.begin(), bytes.end() - 1)), std::nullopt);
}

TEST(ProtocolInventory, CountedListsAreBoundedByTheBytes) {
    EXPECT_EQ(decode<ViewContentsEventData>(Bytes{9, 0, 0, 0, 0, 0, 0, 0}), (ViewContentsEventData{Guid{9}, {}}));
    ViewContentsEventData two{Guid{9}, {{Guid{1}, 0}, {Guid{2}, 1}}};
    Bytes bytes = to_bytes(two);
    EXPECT_EQ(decode<ViewContentsEventData>(bytes), two);
    bytes[4] = 3;  // count 3, two entries
    EXPECT_EQ(decode<ViewContentsEventData>(bytes), std::nullopt);

    // Tool guid 1, count 0xFFFFFFFF, then a single guid.
    const Bytes huge{1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0};
    EXPECT_EQ(decode<SalvageItemsWithActionData>(huge), std::nullopt);
}

TEST(ProtocolInventory, SaveFailureKeepsTheErrorCode) {
    // Item guid 5 and error code 0x2A.
    auto named = decode<InventoryServerSaveFailedEventData>(Bytes{5, 0, 0, 0, 0x2A, 0, 0, 0});
    ASSERT_TRUE(named.has_value());
    EXPECT_EQ(named->error, WeenieError::YouAreTooEncumbered);
    EXPECT_EQ(named->item_guid, Guid{5});
    // A code without a name is kept, never read as success.
    const Bytes unnamed{5, 0, 0, 0, 0x11, 0, 0xFE, 0xCA};
    auto raw = decode<InventoryServerSaveFailedEventData>(unnamed);
    ASSERT_TRUE(raw.has_value());
    EXPECT_NE(raw->error, WeenieError::None);
    EXPECT_EQ(to_bytes(*raw), unnamed);
}

}  // namespace
}  // namespace vornacle_protocol
