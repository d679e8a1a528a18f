/*
 * Checks trade and vendor records against their wire sizes, truncated input and list counts.
 */
#include "vornacle_protocol/messages/trade/types.hpp"

#include <gtest/gtest.h>

namespace vornacle_protocol {
namespace {

template <class T>
std::optional<T> decode(const Bytes& bytes) {
    Reader r(bytes);
    return r.read<T>();
}

TEST(ProtocolTrade, FixedRecordSizes) {
    // 28 bytes: two guids, three u32 words and an 8-byte double.
    const AcceptTradeActionData accept{Guid{1}, 2.5, 3, Guid{4}, 1, 0};
    const Bytes bytes = to_bytes(accept);
    EXPECT_EQ(bytes.size(), 28u);
    EXPECT_EQ(decode<AcceptTradeActionData>(bytes), accept);

    // Two guids and a u64 make 16 bytes. The first 12 leave the u64 short, and the full form reads
    // its 8 bytes least significant first.
    const Bytes reg{1, 0, 0, 0, 2, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(decode<RegisterTradeEventData>(Bytes(reg.begin(), reg.begin() + 12)), std::nullopt);
    auto registered = decode<RegisterTradeEventData>(reg);
    ASSERT_TRUE(registered.has_value());
    EXPECT_EQ(registered->unknown, 0x0807060504030201ull);
}

TEST(ProtocolTrade, BuyListsAreCountedAndBounded) {
    // Vendor guid 7 and a zero count decode to an empty list.
    const Bytes empty{7, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(decode<BuyActionData>(empty), (BuyActionData{Guid{7}, {}}));
    const BuyActionData two{Guid{7}, {{1, Guid{10}}, {2, Guid{11}}}};
    Bytes bytes = to_bytes(two);
    EXPECT_EQ(decode<BuyActionData>(bytes), two);
    EXPECT_EQ(decode<SellActionData>(bytes), (SellActionData{Guid{7}, {{1, Guid{10}}, {2, Guid{11}}}}));
    // Each line is an i32 amount and a guid, 8 bytes, so a count of 2 with only one line runs
    // short.
    bytes.resize(4 + 4 + 8);  // count 2, one line
    EXPECT_EQ(decode<BuyActionData>(bytes), std::nullopt);
    bytes = to_bytes(two);
    // A count of 0xFFFFFFFF fails once the two lines run out. The list's MinSize of 8 keeps the
    // reserve to what the remaining bytes can hold.
    bytes[4] = bytes[5] = bytes[6] = bytes[7] = 0xFF;  // count u32 max, two lines
    EXPECT_EQ(decode<BuyActionData>(bytes), std::nullopt);
}

TEST(ProtocolTrade, FailureReasonKeepsItsCode) {
    // Guid 1, then the reason as the u32 0x044F. to_string gives its name.
    auto failure = decode<TradeFailureEventData>(Bytes{1, 0, 0, 0, 0x4F, 0x04, 0, 0});
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(to_string(failure->reason), "TradeAlreadyTrading");
}

}  // namespace
}  // namespace vornacle_protocol

namespace vornacle_protocol {
namespace {

TEST(ProtocolVendor, OfferReadsBackWithItsItems) {
    ApproachVendorEventData offer{Guid{0x70000001}, 0x10, 1, 1000, 1, 1.5f, 0.5f, 0, 0, "", {}};
    const Bytes empty = to_bytes(offer);
    // Nine 4-byte fields, 4 bytes for the empty name (a zero string16 length padded to 4) and 4
    // for the zero item count make 44.
    EXPECT_EQ(empty.size(), 9 * 4 + 4 + 4u);
    EXPECT_EQ(decode<ApproachVendorEventData>(empty), offer);

    VendorItemEventData item;
    item.packed_stack_size = 3;
    item.description.guid = Guid{0x80000005};
    item.description.name = "Sword";
    item.description.icon_id = 0x06001234;  // icon ids are relative to 0x06000000 on the wire
    offer.items.push_back(item);
    offer.alternate_currency_name = "Tokens";
    const Bytes bytes = to_bytes(offer);
    EXPECT_EQ(decode<ApproachVendorEventData>(bytes), offer);
    // Dropping the last 4 bytes cuts into the item, so the whole offer fails.
    EXPECT_EQ(decode<ApproachVendorEventData>(Bytes(bytes.begin(), bytes.end() - 4)), std::nullopt);

    Bytes huge = empty;
    // The last 4 bytes of the empty offer are the item count. At its maximum with no items behind
    // it, the read fails.
    huge[huge.size() - 4] = huge[huge.size() - 3] = huge[huge.size() - 2] = huge[huge.size() - 1] = 0xFF;
    EXPECT_EQ(decode<ApproachVendorEventData>(huge), std::nullopt);
}

}  // namespace
}  // namespace vornacle_protocol
