/*
 * Turns a target slot and an item's valid locations into equipment masks. get_equip_unequip_mask
 * widens the request into every slot the wield blocks. resolve_slots reads the item's
 * ValidLocations from the world and picks the narrower mask the wield action asks for. It then
 * lists the other equipped items whose masks overlap the blocked slots. describe_to gives the
 * debug names used in the log line.
 */
#include "vornacle_core/client/commands/equip_slots.hpp"

#include "vornacle_common/log.hpp"
#include "vornacle_core/client/logs.hpp"
#include "vornacle_common/overloaded.hpp"
#include "vornacle_world/world_state.hpp"

namespace vornacle_core::client {

namespace {


using vornacle_common::EquipMask;
using namespace equip_masks;

}  // namespace

// The EquipMask alternative wraps the mask's own formatted form, so a shield slot prints as
// EquipMask(EquipMask(SHIELD)).
void describe_to(vornacle_common::DebugWriter& d, const TargetSlot& slot) {
    std::visit(vornacle_common::overloaded{
                   [&](const TargetSlot::EquipMask& s) { d.raw(fmt::format("EquipMask({})", s.mask)); },
                   [&](const TargetSlot::MainHand&) { d.raw("MainHand"); },
                   [&](const TargetSlot::OffHand&) { d.raw("OffHand"); },
                   [&](const TargetSlot::TopClothes&) { d.raw("TopClothes"); },
                   [&](const TargetSlot::BottomClothes&) { d.raw("BottomClothes"); },
               },
               slot.value);
}

EquipMask get_equip_unequip_mask(EquipMask item_mask, const std::optional<TargetSlot>& slot) {
    commands_log.info("Resolving equip/unequip masks for item_mask={}, target={}", item_mask,
             vornacle_common::debug_string(slot));
    // Set for any kWeapon bit, so a missile or caster item counts here as well as a TWO_HANDED
    // one.
    const bool two_handed = item_mask.intersects(kWeapon);
    // Widens an explicit mask by the slots the item also blocks: kWeapon items take the shield
    // slot, and shield items take the kWeapon slots. For example, a SHIELD item aimed at HEAD_WEAR
    // clears HEAD_WEAR | kWeapon.
    const auto explicit_mask = [&](EquipMask v) {
        if (two_handed) v |= kShield;
        if (item_mask.intersects(kShield)) v |= kWeapon;
        return v;
    };
    if (!slot) return explicit_mask(item_mask);
    // Named slots ignore the item's locations except through two_handed. MELEE_WEAPON in MainHand
    // gives kHand alone. CASTER in OffHand gives kShield | kHand, the same as TWO_HANDED in
    // MainHand. The clothes slots always return their fixed masks.
    return std::visit(vornacle_common::overloaded{
                          [&](const TargetSlot::EquipMask& s) { return explicit_mask(s.mask); },
                          [&](const TargetSlot::MainHand&) { return two_handed ? kHand | kShield : kHand; },
                          [&](const TargetSlot::OffHand&) { return two_handed ? kShield | kHand : kShield; },
                          [&](const TargetSlot::TopClothes&) { return kTop; },
                          [&](const TargetSlot::BottomClothes&) { return kBottom; },
                      },
                      slot->value);
}

SlotResolution resolve_slots(const vornacle_world::WorldState& world, const std::optional<TargetSlot>& slot,
                             vornacle_common::Guid item) {
    // Stays empty when the world has no such entity or the entity has no ValidLocations.
    EquipMask item_mask;
    if (const vornacle_world::Entity* entity = world.entities.get(item)) {
        if (const std::int32_t* valid = entity->properties.ints.get(vornacle_common::PropertyInt::ValidLocations)) {
            item_mask = EquipMask::from({static_cast<std::uint32_t>(*valid)});
        }
    }
    // With no slot, the item's own mask becomes an explicit slot. The clear mask below then equals
    // what get_equip_unequip_mask gives for no slot, and the caller always gets back a concrete
    // slot.
    const TargetSlot resolved = slot ? *slot : TargetSlot{TargetSlot::EquipMask{item_mask}};

    // The main hand takes the item's own kind of weapon, the first it can be.
    const auto main_hand_mask = [&] {
        // Checked in order, and the first kind wholly inside the mask wins: MISSILE_WEAPON |
        // CASTER yields MISSILE_WEAPON. A bare TWO_HANDED matches no kind, so the whole mask is
        // used.
        for (EquipMask kind : {EquipMask(EquipMask::MELEE_WEAPON), EquipMask(EquipMask::MISSILE_WEAPON),
                               EquipMask(EquipMask::CASTER)}) {
            if (item_mask.contains(kind)) return kind;
        }
        return item_mask;
    };
    const EquipMask wield_mask = std::visit(vornacle_common::overloaded{
                                                [&](const TargetSlot::EquipMask& s) { return s.mask; },
                                                [&](const TargetSlot::MainHand&) { return main_hand_mask(); },
                                                [&](const TargetSlot::OffHand&) { return kShield; },
                                                [&](const TargetSlot::TopClothes&) { return kTop; },
                                                [&](const TargetSlot::BottomClothes&) { return kBottom; },
                                            },
                                            resolved.value);
    // Built from the resolved slot and can be wider than the wield mask. A TWO_HANDED |
    // MELEE_WEAPON item in MainHand wields as MELEE_WEAPON but clears kHand | kShield.
    const EquipMask clear_mask = get_equip_unequip_mask(item_mask, resolved);

    std::vector<vornacle_common::Guid> to_clear;
    for (const auto& [guid, mask] : world.player.equipped) {
        // The item being wielded is skipped even when it already sits in a conflicting slot. Items
        // are listed in the equipped map's order.
        if (guid != item && mask.intersects(clear_mask)) to_clear.push_back(guid);
    }
    return {wield_mask, resolved, std::move(to_clear)};
}

}  // namespace vornacle_core::client
