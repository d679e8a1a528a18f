// Equip slots for the wield commands: the slot a front end aims at, the equipment slots
// that wielding an item there occupies, and which equipped items must make way first.
#pragma once

#include <optional>
#include <variant>
#include <vector>

#include "vornacle_common/describe.hpp"
#include "vornacle_common/guid.hpp"
#include "vornacle_common/properties/inventory.hpp"

namespace vornacle_world {
class WorldState;
}  // namespace vornacle_world

namespace vornacle_core::client {

struct TargetSlot {
    // An explicit set of equipment slots.
    struct EquipMask {
        vornacle_common::EquipMask mask;
        friend bool operator==(const EquipMask&, const EquipMask&) = default;
    };
    struct MainHand {
        friend bool operator==(const MainHand&, const MainHand&) = default;
    };
    struct OffHand {
        friend bool operator==(const OffHand&, const OffHand&) = default;
    };
    struct TopClothes {
        friend bool operator==(const TopClothes&, const TopClothes&) = default;
    };
    struct BottomClothes {
        friend bool operator==(const BottomClothes&, const BottomClothes&) = default;
    };

    std::variant<EquipMask, MainHand, OffHand, TopClothes, BottomClothes> value;

    friend bool operator==(const TargetSlot&, const TargetSlot&) = default;
};

// "MainHand", "EquipMask(EquipMask(MELEE_WEAPON))".
void describe_to(vornacle_common::DebugWriter& d, const TargetSlot& slot);

namespace equip_masks {
using vornacle_common::EquipMask;
// Weapons that take a second hand's worth of room.
inline constexpr EquipMask kWeapon = EquipMask::MISSILE_WEAPON | EquipMask::CASTER | EquipMask::TWO_HANDED;
inline constexpr EquipMask kHand = kWeapon | EquipMask::MELEE_WEAPON;
inline constexpr EquipMask kShield = EquipMask::SHIELD;
inline constexpr EquipMask kTop = EquipMask::CHEST_WEAR | EquipMask::UPPER_ARM_WEAR | EquipMask::LOWER_ARM_WEAR;
inline constexpr EquipMask kBottom = EquipMask::UPPER_LEG_WEAR | EquipMask::LOWER_LEG_WEAR;
}  // namespace equip_masks

// The equipment slots that wielding an item whose valid locations are `item_mask` in
// `slot` occupies (no slot: where the item itself goes). Logs the request at Info.
vornacle_common::EquipMask get_equip_unequip_mask(vornacle_common::EquipMask item_mask,
                                                  const std::optional<TargetSlot>& slot);

struct SlotResolution {
    vornacle_common::EquipMask wield_mask;  // what the wield action asks for
    TargetSlot slot;                        // the given slot, or the item's own locations
    std::vector<vornacle_common::Guid> to_clear;  // equipped items to move into the pack first
    friend bool operator==(const SlotResolution&, const SlotResolution&) = default;
};

// Resolves a wield of `item` into `slot` against the world: the item's valid locations
// (none when the world does not know it), the wield mask, and every other equipped item
// that shares a slot with what the wield occupies, in the equipped map's order.
SlotResolution resolve_slots(const vornacle_world::WorldState& world, const std::optional<TargetSlot>& slot,
                             vornacle_common::Guid item);

}  // namespace vornacle_core::client
