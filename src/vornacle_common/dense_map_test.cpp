#include "vornacle_common/dense_map.hpp"

#include <algorithm>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>

#include "vornacle_common/testing/heap_refusal.hpp"

namespace vornacle_common {
namespace {

using vornacle_common::testing::HeapRefusal;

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

// A value whose making throws when asked to.
struct Fragile {
    explicit Fragile(bool fail) {
        if (fail) throw std::runtime_error("refused");
    }
};

// The two ways an insert fails after its key was found absent: the value cannot be made,
// or the entries cannot grow for it (the 9th entry outgrows 8). Either way the map is as
// it was, and the next key takes the place the failed one would have had.
TEST(CommonDenseMap, AFailedInsertLeavesTheMapAsItWas) {
    for (const bool throwing_value : {true, false}) {
        DenseMap<std::uint32_t, Fragile> map;
        for (std::uint32_t key = 0; key < 8; ++key) map.try_emplace(key, false);
        bool failed = false;
        try {
            if (throwing_value) {
                map.try_emplace(100, true);
            } else {
                HeapRefusal refusal;
                map.try_emplace(100, false);
            }
        } catch (const std::exception&) {
            failed = true;
        }
        ASSERT_TRUE(failed);
        EXPECT_EQ(map.size(), 8u);
        EXPECT_FALSE(map.contains(100));
        EXPECT_EQ(map.find(100), map.end());
        map.try_emplace(101, false);
        EXPECT_EQ(map.find(100), map.end());
        EXPECT_EQ(map.find(101)->first, 101u);
        EXPECT_EQ(map.size(), 9u);
    }
}

// Removing never fails: a table that cannot halve keeps its size and every other key.
TEST(CommonDenseMap, RemovalsSucceedWhenTheTableCannotShrink) {
    DenseMap<std::uint32_t, std::uint64_t> map;
    FlatHashMap<std::uint32_t, std::uint64_t> flat;
    for (std::uint32_t key = 0; key < 200; ++key) {
        map.try_emplace(key, key * 3);
        flat.try_emplace(key, key * 3);
    }
    {
        HeapRefusal refusal;
        for (std::uint32_t key = 0; key < 190; ++key) {
            ASSERT_EQ(map.erase(key), 1u) << key;
            ASSERT_EQ(flat.take(key), key * 3) << key;
        }
    }
    EXPECT_EQ(map.size(), 10u);
    EXPECT_EQ(flat.size(), 10u);
    for (std::uint32_t key = 0; key < 200; ++key) {
        EXPECT_EQ(map.contains(key), key >= 190) << key;
        EXPECT_EQ(flat.find(key) != nullptr, key >= 190) << key;
    }
    EXPECT_TRUE(flat.erase(195));  // with memory again, it halves as before
    EXPECT_EQ(flat.size(), 9u);
    EXPECT_EQ(*flat.find(196), 196u * 3);
}

TEST(CommonDenseMap, AMovedFromMapIsEmptyAndTakesNewKeys) {
    FlatHashMap<std::uint32_t, std::uint64_t> flat;
    DenseMap<std::uint32_t, std::uint64_t> map;
    for (std::uint32_t key = 0; key < 1000; ++key) {
        flat.try_emplace(key, key);
        map.try_emplace(key, key);
    }
    FlatHashMap<std::uint32_t, std::uint64_t> flat_taken(std::move(flat));
    FlatHashMap<std::uint32_t, std::uint64_t> flat_assigned;
    flat_assigned.try_emplace(1, 1);
    flat_assigned = std::move(flat_taken);
    DenseMap<std::uint32_t, std::uint64_t> map_taken(std::move(map));
    EXPECT_EQ(flat_assigned.size(), 1000u);
    EXPECT_EQ(map_taken.size(), 1000u);

    for (auto* moved_from : {&flat, &flat_taken}) {
        EXPECT_EQ(moved_from->size(), 0u);
        std::size_t visited = 0;
        moved_from->for_each([&](std::uint32_t, std::uint64_t) { ++visited; });
        EXPECT_EQ(visited, 0u);
        EXPECT_EQ(moved_from->find(5), nullptr);
        moved_from->try_emplace(5, 50);
        EXPECT_EQ(moved_from->size(), 1u);
        EXPECT_EQ(*moved_from->find(5), 50u);
    }
    EXPECT_TRUE(map.empty());
    EXPECT_FALSE(map.contains(5));
    map[5] = 50;
    EXPECT_EQ(map.size(), 1u);
    EXPECT_EQ(map.at(5), 50u);
}

}  // namespace
}  // namespace vornacle_common
