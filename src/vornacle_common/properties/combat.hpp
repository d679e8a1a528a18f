// Damage kinds: the DamageType flag set of combat notifications.
#pragma once

#include <cstdint>

#include "vornacle_common/flag_set.hpp"

namespace vornacle_common {

// PHYSICAL and ELEMENTAL follow their single flags, so they never print themselves.
#define VORNACLE_DAMAGE_TYPE_FLAGS(X)                                                                    \
    X(UNDEF, 0)                                                                                          \
    X(SLASH, 1u << 0) X(PIERCE, 1u << 1) X(BLUDGEON, 1u << 2) X(COLD, 1u << 3) X(FIRE, 1u << 4)          \
    X(ACID, 1u << 5) X(ELECTRIC, 1u << 6) X(HEALTH, 1u << 7) X(STAMINA, 1u << 8) X(MANA, 1u << 9)        \
    X(NETHER, 1u << 10) X(BASE, 1u << 28) X(PHYSICAL, 0x7u) X(ELEMENTAL, 0x78u)

VORNACLE_FLAG_SET(DamageType, std::uint32_t, VORNACLE_DAMAGE_TYPE_FLAGS);

}  // namespace vornacle_common
