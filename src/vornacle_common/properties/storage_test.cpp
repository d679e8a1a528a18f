/*
 * Tests the property store: which raw keys become typed updates, that unknown keys never reach the
 * tables, `apply`'s removal rules against `merge`'s plain copying, lookups through an accessor
 * holder, key order and printed form, and the arena the tables share. A randomized test drives a
 * store and a `std::map` mirror with the same inserts, erases, copies and moves, and compares them
 * after every step. The last tests check `ArenaVector` alone: where it places its entries, its
 * fall back to the heap, and range erase against `std::vector`.
 */
#include "vornacle_common/properties/storage.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "vornacle_common/properties/access.hpp"

namespace vornacle_common {
namespace {

using U = PropertyUpdate;

// Each pair sets a key the enumeration accepts beside one it rejects, and expects a typed kind
// only for the first.
TEST(CommonProperties, RawBuildersTypeOnlyValidKeys) {
    EXPECT_EQ(U::try_from_raw_int(25, 10), (U{U::Int{PropertyInt::Level, 10}}));
    EXPECT_EQ(U::try_from_raw_int(391, 10), (U{U::UnknownInt{391, 10}}));
    // Raw 0 is a valid bool key, so zero is not rejected as such; for int64 keys, by contrast, the
    // next test expects 0 to be dropped.
    EXPECT_EQ(U::try_from_raw_bool(0, true), (U{U::Bool{PropertyBool::Undef, true}}));
    EXPECT_EQ(U::try_from_raw_bool(131, true), (U{U::UnknownBool{131, true}}));
    EXPECT_EQ(U::try_from_raw_float(8018, 1.5), (U{U::Float{PropertyFloat::PcapRecordeOmegaZ, 1.5}}));
    EXPECT_EQ(U::try_from_raw_float(8019, 1.5), (U{U::UnknownFloat{8019, 1.5}}));
    EXPECT_EQ(U::try_from_raw_string(1, "Hala"), (U{U::String{PropertyString::Name, "Hala"}}));
    EXPECT_EQ(U::try_from_raw_string(53, "x"), (U{U::UnknownString{53, "x"}}));
    EXPECT_EQ(U::try_from_raw_did(1, 0x02000001), (U{U::DataId{PropertyDataId::Setup, 0x02000001}}));
    EXPECT_EQ(U::try_from_raw_did(62, 7), (U{U::UnknownDataId{62, 7}}));
    EXPECT_EQ(U::try_from_raw_iid(8008, Guid{5}), (U{U::InstanceId{PropertyInstanceId::PcapRecordedParentIid, Guid{5}}}));
    EXPECT_EQ(U::try_from_raw_iid(46, Guid{5}), (U{U::UnknownInstanceId{46, Guid{5}}}));
}

TEST(CommonProperties, UnknownKeysAreNeverStored) {
    WorldObjectProperties props;
    // Every key here is outside its enumeration, whether it arrives as an unknown update or
    // through an `apply_raw_*` entry point, so the store must stay equal to a default one.
    props.apply(U::try_from_raw_int(391, 10));
    props.apply(U{U::UnknownString{53, "x"}});
    props.apply(U{U::UnknownDataId{62, 7}});
    props.apply(U{U::UnknownInt64{9, 1}});
    props.apply_raw_int64(0, 1);
    props.apply_raw_bool(9011, true);
    props.apply_raw_float(8005, 2.0);
    props.apply_raw_iid(8001, Guid{3});
    EXPECT_EQ(props, WorldObjectProperties{});

    // Raw 1 is a valid int64 key, and the value does not fit 32 bits, so this also shows the
    // 64-bit value survives.
    props.apply_raw_int64(1, 1'000'000'000'000);
    EXPECT_EQ(*props.int64s.get(PropertyInt64::TotalExperience), 1'000'000'000'000);
    EXPECT_EQ(props.int64s.size(), 1u);
}

TEST(CommonProperties, EmptyTextAndZeroIdsRemoveButZeroNumbersAreStored) {
    WorldObjectProperties props;
    props.apply(U{U::String{PropertyString::Name, ""}});  // absent: nothing happens
    EXPECT_TRUE(props.strings.empty());
    props.apply(U{U::String{PropertyString::Name, "Hala"}});
    // Applying the same text twice replaces it, leaving one entry.
    props.apply(U{U::String{PropertyString::Name, "Hala"}});
    EXPECT_EQ(props.strings.size(), 1u);
    props.apply(U{U::String{PropertyString::Name, ""}});
    EXPECT_FALSE(props.strings.contains(PropertyString::Name));

    props.apply_raw_string(20, "Halas");
    // Key 20 is valid, so this unknown update re-enters as a typed `String` and the empty text
    // removes it.
    props.apply(U{U::UnknownString{20, ""}});  // a valid raw key obeys the same rules
    EXPECT_TRUE(props.strings.empty());

    props.apply(U{U::DataId{PropertyDataId::Setup, 0x02000001}});
    props.apply(U{U::DataId{PropertyDataId::Setup, 0}});
    EXPECT_FALSE(props.dids.contains(PropertyDataId::Setup));
    props.apply_raw_did(1, 0x02000001);
    // As with texts, a zero id under a valid raw key removes the entry stored above.
    props.apply(U{U::UnknownDataId{1, 0}});
    EXPECT_FALSE(props.dids.contains(PropertyDataId::Setup));

    props.apply_raw_iid(2, Guid{0x50000001});
    EXPECT_EQ(*props.iids.get(PropertyInstanceId::Container), Guid{0x50000001});
    props.apply(U{U::InstanceId{PropertyInstanceId::Container, Guid{0}}});
    EXPECT_TRUE(props.iids.empty());

    // Zero, false and 0.0 are ordinary values for these kinds, and each must be stored.
    props.apply(U{U::Int{PropertyInt::Level, 0}});
    props.apply(U{U::Bool{PropertyBool::Stuck, false}});
    props.apply(U{U::Float{PropertyFloat::DefaultScale, 0.0}});
    props.apply(U{U::Int64{PropertyInt64::AvailableLuminance, 0}});
    EXPECT_EQ(props.get_int_prop(PropertyInt::Level), 0);
    EXPECT_EQ(props.bools.get(PropertyBool::Stuck) != nullptr, true);
    EXPECT_EQ(props.floats.size(), 1u);
    EXPECT_EQ(props.int64s.size(), 1u);
}

TEST(CommonProperties, MergeReplacesAndKeepsWithoutRemovalRules) {
    WorldObjectProperties self;
    self.apply(U{U::Int{PropertyInt::Level, 3}});
    self.apply(U{U::Int{PropertyInt::Value, 100}});
    self.apply(U{U::String{PropertyString::Name, "Old"}});

    WorldObjectProperties other;
    other.apply(U{U::Int{PropertyInt::Level, 5}});
    other.apply(U{U::String{PropertyString::Name, "New"}});
    // Inserted directly, bypassing `apply`, so a zero id is really stored in `other`.
    other.dids.insert_or_assign(PropertyDataId::Setup, Guid{0});
    self.merge(other);
    EXPECT_EQ(self.get_int_prop(PropertyInt::Level), 5);
    EXPECT_EQ(self.get_int_prop(PropertyInt::Value), 100);
    EXPECT_EQ(*self.strings.get(PropertyString::Name), "New");
    EXPECT_TRUE(self.dids.contains(PropertyDataId::Setup));  // merged as it came
    EXPECT_EQ(self.get_data_prop(PropertyDataId::Setup), std::nullopt);

    WorldObjectProperties blank;
    // A direct insert stores an empty text; the merge must then overwrite "New" with it instead of
    // removing the key.
    blank.strings.insert_or_assign(PropertyString::Name, "");
    self.merge(blank);
    EXPECT_EQ(*self.strings.get(PropertyString::Name), "");
}

// Gives the accessor mixin a store through `property_store`; the test expects lookups on the
// holder to follow the store's own rules.
struct Holder : WorldObjectPropertyAccessors<Holder> {
    WorldObjectProperties properties;
    const WorldObjectProperties& property_store() const { return properties; }
};

TEST(CommonProperties, TypedLookupsThroughAnyHolder) {
    Holder h;
    h.properties.apply(U{U::Int{PropertyInt::Level, 0}});
    // Bypasses `apply`, so `Setup` is present with value zero and must still read as absent.
    h.properties.dids.insert_or_assign(PropertyDataId::Setup, Guid{0});
    // Raw 2 as a data id is `MotionTable`, as the last expectation shows.
    h.properties.apply_raw_did(2, 0x09000001);
    EXPECT_EQ(h.get_int_prop(PropertyInt::Level), 0);
    EXPECT_EQ(h.get_int_prop(PropertyInt::Value), std::nullopt);
    EXPECT_EQ(h.get_data_prop(PropertyDataId::Setup), std::nullopt);
    EXPECT_EQ(h.get_data_prop(PropertyDataId::SoundTable), std::nullopt);
    EXPECT_EQ(h.get_data_prop(PropertyDataId::MotionTable), 0x09000001u);
}

TEST(CommonProperties, MapsIterateInKeyOrderAndPrintByName) {
    WorldObjectProperties props;
    // Keys are applied out of order; iteration must still come back ascending: 1, 390, 9015.
    for (std::uint32_t raw : {9015u, 1u, 390u}) props.apply_raw_int(raw, 7);
    std::vector<std::uint32_t> order;
    for (const auto& [key, value] : props.ints) order.push_back(to_repr(key));
    EXPECT_EQ(order, (std::vector<std::uint32_t>{1, 390, 9015}));

    WorldObjectProperties small;
    small.apply_raw_int(25, 10);
    small.apply_raw_string(1, "Hala");
    small.apply_raw_iid(2, Guid{0x50000001});
    // Each table prints in declaration order, with keys by name and instance ids in hex.
    EXPECT_EQ(fmt::format("{}", small),
              "WorldObjectProperties { ints: PropertyMap({Level: 10}), floats: PropertyMap({}), "
              "strings: PropertyMap({Name: \"Hala\"}), dids: PropertyMap({}), "
              "iids: PropertyMap({Container: 0x50000001}), bools: PropertyMap({}), int64s: PropertyMap({}) }");
    EXPECT_EQ(fmt::format("{}", U::try_from_raw_int(25, 10)), "Int { key: Level, value: 10 }");
    // An unknown kind prints its raw number as the key.
    EXPECT_EQ(fmt::format("{}", U::try_from_raw_did(62, 7)), "UnknownDataId { key: 62, value: 7 }");
}

// The tables of one store share its arena; entries of one must never land on another's,
// whether a table grows in place, moves within the arena or spills to the heap, and
// whether the store is copied or moved (into a fresh store or over a used one).
struct Mirror {
    // Ordered `std::map`s serve as the reference: both they and the tables iterate in ascending
    // key order, so `std::equal` can compare them entry by entry.
    std::map<PropertyInt, std::int32_t> ints;
    std::map<PropertyString, std::string> strings;
    std::map<PropertyDataId, Guid> dids;
};

void expect_same(const WorldObjectProperties& props, const Mirror& mirror, int step) {
    const auto same = [](const auto& table, const auto& map) {
        return std::equal(table.begin(), table.end(), map.begin(), map.end(),
                          [](const auto& a, const auto& b) { return a.first == b.first && a.second == b.second; });
    };
    EXPECT_TRUE(same(props.ints, mirror.ints)) << "step " << step;
    EXPECT_TRUE(same(props.strings, mirror.strings)) << "step " << step;
    EXPECT_TRUE(same(props.dids, mirror.dids)) << "step " << step;
}

TEST(CommonProperties, TablesSharingOneArenaKeepTheirEntriesThroughCopiesAndMoves) {
    // The fixed seed makes every run take the same 3000 steps, so a failing step number can be
    // reproduced.
    std::mt19937 rng(11);
    WorldObjectProperties props;
    Mirror mirror;
    WorldObjectProperties used;  // assigned over again and again
    for (int step = 0; step < 3000; ++step) {
        // Raw keys 1 to 40 are drawn, and each case uses a key only if its enumeration accepts
        // that number; the others are skipped in both store and mirror.
        const auto raw = static_cast<std::uint32_t>(1 + rng() % 40);
        const auto value = static_cast<std::int32_t>(step);
        // Cases 0 and 1 both insert ints, giving them twice the weight. Case 5 is copy
        // construction and move construction; case 6 is copy assignment over a used store; the
        // default case is an occasional move round trip or a reset.
        switch (rng() % 8) {
        case 0:
        case 1:
            if (auto key = from_repr<PropertyInt>(raw)) {
                props.ints.insert_or_assign(*key, value);
                mirror.ints.insert_or_assign(*key, value);
            }
            break;
        case 2:
            if (auto key = from_repr<PropertyString>(raw)) {
                // Long texts live on the heap themselves; short ones inside the entry.
                std::string text = step % 3 == 0 ? std::string(40, 'a' + static_cast<char>(step % 26)) : "s";
                props.strings.insert_or_assign(*key, text);
                mirror.strings.insert_or_assign(*key, text);
            }
            break;
        case 3:
            if (auto key = from_repr<PropertyDataId>(raw)) {
                props.dids.insert_or_assign(*key, Guid{raw});
                mirror.dids.insert_or_assign(*key, Guid{raw});
            }
            break;
        case 4:
            if (auto key = from_repr<PropertyInt>(raw)) {
                props.ints.erase(*key);
                mirror.ints.erase(*key);
            }
            if (auto key = from_repr<PropertyString>(raw)) {
                props.strings.erase(*key);
                mirror.strings.erase(*key);
            }
            break;
        case 5: {
            WorldObjectProperties copy(props);
            expect_same(copy, mirror, step);
            WorldObjectProperties moved(std::move(copy));
            expect_same(moved, mirror, step);
            // `copy` was just moved from, so this checks that assigning into a moved-from store
            // works.
            copy = moved;  // a moved-from store takes a new value
            expect_same(copy, mirror, step);
            break;
        }
        case 6:
            // Assigning into `used` again and again exercises both paths of copy assignment: in
            // place when it fits, released and laid out afresh when it does not.
            used = props;
            expect_same(used, mirror, step);
            break;
        default:
            // About one default step in four moves a copy into `used` and then moves it back into
            // `props`, leaving `used` moved-from for later assignments.
            if (rng() % 4 == 0) {
                WorldObjectProperties taken(props);
                used = std::move(taken);
                expect_same(used, mirror, step);
                props = std::move(used);
            }
            if (rng() % 40 == 0) {  // start again small, so the arena is used from the start
                // Starting from an empty store puts entries back into the arena, so later steps
                // again cover growth from within it.
                props = WorldObjectProperties{};
                mirror = Mirror{};
            }
        }
        expect_same(props, mirror, step);
        // Stopping at the first failing step keeps one mismatch from repeating in every later
        // step.
        if (HasFailure()) return;
    }
}

// A vector finds its arena from its own address: only an arena lying behind it in the same
// object serves it; given one elsewhere it keeps its entries on the heap, and they stay right.
template <bool kArenaFirst>
struct Placed;
template <>
struct Placed<true> {
    TableArena arena;
    // The arena is declared first, so it lies behind the vector, where the vector looks for it.
    ArenaVector<std::pair<int, int>> table{&arena};
};
template <>
struct Placed<false> {
    // Here the arena comes after the vector, which by the rule above must then keep its entries on
    // the heap.
    ArenaVector<std::pair<int, int>> table{&arena};
    TableArena arena;
};

// The rule a store checks its layout with at compile time says what the vectors find.
static_assert(ArenaVector<int>::reaches(offsetof(Placed<true>, arena), offsetof(Placed<true>, table)));
// The same rule that `WorldObjectProperties` applies to its own layout at compile time says the
// two placements differ.
static_assert(!ArenaVector<int>::reaches(offsetof(Placed<false>, arena), offsetof(Placed<false>, table)));

template <class P>
bool entries_in_arena(const P& p) {
    // The entries are in the arena exactly when the vector's first element lies within the arena's
    // bytes.
    const auto* at = reinterpret_cast<const std::byte*>(p.table.begin());
    const auto* arena = reinterpret_cast<const std::byte*>(&p.arena);
    return at >= arena && at < arena + sizeof(TableArena);
}

TEST(CommonProperties, ArenaVectorsUseOnlyAnArenaBehindThem) {
    Placed<true> behind;
    Placed<false> ahead;
    for (int i = 0; i < 3; ++i) {
        behind.table.push_back({i, i * 10});
        ahead.table.push_back({i, i * 10});
    }
    // Three small pairs fit in the arena behind the vector; the vector placed ahead uses the heap,
    // yet both hold equal entries.
    EXPECT_TRUE(entries_in_arena(behind));
    EXPECT_FALSE(entries_in_arena(ahead));
    EXPECT_EQ(behind.table, ahead.table);

    // Past the arena's room the entries move to the heap, and come back once emptied.
    for (int i = 3; i < 64; ++i) behind.table.push_back({i, i * 10});
    EXPECT_FALSE(entries_in_arena(behind));
    EXPECT_EQ(behind.table.size(), 64u);
    EXPECT_EQ(behind.table.back(), (std::pair{63, 630}));
    // Releasing the vector and resetting the arena gives the room back, so the next entry lands in
    // the arena again.
    behind.table.release();
    behind.arena.reset();
    behind.table.push_back({1, 1});
    EXPECT_TRUE(entries_in_arena(behind));

    ArenaVector<std::pair<int, int>> loose;
    // Asking for more than `max_size` throws `std::length_error`, as `std::vector` does.
    EXPECT_THROW(loose.reserve(loose.max_size() + 1), std::length_error);
}

// As std::vector does; an empty range, wherever it lies, changes nothing.
TEST(CommonProperties, ArenaVectorErasesRangesAsAVectorDoes) {
    // The last text is 40 characters long, so erasing it or moving it covers a string held on the
    // heap as well as short ones.
    const std::vector<std::string> texts{"zero", "one", "two", std::string(40, '3')};
    // The ranges cover empty ones at the front, in the middle and at the end, a middle run, the
    // whole vector, and just the last element.
    for (const auto& [first, last] : {std::pair{1, 1}, {0, 0}, {4, 4}, {1, 3}, {0, 4}, {3, 4}}) {
        ArenaVector<std::string> table;
        for (const std::string& text : texts) table.push_back(text);
        std::vector<std::string> expected = texts;
        const auto at = table.erase(table.begin() + first, table.begin() + last);
        expected.erase(expected.begin() + first, expected.begin() + last);
        // The returned iterator must point at the position where the erased range began, as for
        // `std::vector`.
        EXPECT_EQ(at - table.begin(), first);
        EXPECT_EQ(std::vector<std::string>(table.begin(), table.end()), expected) << first << ".." << last;
    }
}

}  // namespace
}  // namespace vornacle_common
