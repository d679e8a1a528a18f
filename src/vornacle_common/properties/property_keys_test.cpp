/*
 * Checks the seven property-key enumerations against the number ranges their tables list. For each
 * one, expect_valid_set feeds every raw number from 0 to 10000 through from_repr and compares the
 * answer with in_ranges, then checks round-trips and counts. Further tests pin the names at range
 * edges, the name of number 1 in each table, and ordering by number. Adding, removing or
 * renumbering a table row means updating the ranges and counts here.
 */
#include "vornacle_common/properties/property_keys.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace vornacle_common {
namespace {

using Ranges = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// Both ends of each pair are inclusive, so a single number is written as {n, n}; for example,
// {8007, 8007} accepts 8007 alone.
bool in_ranges(const Ranges& ranges, std::uint32_t raw) {
    for (auto [lo, hi] : ranges) {
        if (raw >= lo && raw <= hi) return true;
    }
    return false;
}

// Every raw number near the tables converts exactly when it lies in the listed ranges,
// and converts back to itself.
template <NumberedEnum Key>
void expect_valid_set(const Ranges& ranges, std::size_t size) {
    // Labels any failure with the name of the enumeration's first key, such as Undef for
    // PropertyBool, because all seven calls share this helper.
    SCOPED_TRACE(std::string(enum_name(enum_values<Key>()[0]).value()));
    EXPECT_EQ(enum_values<Key>().size(), size);
    std::size_t found = 0;
    // 10000 lies above the highest number in any table (9015), so the scan reaches every listed
    // key and every gap between blocks.
    for (std::uint32_t raw = 0; raw <= 10000; ++raw) {
        auto key = from_repr<Key>(raw);
        // A failing ASSERT ends only this helper call and reports the raw number. The test's next
        // expect_valid_set call still runs.
        ASSERT_EQ(key.has_value(), in_ranges(ranges, raw)) << raw;
        if (key) {
            EXPECT_EQ(to_repr(*key), raw);
            ++found;
        }
    }
    EXPECT_EQ(found, size);
    // The top of the 32-bit range lies outside the scan, so it is checked on its own.
    EXPECT_EQ(from_repr<Key>(0xFFFFFFFF), std::nullopt);
}

TEST(CommonPropertyKeys, ValidSetsAreExactlyTheListedRanges) {
    expect_valid_set<PropertyInt>({{1, 390}, {8007, 8007}, {8030, 8030}, {8041, 8043}, {9008, 9015}}, 403);
    expect_valid_set<PropertyInt64>({{1, 8}}, 8);
    expect_valid_set<PropertyBool>({{0, 130}, {9001, 9010}}, 141);
    expect_valid_set<PropertyFloat>({{0, 171}, {8004, 8004}, {8010, 8018}}, 182);
    expect_valid_set<PropertyString>({{1, 52}, {8006, 8006}, {8031, 8032}, {9001, 9007}}, 62);
    expect_valid_set<PropertyDataId>({{1, 61}, {8001, 8003}, {8005, 8005}, {8009, 8009}, {8019, 8030}, {8044, 8044}},
                                     79);
    expect_valid_set<PropertyInstanceId>({{1, 45}, {8000, 8000}, {8008, 8008}}, 47);
}

TEST(CommonPropertyKeys, BoundaryKeysKeepTheirNamesLetterForLetter) {
    EXPECT_EQ(from_repr<PropertyInt>(390), PropertyInt::Enlightenment);
    EXPECT_EQ(from_repr<PropertyInt>(22), PropertyInt::AvailableCharacter);
    EXPECT_EQ(to_string(PropertyInt::Unknown380), "Unknown380");
    EXPECT_EQ(to_repr(PropertyInt::Unknown385), 385u);
    // 8030 is listed in both PropertyInt and PropertyDataId, and each from_repr returns the key of
    // its own type.
    EXPECT_EQ(from_repr<PropertyInt>(8030), PropertyInt::PcapRecordedMaxVelocityEstimated);
    EXPECT_EQ(from_repr<PropertyDataId>(8030), PropertyDataId::PcapRecordedMaxVelocityEstimated);
    EXPECT_EQ(from_repr<PropertyBool>(0), PropertyBool::Undef);
    EXPECT_EQ(from_repr<PropertyBool>(105), PropertyBool::Unknown105);
    EXPECT_EQ(from_repr<PropertyBool>(9010), PropertyBool::FreeMasteryResetRenewed);
    EXPECT_EQ(from_repr<PropertyFloat>(0), PropertyFloat::Undef);
    EXPECT_EQ(from_repr<PropertyFloat>(8004), PropertyFloat::PcapRecordedWorkmanship);
    EXPECT_EQ(fmt::format("{}", *from_repr<PropertyFloat>(8018)), "PcapRecordeOmegaZ");
    EXPECT_EQ(to_string(PropertyFloat::PcapRecordeOmegaX), "PcapRecordeOmegaX");
    EXPECT_EQ(to_repr(PropertyFloat::PcapRecordedAccelerationZ), 8015u);
    EXPECT_EQ(from_repr<PropertyString>(8031), PropertyString::PcapRecordedServerName);
    EXPECT_EQ(from_repr<PropertyDataId>(8044), PropertyDataId::PcapPhysicsDidDataTemplatedFrom);
    EXPECT_EQ(from_repr<PropertyInstanceId>(8000), PropertyInstanceId::PcapRecordedObjectIid);
    EXPECT_EQ(from_repr<PropertyInstanceId>(8008), PropertyInstanceId::PcapRecordedParentIid);
    EXPECT_EQ(from_repr<PropertyInt64>(8), PropertyInt64::InteractionReqs);

    EXPECT_EQ(to_string(*from_repr<PropertyInt>(1)), "ItemType");
    EXPECT_EQ(to_string(*from_repr<PropertyInt64>(1)), "TotalExperience");
    EXPECT_EQ(to_string(*from_repr<PropertyBool>(1)), "Stuck");
    EXPECT_EQ(to_string(*from_repr<PropertyFloat>(1)), "HeartbeatInterval");
    EXPECT_EQ(to_string(*from_repr<PropertyString>(1)), "Name");
    EXPECT_EQ(to_string(*from_repr<PropertyDataId>(1)), "Setup");
    EXPECT_EQ(to_string(*from_repr<PropertyInstanceId>(1)), "Owner");
}

TEST(CommonPropertyKeys, KeysOrderByNumber) {
    // Comparison goes by number, not by name: by name Enlightenment would sort before ItemType,
    // but by number 1 < 390 < 8007.
    EXPECT_LT(PropertyInt::ItemType, PropertyInt::Enlightenment);
    EXPECT_LT(PropertyInt::Enlightenment, PropertyInt::PcapRecordedAutonomousMovement);
    const auto values = enum_values<PropertyInt>();
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
}

}  // namespace
}  // namespace vornacle_common
