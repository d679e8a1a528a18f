/*
 * Checks FlatMap against std::map. Random changes are replayed on both in lock step. `assign` must
 * sort unordered input and keep the last of equal keys on both of its sorting paths. `merge` must
 * let the incoming map's values win.
 */
#include "vornacle_common/properties/flat_map.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace vornacle_common {
namespace {

using Map = FlatMap<std::uint32_t, std::string>;

// Every change a std::map also makes, checked against one in lock step.
TEST(CommonFlatMap, ChangesMatchAnOrderedMap) {
    Map flat;
    std::map<std::uint32_t, std::string> tree;
    // A fixed seed makes the 2000 operations the same on every run. Keys below 97 recur often, so
    // each call meets both a new key and an existing one.
    std::mt19937 rng(7);
    for (int i = 0; i < 2000; ++i) {
        const std::uint32_t key = rng() % 97;
        const std::string value = std::to_string(i);
        switch (rng() % 5) {
        case 0:
            EXPECT_EQ(flat.insert_or_assign(key, value).second, tree.insert_or_assign(key, value).second);
            break;
        case 1:
            EXPECT_EQ(flat.try_emplace(key, value).second, tree.try_emplace(key, value).second);
            break;
        case 2:
            EXPECT_EQ(flat.emplace(key, value).second, tree.emplace(key, value).second);
            break;
        case 3:
            // An absent key is first default-constructed as an empty string, so it becomes "x".
            flat[key] += "x";
            tree[key] += "x";
            break;
        default:
            EXPECT_EQ(flat.erase(key), tree.erase(key));
        }
        ASSERT_EQ(flat.size(), tree.size());
    }
    EXPECT_TRUE(std::equal(flat.begin(), flat.end(), tree.begin(), tree.end(),
                           [](const auto& a, const auto& b) { return a.first == b.first && a.second == b.second; }));
    for (std::uint32_t key = 0; key < 97; ++key) {
        EXPECT_EQ(flat.contains(key), tree.contains(key));
        if (tree.contains(key)) {
            EXPECT_EQ(flat.at(key), tree.at(key));
        }
    }
    // Keys never exceed 96, so 1000 is always absent.
    EXPECT_THROW((void)flat.at(1000), std::out_of_range);
}

// A table handed over in wire order: sorted, and of repeated keys the last one stays,
// through both the short and the long sorting path.
TEST(CommonFlatMap, AssignSortsAndKeepsTheLastOfEqualKeys) {
    // 5 entries take the insertion-sort path, which covers sizes up to 32; 300 entries take the
    // stable-sort path.
    for (std::uint32_t n : {5u, 300u}) {
        Map::container_type entries;
        std::map<std::uint32_t, std::string> expected;
        for (std::uint32_t i = 0; i < n; ++i) {
            // For n = 5 the keys run 0, 1, 2, 0, 1, so the values "3" and "4" must replace "0" and
            // "1".
            const std::uint32_t key = (i * 37) % (n / 2 + 1);  // every key twice or more, out of order
            entries.emplace_back(key, std::to_string(i));
            expected.insert_or_assign(key, std::to_string(i));
        }
        Map flat;
        // assign replaces the whole content, so this entry must disappear.
        flat.insert_or_assign(9999, "gone");
        flat.assign(std::move(entries));
        EXPECT_TRUE(std::equal(flat.begin(), flat.end(), expected.begin(), expected.end(),
                               [](const auto& a, const auto& b) { return a.first == b.first && a.second == b.second; }))
            << n;
    }
}

TEST(CommonFlatMap, MergeLetsTheOtherSideWin) {
    Map self{{1, "a"}, {3, "c"}, {5, "e"}};
    // Key 3 takes "C" from the incoming map, and 0 and 6 are slotted in key order.
    self.merge(Map{{0, "z"}, {3, "C"}, {6, "F"}});
    EXPECT_EQ(self, (Map{{0, "z"}, {1, "a"}, {3, "C"}, {5, "e"}, {6, "F"}}));
    Map empty;
    // Merging into an empty map takes the other map's entries whole.
    empty.merge(std::move(self));
    EXPECT_EQ(empty.size(), 5u);
}

}  // namespace
}  // namespace vornacle_common
