/*
 * Checks that each hydrate function writes description fields into the property store under the
 * right keys and leaves other keys alone. Set description flags become true bools while clear ones
 * keep what was stored. Weenie fields are converted on the way in: the unsigned value word is read
 * as signed, and workmanship is truncated and saturated into an int. Physics-state hydration
 * rewrites every flag's bool on each call. In the full description, physics fields override weenie
 * fields that share a key. Each test starts from a fresh store, calls one function and compares
 * the result, sometimes as whole maps through entries().
 */
#include "vornacle_world/hydration.hpp"

#include <cmath>
#include <limits>
#include <map>

#include <gtest/gtest.h>

namespace vornacle_world {
namespace {

using namespace vornacle_common;
using vornacle_protocol::ObjectDescriptionData;
using vornacle_protocol::PublicWeenieDescription;

// A store's map as a plain ordered map, to compare whole contents.
template <class Map>
auto entries(const Map& map) {
    // std::map orders by key, so two stores with the same entries compare equal whatever order the
    // store's own map iterates in, and a failure prints the full contents.
    return std::map<typename Map::key_type, typename Map::mapped_type>(map.begin(), map.end());
}

// Flags only ever add true values: a pre-stored Attackable with its flag clear must survive as
// true rather than be turned to false.
TEST(WorldHydration, DescriptionFlagsSetTrueAndNeverClear) {
    WorldObjectProperties props;
    props.bools.insert_or_assign(PropertyBool::Attackable, true);
    PublicWeenieDescription desc;
    // Sets every bit but ATTACKABLE, including bits that no property is mapped to; those must be
    // ignored rather than create keys.
    desc.obj_desc_flags = ObjectDescriptionFlag::from_bits(0xFFFFFFFF & ~ObjectDescriptionFlag::ATTACKABLE);
    hydrate_from_pwd(props, desc);

    for (auto key : {PropertyBool::Stuck, PropertyBool::Attackable, PropertyBool::PkKiller, PropertyBool::HiddenAdmin,
                     PropertyBool::UiHidden, PropertyBool::VendorService, PropertyBool::IsAdmin,
                     PropertyBool::RequiresBackpackSlot, PropertyBool::Retained, PropertyBool::WieldOnUse,
                     PropertyBool::Inscribable}) {
        // ASSERT stops the loop before the dereference on the next line when the key is missing.
        ASSERT_NE(props.bools.get(key), nullptr) << to_string(key);
        EXPECT_TRUE(*props.bools.get(key)) << to_string(key);
    }
    // Only the eleven mapped flags reach the store, however many bits are set.
    EXPECT_EQ(props.bools.size(), 11u);
    // Flag hydration writes only bools, so even with every bit set the int map stays empty.
    EXPECT_TRUE(props.ints.empty());
}

// Sets every optional weenie field at once and compares whole maps, so a field written under the
// wrong key or into the wrong map fails as an extra or missing entry.
TEST(WorldHydration, WeenieFieldsLandUnderTheirKeys) {
    PublicWeenieDescription desc;
    desc.name = "Pack";
    desc.plural_name = "Packs";
    desc.items_capacity = 24;
    desc.value = 0xFFFFFFFF;  // stored as the signed value of the wire word
    desc.use_radius = 0.5f;
    desc.monarch = Guid{0x50000001};
    desc.container_id = Guid{0x50000002};
    desc.wielder_id = Guid{0x50000003};
    desc.burden = 120;
    desc.spell = 0x0E00;
    desc.workmanship = 7.9f;
    desc.pscript = 0x33000001;
    desc.icon_underlay = 0x06001234;
    desc.cooldown = 5;
    desc.cooldown_duration = 12.25;
    desc.pet_owner = Guid{0x50000004};
    WorldObjectProperties props;
    hydrate_from_pwd(props, desc);

    EXPECT_EQ(*props.strings.get(PropertyString::Name), "Pack");
    EXPECT_EQ(*props.strings.get(PropertyString::PluralName), "Packs");
    // Value 0xFFFFFFFF reinterpreted as int32 gives -1, and workmanship 7.9f truncates to 7, both
    // landing beside the plain ints.
    EXPECT_EQ(entries(props.ints), (std::map<PropertyInt, std::int32_t>{{PropertyInt::ItemsCapacity, 24},
                                                                      {PropertyInt::Value, -1},
                                                                      {PropertyInt::EncumbranceVal, 120},
                                                                      {PropertyInt::ItemWorkmanship, 7},
                                                                      {PropertyInt::SharedCooldown, 5}}));
    EXPECT_EQ(entries(props.floats), (std::map<PropertyFloat, double>{{PropertyFloat::UseRadius, 0.5},
                                                                   {PropertyFloat::CooldownDuration, 12.25}}));
    EXPECT_EQ(entries(props.iids), (std::map<PropertyInstanceId, Guid>{{PropertyInstanceId::Container, Guid{0x50000002}},
                                                                    {PropertyInstanceId::Wielder, Guid{0x50000003}},
                                                                    {PropertyInstanceId::Monarch, Guid{0x50000001}},
                                                                    {PropertyInstanceId::PetOwner, Guid{0x50000004}}}));
    // Data ids are kept as Guid-wrapped values, so spell 0x0E00 compares as Guid{0x0E00}.
    EXPECT_EQ(entries(props.dids), (std::map<PropertyDataId, Guid>{{PropertyDataId::Spell, Guid{0x0E00}},
                                                                {PropertyDataId::PhysicsScript, Guid{0x33000001}},
                                                                {PropertyDataId::IconUnderlay, Guid{0x06001234}}}));
    // With the flags left at their default, no bool is written.
    EXPECT_TRUE(props.bools.empty());
}

// Each case runs in its own store, so a saturated value cannot leak into the next case.
TEST(WorldHydration, WorkmanshipTruncatesAndSaturates) {
    struct Case {
        float workmanship;
        std::int32_t stored;
    };
    constexpr float inf = std::numeric_limits<float>::infinity();
    // Truncation goes toward zero (7.9 to 7, -7.9 to -7), NaN becomes 0, 3e9 exceeds INT32_MAX
    // (2147483647) and is clamped, and -inf clamps to INT32_MIN.
    for (auto [in, out] : {Case{7.9f, 7}, Case{-7.9f, -7}, Case{std::nanf(""), 0}, Case{3e9f, INT32_MAX},
                           Case{-inf, INT32_MIN}}) {
        PublicWeenieDescription desc;
        desc.workmanship = in;
        WorldObjectProperties props;
        hydrate_from_pwd(props, desc);
        // Streaming the input names the failing case in the test output.
        EXPECT_EQ(props.get_int_prop(PropertyInt::ItemWorkmanship), out) << in;
    }
}

// Three calls on one store show that each call overwrites the previous call's flags instead of
// only adding to them.
TEST(WorldHydration, PhysicsStateWritesEveryFlag) {
    WorldObjectProperties props;
    hydrate_from_physics_state(props, PhysicsState::ETHEREAL | PhysicsState::HIDDEN);
    EXPECT_TRUE(*props.bools.get(PropertyBool::Ethereal));
    EXPECT_TRUE(*props.bools.get(PropertyBool::Visibility));

    hydrate_from_physics_state(props, PhysicsState::CLOAKED | PhysicsState::GRAVITY);
    // The second call writes the same twelve bool keys as the first, so the count stays at twelve
    // rather than growing.
    EXPECT_EQ(props.bools.size(), 12u);
    // Ethereal and Visibility, set true by the first call, are now false; GravityStatus is the
    // only true bool because cloaking is recorded as an int, not a bool.
    for (auto [key, value] : props.bools) EXPECT_EQ(value, key == PropertyBool::GravityStatus) << to_string(key);
    EXPECT_EQ(props.get_int_prop(PropertyInt::CloakStatus), 1);
    // The state word is stored as its int value, so CLOAKED | GRAVITY appears here as 0x100400.
    EXPECT_EQ(props.get_int_prop(PropertyInt::PhysicsState), 0x100400);

    // The high bit alone sets none of the mapped flags, so cloak status drops to 0 and the word
    // reads as INT32_MIN once taken as signed.
    hydrate_from_physics_state(props, PhysicsState::from_bits(0x80000000));
    EXPECT_EQ(props.get_int_prop(PropertyInt::CloakStatus), 0);
    EXPECT_EQ(props.get_int_prop(PropertyInt::PhysicsState), INT32_MIN);
}

// The weenie part and the physics part both name Wielder and PhysicsScript; hydrate_from_odd
// writes the physics part last, so its values must win.
TEST(WorldHydration, PhysicsDescriptionWinsOverWeenieFields) {
    ObjectDescriptionData desc;
    desc.public_weenie_desc.wielder_id = Guid{0x50000003};
    desc.public_weenie_desc.pscript = 0x33000001;
    desc.public_weenie_desc.stack_size = 4;
    desc.physics_state = PhysicsState::ETHEREAL;
    desc.parent_id = Guid{0x50000009};
    desc.default_script_id = 0x33000002;
    desc.csetup_id = 0x02000001;
    desc.parent_loc = 2;
    desc.obj_scale = 1.5f;
    desc.translucency = 0.25f;
    WorldObjectProperties props;
    props.ints.insert_or_assign(PropertyInt::Level, 9);  // untouched: nothing is ever removed
    hydrate_from_odd(props, desc);

    // Wielder holds the physics description's parent id 0x50000009, not the weenie wielder
    // 0x50000003.
    EXPECT_EQ(*props.iids.get(PropertyInstanceId::Wielder), Guid{0x50000009});
    EXPECT_EQ(*props.dids.get(PropertyDataId::PhysicsScript), Guid{0x33000002});
    EXPECT_EQ(*props.dids.get(PropertyDataId::Setup), Guid{0x02000001});
    // A weenie field that has no physics counterpart, such as the stack size, still arrives.
    EXPECT_EQ(props.get_int_prop(PropertyInt::StackSize), 4);
    EXPECT_EQ(props.get_int_prop(PropertyInt::ParentLocation), 2);
    EXPECT_EQ(props.get_int_prop(PropertyInt::Level), 9);
    EXPECT_EQ(*props.floats.get(PropertyFloat::DefaultScale), 1.5);
    EXPECT_EQ(*props.floats.get(PropertyFloat::Translucency), 0.25);
    EXPECT_TRUE(*props.bools.get(PropertyBool::Ethereal));
    // An optional physics field left unset writes nothing rather than an empty key.
    EXPECT_EQ(props.dids.get(PropertyDataId::MotionTable), nullptr);
}

}  // namespace
}  // namespace vornacle_world
