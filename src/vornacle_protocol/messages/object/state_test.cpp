/*
 * Checks that each object-state record has its fixed size and round-trips, and that input one byte
 * short fails without moving the cursor. Also pins the SetState byte layout and shows that a
 * nonzero truth word reads as true and is written back as 1.
 */
#include "vornacle_protocol/messages/object/state.hpp"

#include <gtest/gtest.h>

#include "vornacle_protocol/testing/print.hpp"

namespace vornacle_protocol {
namespace {

template <class T>
void expect_round_trip_and_size(const T& record, std::size_t size) {
    const Bytes bytes = to_bytes(record);
    ASSERT_EQ(bytes.size(), size);
    Reader r(bytes);
    EXPECT_EQ(r.read<T>(), record);
    // Cutting just one byte is enough to reach the last field, so this shows that a short final
    // field fails the whole record.
    Reader s{std::span<const std::uint8_t>(bytes).first(size - 1)};
    EXPECT_EQ(s.read<T>(), std::nullopt);
    EXPECT_EQ(s.cursor(), 0u);
}

TEST(ProtocolObjectState, FixedSizes) {
    expect_round_trip_and_size(SetStateData{Guid{1}, vornacle_common::PhysicsState::ETHEREAL, 2, 3}, 12);
    expect_round_trip_and_size(ParentEventData{Guid{1}, Guid{2}, 3, 4, 5, 6}, 20);
    expect_round_trip_and_size(PickupEventData{Guid{1}, true}, 8);
    expect_round_trip_and_size(ObjectDeleteData{Guid{1}}, 4);
    expect_round_trip_and_size(UpdateHealthEventData{Guid{1}, 0.5f}, 8);
    expect_round_trip_and_size(UseActionData{Guid{1}}, 4);
    expect_round_trip_and_size(UseWithTargetActionData{Guid{1}, Guid{2}}, 8);
}

TEST(ProtocolObjectState, SetStateLayoutAndTruthWords) {
    const SetStateData state{Guid{0x50000001}, vornacle_common::PhysicsState::from_bits(0x80000004), 0x102, 0x304};
    // Every field is little-endian with no padding: the guid 0x50000001 becomes 01 00 00 50, and
    // the sequence 0x102 becomes 02 01.
    EXPECT_EQ(to_bytes(state), (Bytes{0x01, 0, 0, 0x50, 0x04, 0, 0, 0x80, 0x02, 0x01, 0x04, 0x03}));

    const Bytes pickup{1, 0, 0, 0, 2, 0, 0, 0};
    Reader r(pickup);
    auto event = r.read<PickupEventData>();
    ASSERT_TRUE(event);
    EXPECT_TRUE(event->success);
    EXPECT_EQ(to_bytes(*event), (Bytes{1, 0, 0, 0, 1, 0, 0, 0}));
}

}  // namespace
}  // namespace vornacle_protocol
