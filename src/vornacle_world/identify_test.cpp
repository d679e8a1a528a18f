/*
 * Runs the same identification cases against Entity and CoreVendorItem through a typed test suite.
 * response() builds a successful response with chosen flag bits and fixed section values.
 * identified_before() gives a target that already holds a Level, a spell book, an armor profile
 * and a resist colour. fields() reaches the identification fields wherever each target type keeps
 * them, so the test bodies stay identical for both types.
 */
#include "vornacle_world/identify.hpp"

#include <gtest/gtest.h>

namespace vornacle_world::identify {
namespace {

using vornacle_common::PropertyInt;
using vornacle_common::PropertyUpdate;
using vornacle_protocol::IdentifyObjectResponseEventData;
using vornacle_protocol::IdentifyResponseFlags;

// Fills the spell book, weapon profile, armor pair and armor levels, but leaves armor profile and
// resist colour empty, so flagging those clears them.
IdentifyObjectResponseEventData response(std::uint32_t flags) {
    IdentifyObjectResponseEventData r;
    r.flags = IdentifyResponseFlags::from_bits(flags);
    r.success = true;
    // Value 500 comes in through properties, to show the merge adds keys without dropping Level.
    r.properties.apply({PropertyUpdate::Int{PropertyInt::Value, 500}});
    r.spell_book = {10, 20};
    r.weapon_profile = vornacle_protocol::WeaponProfile{};
    r.armor_highlight = 1;
    r.armor_color = 2;
    r.armor_levels = vornacle_protocol::ArmorLevels{};
    return r;
}

// Where each target keeps its identification fields.
EntityDetails& fields(Entity& entity) { return *entity.details; }
CoreVendorItem& fields(CoreVendorItem& item) { return item; }

// Builds a fresh target on each call, so the failure test can compare against an untouched copy.
template <class Target>
Target identified_before() {
    Target t;
    t.properties.apply({PropertyUpdate::Int{PropertyInt::Level, 30}});
    fields(t).spell_book = {99};
    fields(t).armor_profile = vornacle_protocol::ArmorProfile{};
    fields(t).resist_color = 5;
    return t;
}

template <class Target>
class WorldIdentify : public ::testing::Test {};
using Targets = ::testing::Types<Entity, CoreVendorItem>;
// Each TYPED_TEST below runs once for Entity and once for CoreVendorItem.
TYPED_TEST_SUITE(WorldIdentify, Targets);

TYPED_TEST(WorldIdentify, MergesPropertiesAndReplacesOnlyTheFlaggedSections) {
    TypeParam target = identified_before<TypeParam>();
    ASSERT_TRUE(apply_identify_response(target, response(0x10)));
    EXPECT_EQ(fields(target).spell_book, (std::vector<std::uint32_t>{10, 20}));
    EXPECT_TRUE(fields(target).armor_profile.has_value());  // flag 0x80 not set: kept
    // The response carries a weapon profile, but flags 0x10 alone do not name it, so the target's
    // copy stays empty.
    EXPECT_FALSE(fields(target).weapon_profile.has_value());
    // Level, which the response does not carry, survives the merge beside the new Value.
    EXPECT_EQ(target.properties.get_int_prop(PropertyInt::Level), 30);
    EXPECT_EQ(target.properties.get_int_prop(PropertyInt::Value), 500);

    // Flagged but absent sections are cleared; each pair goes with its own flag.
    ASSERT_TRUE(apply_identify_response(target, response(0x20 | 0x80 | 0x200 | 0x400 | 0x4000)));
    EXPECT_TRUE(fields(target).weapon_profile.has_value());
    EXPECT_FALSE(fields(target).armor_profile.has_value());
    EXPECT_EQ(fields(target).armor_highlight, 1);
    EXPECT_EQ(fields(target).armor_color, 2);
    // The resist colour was 5 before; its flag is set now but the response has none, so it becomes
    // nullopt.
    EXPECT_EQ(fields(target).resist_color, std::nullopt);
    EXPECT_TRUE(fields(target).armor_levels.has_value());
}

TYPED_TEST(WorldIdentify, AFailedIdentificationChangesNothing) {
    TypeParam target = identified_before<TypeParam>();
    // 0xFFFF sets many flags at once, so success would alter nearly every field; the failure path
    // must still change nothing.
    auto r = response(0xFFFF);
    r.success = false;
    EXPECT_FALSE(apply_identify_response(target, r));
    // Comparing the target with a newly built original checks every field and property at once.
    EXPECT_EQ(target, identified_before<TypeParam>());
}

}  // namespace
}  // namespace vornacle_world::identify
