/*
 * Checks the equipment mask table case by case, the single log line each resolution writes, and
 * resolve_slots against a world where the player already wears a sword, a shield and a shirt. Each
 * resolve_slots test builds its own Fixture and registers the item under test with chosen
 * ValidLocations. The expected results come from the widened clear mask, the first matching weapon
 * kind, and the rule that the wielded item itself never appears among the items to clear.
 */
#include "vornacle_core/client/commands/equip_slots.hpp"

#include <gtest/gtest.h>

#include "vornacle_common/testing/log_capture.hpp"
#include "vornacle_world/world_state.hpp"

namespace vornacle_core::client {
namespace {

using vornacle_common::EquipMask;
using vornacle_common::Guid;
using S = TargetSlot;

TEST(CoreEquipSlots, UnequipMaskBySlotAndItem) {
    struct Case {
        EquipMask item;
        std::optional<TargetSlot> slot;
        std::uint32_t expected;
    };
    // Traced through the code: MELEE_WEAPON in MainHand is not two_handed, so it gives kHand
    // alone. SHIELD with no slot adds kWeapon. MISSILE_WEAPON with no slot adds kShield.
    // MELEE_WEAPON aimed at an explicit SHIELD mask adds nothing. Clothes slots ignore the item
    // entirely.
    const Case cases[] = {
        {EquipMask::MELEE_WEAPON, S{S::MainHand{}}, 0x3500000},
        {EquipMask::TWO_HANDED, S{S::MainHand{}}, 0x3700000},
        {EquipMask::MELEE_WEAPON, S{S::OffHand{}}, 0x200000},
        {EquipMask::CASTER, S{S::OffHand{}}, 0x3700000},
        {EquipMask::SHIELD, std::nullopt, 0x3600000},
        {EquipMask::MISSILE_WEAPON, std::nullopt, 0x600000},
        {EquipMask::HEAD_WEAR, std::nullopt, 0x1},
        {EquipMask::MELEE_WEAPON, S{S::EquipMask{EquipMask::SHIELD}}, 0x200000},
        {EquipMask::SHIELD, S{S::EquipMask{EquipMask::HEAD_WEAR}}, 0x3400001},
        {EquipMask::MELEE_WEAPON, S{S::TopClothes{}}, 0x1A},
        {EquipMask::TWO_HANDED, S{S::BottomClothes{}}, 0xC0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(get_equip_unequip_mask(c.item, c.slot).bits(), c.expected)
            << fmt::format("{} in {}", c.item, vornacle_common::debug_string(c.slot));
    }
}

// Each call writes exactly one info record. An optional slot prints as Some(...) or None, and an
// empty item mask prints in hex.
TEST(CoreEquipSlots, ResolutionLogsOnceAndNamesSlotsByTheirDebugForm) {
    vornacle_common::testing::LogCapture capture("vornacle_core::client::commands");
    get_equip_unequip_mask(EquipMask::MELEE_WEAPON, S{S::MainHand{}});
    get_equip_unequip_mask(EquipMask::SHIELD, S{S::EquipMask{EquipMask::SHIELD}});
    get_equip_unequip_mask(EquipMask{}, std::nullopt);
    const auto records = capture.records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].text,
              "Resolving equip/unequip masks for item_mask=EquipMask(MELEE_WEAPON), target=Some(MainHand)");
    EXPECT_EQ(records[1].text,
              "Resolving equip/unequip masks for item_mask=EquipMask(SHIELD), "
              "target=Some(EquipMask(EquipMask(SHIELD)))");
    EXPECT_EQ(records[2].text, "Resolving equip/unequip masks for item_mask=EquipMask(0x0), target=None");
}

// The player starts with a melee sword, a shield, and a shirt covering chest and upper arms.
// item() adds a world entity whose ValidLocations property holds the given bits.
struct Fixture {
    static constexpr Guid kSword{0x80000010};
    static constexpr Guid kOldSword{0x80000011};
    static constexpr Guid kShield{0x80000012};
    static constexpr Guid kShirt{0x80000013};

    vornacle_world::WorldState world = vornacle_world::WorldState::synthetic();

