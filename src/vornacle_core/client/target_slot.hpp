// TargetSlot: the equipment slot a wield command aims at, either an explicit mask or one
// of the four slots the client resolves from the item and what the player already wears.
#pragma once

#include <variant>

#include "vornacle_common/describe.hpp"
#include "vornacle_common/properties/inventory.hpp"

namespace vornacle_core::client {

struct TargetSlot {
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

// The variant's name; an explicit mask as "EquipMask(<mask>)".
void describe_to(vornacle_common::DebugWriter& d, const TargetSlot& slot);

}  // namespace vornacle_core::client
