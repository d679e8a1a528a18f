#include "vornacle_protocol/messages/misc/types.hpp"

#include <climits>

#include <gtest/gtest.h>

namespace vornacle_protocol {
namespace {

Bytes ints(std::initializer_list<std::int32_t> values) {
    Bytes out;
    Writer w(out);
    for (auto v : values) w.scalar(v);
    return out;
}

TEST(ProtocolMisc, IntSetRunEndsWhenItsCountReachesIterations) {
    struct Case {
        Bytes bytes;
        std::optional<std::vector<std::int32_t>> values;
        std::size_t cursor;
    };
    const Case cases[] = {
        {ints({5, 10, -5, 99}), std::vector{10, -5}, 12},     // 1 + 4 = 5: 99 left unread
        {ints({5, 10, -4, 99}), std::vector{10, -4, 99}, 16},  // 1 + 3 + 1 = 5
        {ints({0, 7}), std::vector<std::int32_t>{}, 4},        // no values
        {ints({-3, 7}), std::vector<std::int32_t>{}, 4},
        {ints({3, 1, 2}), std::nullopt, 0},                     // runs out
        {ints({2, -1, -1, 4, 5}), std::vector{-1, -1, 4, 5}, 20},  // -1 counts none
        {Bytes{1, 0, 0}, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        Reader r(c.bytes);
        const auto set = r.read<MostlyConsecutiveIntSet>();
        ASSERT_EQ(set.has_value(), c.values.has_value()) << c.bytes.size();
        if (set) {
            EXPECT_EQ(set->values, *c.values);
        }
        EXPECT_EQ(r.cursor(), c.cursor);
    }
}

TEST(ProtocolMisc, IntSetRunningSumWrapsWithoutOverflow) {
    // Goal 0x7FFFFFF0. INT_MIN + 16 counts 0x7FFFFFEF; INT_MIN counts INT_MAX, wrapping the
    // sum to -18, and once more to 0x7FFFFFED; three ones reach the goal and 99 stays unread.
    const Bytes bytes = ints({0x7FFFFFF0, INT_MIN + 16, INT_MIN, INT_MIN, 1, 1, 1, 99});
    Reader r(bytes);
    const auto set = r.read<MostlyConsecutiveIntSet>();
    ASSERT_TRUE(set);
    EXPECT_EQ(set->values, (std::vector{INT_MIN + 16, INT_MIN, INT_MIN, 1, 1, 1}));
    EXPECT_EQ(r.cursor(), bytes.size() - 4);

    // A wrapped sum that never comes back keeps reading until the bytes run out.
    const Bytes never = ints({INT_MAX, INT_MIN + 1, -3, 1, 1});
    Reader n(never);
    EXPECT_EQ(n.read<MostlyConsecutiveIntSet>(), std::nullopt);
}

TEST(ProtocolMisc, InterrogationResponseLayout) {
    EXPECT_EQ(to_bytes(DddInterrogationResponseData{1, {}}).size(), 8u);
    const DddInterrogationResponseData one{1, {TaggedIterationList{0x10, 0x20, {0, {}}}}};
    EXPECT_EQ(to_bytes(one), ints({1, 1, 0x10, 0x20, 0}));

    const DddInterrogationResponseData response{
        1, {TaggedIterationList{1, 2, {3, {5, -3}}}, TaggedIterationList{-1, 0, {1, {42}}}}};
    const Bytes bytes = to_bytes(response);
    EXPECT_EQ(bytes, ints({1, 2, 1, 2, 3, 5, -3, -1, 0, 1, 42}));
    Reader r(bytes);
    EXPECT_EQ(r.read<DddInterrogationResponseData>(), response);
    EXPECT_EQ(r.cursor(), bytes.size());

    // A huge count or a failed set gives no value.
    for (const Bytes& bad : {ints({1, -1}), ints({1, 1, 1, 2, 3, 5})}) {
        Reader b(bad);
        EXPECT_EQ(b.read<DddInterrogationResponseData>(), std::nullopt);
    }
}

TEST(ProtocolMisc, CharacterErrorIsOneWord) {
    EXPECT_EQ(to_bytes(CharacterErrorData{0x17}), ints({0x17}));
    const Bytes bytes = ints({5});
    Reader r(bytes);
    EXPECT_EQ(r.read<CharacterErrorData>(), CharacterErrorData{5});
}

}  // namespace
}  // namespace vornacle_protocol