    Fixture() {
        world.player.guid = Guid{0x50000001};
        world.player.equipped = {{kOldSword, EquipMask::MELEE_WEAPON},
                                 {kShield, EquipMask::SHIELD},
                                 {kShirt, EquipMask::CHEST_WEAR | EquipMask::UPPER_ARM_WEAR}};
    }
    void item(Guid guid, std::uint32_t valid_locations) {
        vornacle_world::Entity entity;
        entity.guid = guid;
        entity.properties.ints.insert_or_assign(vornacle_common::PropertyInt::ValidLocations,
                                                static_cast<std::int32_t>(valid_locations));
        world.add_entity(entity);
    }
};

TEST(CoreEquipSlots, MainHandMovesOnlyTheConflictingWeapon) {
    Fixture f;
    f.item(Fixture::kSword, EquipMask::MELEE_WEAPON);
    // The clear mask kHand overlaps only the old sword, so the shield and shirt stay. The wield
    // mask is the item's MELEE_WEAPON, the first weapon kind it matches.
    EXPECT_EQ(resolve_slots(f.world, S{S::MainHand{}}, Fixture::kSword),
              (SlotResolution{EquipMask::MELEE_WEAPON, S{S::MainHand{}}, {Fixture::kOldSword}}));
}

TEST(CoreEquipSlots, TwoHandedWeaponAlsoClearsTheShield) {
    Fixture f;
    f.item(Fixture::kSword, (EquipMask::TWO_HANDED | EquipMask::MELEE_WEAPON).bits());
    // TWO_HANDED makes two_handed true, so MainHand clears kHand | kShield and both the old sword
    // and the shield go. MELEE_WEAPON is checked first, so it is still the wield mask.
    EXPECT_EQ(resolve_slots(f.world, S{S::MainHand{}}, Fixture::kSword),
              (SlotResolution{EquipMask::MELEE_WEAPON, S{S::MainHand{}}, {Fixture::kOldSword, Fixture::kShield}}));
}

TEST(CoreEquipSlots, MainHandWieldMaskFallsBackThroughWeaponKinds) {
    Fixture f;
    // Nothing is equipped, so only wield_mask is compared. Each iteration re-adds kSword with new
    // locations.
    f.world.player.equipped.clear();
    const std::pair<EquipMask, EquipMask> cases[] = {
        {EquipMask::MISSILE_WEAPON | EquipMask::CASTER, EquipMask::MISSILE_WEAPON},
        {EquipMask::CASTER | EquipMask::TWO_HANDED, EquipMask::CASTER},
        {EquipMask::TWO_HANDED, EquipMask::TWO_HANDED},
        {EquipMask{}, EquipMask{}},
    };
    for (const auto& [valid, wield] : cases) {
        f.item(Fixture::kSword, valid.bits());
        EXPECT_EQ(resolve_slots(f.world, S{S::MainHand{}}, Fixture::kSword).wield_mask, wield) << fmt::format("{}", valid);
    }
}

TEST(CoreEquipSlots, WithoutASlotTheItemDecides) {
    Fixture f;
    // Unknown to the world: nothing to wield into, nothing moved.
    EXPECT_EQ(resolve_slots(f.world, std::nullopt, Guid{0x80000099}),
              (SlotResolution{EquipMask{}, S{S::EquipMask{EquipMask{}}}, {}}));
    // Bit 31 of the property is not a slot.
    f.item(Fixture::kSword, 0x80000000u | EquipMask::CHEST_WEAR);
    // CHEST_WEAR resolves to an explicit slot of itself and overlaps the shirt's chest bit, so the
    // shirt must be cleared.
    EXPECT_EQ(resolve_slots(f.world, std::nullopt, Fixture::kSword),
              (SlotResolution{EquipMask::CHEST_WEAR, S{S::EquipMask{EquipMask::CHEST_WEAR}}, {Fixture::kShirt}}));
}

TEST(CoreEquipSlots, TheItemItselfIsNeverMovedAway) {
    Fixture f;
    f.item(Fixture::kShirt, EquipMask::CHEST_WEAR);
    // The shirt is already equipped inside kTop, but it is the item being wielded, so it is not
    // listed for clearing.
    const auto resolution = resolve_slots(f.world, S{S::TopClothes{}}, Fixture::kShirt);
    EXPECT_EQ(resolution.wield_mask, equip_masks::kTop);
    EXPECT_TRUE(resolution.to_clear.empty());
}

}  // namespace
}  // namespace vornacle_core::client
