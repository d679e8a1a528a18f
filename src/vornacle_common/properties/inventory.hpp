// Equipment slots: the EquipMask flag set carried by inventory, wield and profile records,
// and PseudoEquipMask, the raw slot word the equip commands start from.
#pragma once

#include <cstdint>

#include "vornacle_common/flag_set.hpp"

namespace vornacle_common {

// A slot word that may carry bits EquipMask does not name; it converts to an
// EquipMask only through `EquipMask::from`.
struct PseudoEquipMask {
    std::uint32_t bits = 0;

    friend constexpr bool operator==(const PseudoEquipMask&, const PseudoEquipMask&) = default;
};

#define VORNACLE_EQUIP_MASK_FLAGS(X)                                                                   \
    X(NONE, 0)                                                                                         \
    X(HEAD_WEAR, 1u << 0) X(CHEST_WEAR, 1u << 1) X(ABDOMEN_WEAR, 1u << 2) X(UPPER_ARM_WEAR, 1u << 3)   \
    X(LOWER_ARM_WEAR, 1u << 4) X(HAND_WEAR, 1u << 5) X(UPPER_LEG_WEAR, 1u << 6)                        \
    X(LOWER_LEG_WEAR, 1u << 7) X(FOOT_WEAR, 1u << 8) X(CHEST_ARMOR, 1u << 9)                           \
    X(ABDOMEN_ARMOR, 1u << 10) X(UPPER_ARM_ARMOR, 1u << 11) X(LOWER_ARM_ARMOR, 1u << 12)               \
    X(UPPER_LEG_ARMOR, 1u << 13) X(LOWER_LEG_ARMOR, 1u << 14) X(NECK_WEAR, 1u << 15)                   \
    X(WRIST_WEAR_LEFT, 1u << 16) X(WRIST_WEAR_RIGHT, 1u << 17) X(FINGER_WEAR_LEFT, 1u << 18)           \
    X(FINGER_WEAR_RIGHT, 1u << 19) X(MELEE_WEAPON, 1u << 20) X(SHIELD, 1u << 21)                       \
    X(MISSILE_WEAPON, 1u << 22) X(MISSILE_AMMO, 1u << 23) X(CASTER, 1u << 24) X(TWO_HANDED, 1u << 25)  \
    X(TRINKET_ONE, 1u << 26) X(CLOAK, 1u << 27) X(SIGIL_ONE, 1u << 28) X(SIGIL_TWO, 1u << 29)          \
    X(SIGIL_THREE, 1u << 30)

// Bit 31 has no name. It is kept like any bit, except by `from`, which keeps only the named slots.
VORNACLE_FLAG_SET_WITH(EquipMask, std::uint32_t, VORNACLE_EQUIP_MASK_FLAGS,
                       static constexpr EquipMask from(PseudoEquipMask mask) {
                           return EquipMask(mask.bits & 0x7FFFFFFFu);
                       });

}  // namespace vornacle_common
