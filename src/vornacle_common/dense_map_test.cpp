#include "vornacle_common/dense_map.hpp"

#include <algorithm>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>

namespace vornacle_common {
namespace {

// Three hash values for all keys: long clusters that overlap and wrap round the table's end,
// where backward-shift deletion has the most to get wrong.
struct CollidingHash {
    std::size_t operator()(std::uint32_t key) const { return key % 3; }
};

// Inserts and erases keys in runs (as guids come) and at random, growing the maps through
// several doublings and sweeping them back to empty, and checks them against a reference map
// after every step.
template <class Hash>
void check_against_reference(std::uint32_t seed) {
    DenseMap<std::uint32_t, std::uint64_t, Hash> map;
    FlatHashMap<std::uint32_t, std::uint64_t, Hash> flat;
    std::unordered_map<std::uint32_t, std::uint64_t> reference;
    std::mt19937 random(seed);
    const auto check = [&](int step) {
        ASSERT_EQ(map.size(), reference.size()) << step;
        ASSERT_EQ(flat.size(), reference.size()) << step;
        for (const auto& [key, value] : reference) {
            ASSERT_TRUE(map.contains(key)) << step << " key " << key;
            ASSERT_EQ(map.at(key), value) << step << " key " << key;
            ASSERT_TRUE(flat.find(key)) << step << " key " << key;
            ASSERT_EQ(*flat.find(key), value) << step << " key " << key;
        }
        std::size_t visited = 0;
        flat.for_each([&](std::uint32_t key, std::uint64_t value) {
            EXPECT_EQ(reference.at(key), value) << step << " key " << key;
            ++visited;
        });
        ASSERT_EQ(visited, reference.size()) << step;
        std::size_t walked = 0;
        for (const auto& [key, value] : map) {
            ASSERT_EQ(reference.at(key), value) << step << " key " << key;
            ++walked;
        }
        ASSERT_EQ(walked, reference.size()) << step;
    };

    map.prefetch(0x80000000u);  // no table yet
    flat.prefetch(0x80000000u);
    int step = 0;
    for (int round = 0; round < 3; ++round) {
        for (std::uint32_t key = 0; key < 600; ++key, ++step) {  // a run
            const std::uint64_t value = random();
            EXPECT_TRUE(map.try_emplace(0x80000000u + key, value).second);
            EXPECT_TRUE(flat.try_emplace(0x80000000u + key, value).second);
            reference[0x80000000u + key] = value;
            if (key % 97 == 0) check(step);
        }
        for (int i = 0; i < 2000; ++i, ++step) {  // scattered changes
            const std::uint32_t key = 0x80000000u + random() % 900;
            switch (random() % 3) {
                case 0:
                    EXPECT_EQ(flat.erase(key), reference.contains(key)) << step;
                    EXPECT_EQ(map.erase(key), reference.erase(key)) << step;
                    break;
                case 1:
                    map[key] = reference[key] = random();
                    *flat.try_emplace(key, 0).first = reference[key];
                    break;
                default:
                    map.prefetch(key);  // a hint: present or not, it reads in bounds and changes nothing
                    flat.prefetch(key);
                    EXPECT_EQ(map.find(key) == map.end(), !reference.contains(key)) << step;
                    EXPECT_EQ(flat.find(key) == nullptr, !reference.contains(key)) << step;
                    break;
            }
            if (i % 101 == 0) check(step);
        }
        while (!reference.empty()) {  // swept, partly through iterators
            const std::uint32_t key = reference.begin()->first;
            if (step % 2 == 0) {
                map.erase(map.find(key));
            } else {
                EXPECT_EQ(map.erase(key), 1u);
            }
            EXPECT_TRUE(flat.erase(key));
            reference.erase(key);
            if (++step % 53 == 0) check(step);
        }
        map.prefetch(0x80000000u);  // swept: an absent key
        flat.prefetch(0x80000000u);
        check(step);
        EXPECT_EQ(map.erase(0x80000000u), 0u);
        EXPECT_FALSE(flat.erase(0x80000000u));
    }
}

TEST(CommonDenseMap, BothMapsAgreeWithAReferenceMapThroughGrowthAndSweeps) {
    check_against_reference<std::hash<std::uint32_t>>(1);
    check_against_reference<CollidingHash>(2);
}

TEST(CommonDenseMap, ComparesByContentAndReportsMissingKeys) {
    DenseMap<std::uint32_t, int> a;
    DenseMap<std::uint32_t, int> b;
    for (std::uint32_t key : {1u, 2u, 3u}) a[key] = static_cast<int>(key);
    for (std::uint32_t key : {3u, 1u, 2u}) b.emplace(key, static_cast<int>(key));  // another order
    EXPECT_EQ(a, b);
    b.insert_or_assign(2, 20);
    EXPECT_FALSE(a == b);
    EXPECT_EQ(b.at(2), 20);
    b.erase(2);
    EXPECT_FALSE(a == b);
    EXPECT_THROW(b.at(2), std::out_of_range);
    EXPECT_FALSE(b.try_emplace(1, 5).second);  // a present key keeps its value
    EXPECT_EQ(b.at(1), 1);
}

}  // namespace
}  // namespace vornacle_common
