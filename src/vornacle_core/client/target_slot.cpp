/*
 * Writes a TargetSlot to a DebugWriter by visiting its variant. Each of the four plain slots
 * prints only its name, and an explicit mask prints as "EquipMask(", then the mask through the
 * writer's value formatting, then ")".
 */
#include "vornacle_core/client/target_slot.hpp"

#include "vornacle_common/overloaded.hpp"

namespace vornacle_core::client {

void describe_to(vornacle_common::DebugWriter& d, const TargetSlot& slot) {
    // The overload set has no generic fallback, so adding a slot kind to the variant without a
    // case here fails to compile.
    std::visit(vornacle_common::overloaded{
                   [&](const TargetSlot::EquipMask& v) {
                       d.raw("EquipMask(");
                       d.value(v.mask);
                       d.raw(")");
                   },
                   [&](const TargetSlot::MainHand&) { d.raw("MainHand"); },
                   [&](const TargetSlot::OffHand&) { d.raw("OffHand"); },
                   [&](const TargetSlot::TopClothes&) { d.raw("TopClothes"); },
                   [&](const TargetSlot::BottomClothes&) { d.raw("BottomClothes"); },
               },
               slot.value);
}

}  // namespace vornacle_core::client
