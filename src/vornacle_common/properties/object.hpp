// Object flag sets: an object's physics state and the header masks that say which
// optional fields follow in an object description.
#pragma once

#include <cstdint>

#include "vornacle_common/flag_set.hpp"

namespace vornacle_common {

// Bits 0-24 each carry one name, the placeholders UNUSED1 and UNUSED2 included, so they print by
// name. Bits 25-31 have no name. An unnamed bit such as 0x40000000 is kept through set operations
// and printed as hex.
#define VORNACLE_PHYSICS_STATE_FLAGS(X)                                                                  \
    X(NONE, 0)                                                                                           \
    X(STATIC, 1u << 0) X(UNUSED1, 1u << 1) X(ETHEREAL, 1u << 2) X(REPORT_COLLISIONS, 1u << 3)            \
    X(IGNORE_COLLISIONS, 1u << 4) X(NO_DRAW, 1u << 5) X(MISSILE, 1u << 6) X(PUSHABLE, 1u << 7)           \
    X(ALIGN_PATH, 1u << 8) X(PATH_CLIPPED, 1u << 9) X(GRAVITY, 1u << 10) X(LIGHTING_ON, 1u << 11)        \
    X(PARTICLE_EMITTER, 1u << 12) X(UNUSED2, 1u << 13) X(HIDDEN, 1u << 14)                               \
    X(SCRIPTED_COLLISION, 1u << 15) X(HAS_PHYSICS_BSP, 1u << 16) X(INELASTIC, 1u << 17)                  \
    X(HAS_DEFAULT_ANIM, 1u << 18) X(HAS_DEFAULT_SCRIPT, 1u << 19) X(CLOAKED, 1u << 20)                   \
    X(REPORT_COLLISIONS_AS_ENVIRONMENT, 1u << 21) X(EDGE_SLIDE, 1u << 22) X(SLEDDING, 1u << 23)          \
    X(FROZEN, 1u << 24)

// Set bits print by name in table order, then any unnamed remainder as one hex number, as in
// GRAVITY | FROZEN | 0x40000000.
VORNACLE_FLAG_SET(PhysicsState, std::uint32_t, VORNACLE_PHYSICS_STATE_FLAGS);

// All 32 bits are named, with MATERIAL_TYPE as bit 31. No value of this mask leaves a hex
// remainder, so 0x80000001 prints as PLURAL_NAME | MATERIAL_TYPE.
#define VORNACLE_WEENIE_HEADER_FLAGS(X)                                                                  \
    X(NONE, 0)                                                                                           \
    X(PLURAL_NAME, 1u << 0) X(ITEMS_CAPACITY, 1u << 1) X(CONTAINERS_CAPACITY, 1u << 2)                   \
    X(VALUE, 1u << 3) X(USABLE, 1u << 4) X(USE_RADIUS, 1u << 5) X(MONARCH, 1u << 6)                      \
    X(UI_EFFECTS, 1u << 7) X(AMMO_TYPE, 1u << 8) X(COMBAT_USE, 1u << 9) X(STRUCTURE, 1u << 10)           \
    X(MAX_STRUCTURE, 1u << 11) X(STACK_SIZE, 1u << 12) X(MAX_STACK_SIZE, 1u << 13)                       \
    X(CONTAINER, 1u << 14) X(WIELDER, 1u << 15) X(VALID_LOCATIONS, 1u << 16)                             \
    X(CURRENTLY_WIELDED_LOCATION, 1u << 17) X(PRIORITY, 1u << 18) X(TARGET_TYPE, 1u << 19)               \
    X(RADAR_BLIP_COLOR, 1u << 20) X(BURDEN, 1u << 21) X(SPELL, 1u << 22) X(RADAR_BEHAVIOR, 1u << 23)     \
    X(WORKMANSHIP, 1u << 24) X(HOUSE_OWNER, 1u << 25) X(HOUSE_RESTRICTIONS, 1u << 26)                    \
    X(PSCRIPT, 1u << 27) X(HOOK_TYPE, 1u << 28) X(HOOK_ITEM_TYPES, 1u << 29) X(ICON_OVERLAY, 1u << 30)   \
    X(MATERIAL_TYPE, 1u << 31)

VORNACLE_FLAG_SET(WeenieHeaderFlag, std::uint32_t, VORNACLE_WEENIE_HEADER_FLAGS);

// Only bits 0-3 are named, and any higher bit prints as hex, so 0x11 prints as ICON_UNDERLAY |
// 0x10.
#define VORNACLE_WEENIE_HEADER_FLAGS2(X) \
    X(NONE, 0) X(ICON_UNDERLAY, 1u << 0) X(COOLDOWN, 1u << 1) X(COOLDOWN_DURATION, 1u << 2) X(PET_OWNER, 1u << 3)

VORNACLE_FLAG_SET(WeenieHeaderFlag2, std::uint32_t, VORNACLE_WEENIE_HEADER_FLAGS2);

// Bit 19 is skipped between PORTAL (bit 18) and ADMIN (bit 20), and bit 31 has no name. So 1u <<
// 19 alone prints as a bare 0x80000.
#define VORNACLE_OBJECT_DESCRIPTION_FLAGS(X)                                                             \
    X(NONE, 0)                                                                                           \
    X(OPENABLE, 1u << 0) X(INSCRIBABLE, 1u << 1) X(STUCK, 1u << 2) X(PLAYER, 1u << 3)                    \
    X(ATTACKABLE, 1u << 4) X(PLAYER_KILLER, 1u << 5) X(HIDDEN_ADMIN, 1u << 6) X(UI_HIDDEN, 1u << 7)      \
    X(BOOK, 1u << 8) X(VENDOR, 1u << 9) X(PK_SWITCH, 1u << 10) X(NPK_SWITCH, 1u << 11) X(DOOR, 1u << 12) \
    X(CORPSE, 1u << 13) X(LIFE_STONE, 1u << 14) X(FOOD, 1u << 15) X(HEALER, 1u << 16)                    \
    X(LOCKPICK, 1u << 17) X(PORTAL, 1u << 18) X(ADMIN, 1u << 20) X(FREE_PK_STATUS, 1u << 21)             \
    X(IMMUNE_CELL_RESTRICTIONS, 1u << 22) X(REQUIRES_PACK_SLOT, 1u << 23) X(RETAINED, 1u << 24)          \
    X(PK_LITE_STATUS, 1u << 25) X(INCLUDES_SECOND_HEADER, 1u << 26) X(BIND_STONE, 1u << 27)              \
    X(VOLATILE_RARE, 1u << 28) X(WIELD_ON_USE, 1u << 29) X(WIELD_LEFT, 1u << 30)

VORNACLE_FLAG_SET(ObjectDescriptionFlag, std::uint32_t, VORNACLE_OBJECT_DESCRIPTION_FLAGS);

// Bits 0-18 are named, with POSITION at 1u << 15 = 0x8000. Bit 19 and above print as hex, as
// 0x80000 does beside POSITION.
#define VORNACLE_PHYSICS_DESCRIPTION_FLAGS(X)                                                            \
    X(NONE, 0)                                                                                           \
    X(CSETUP, 1u << 0) X(MTABLE, 1u << 1) X(VELOCITY, 1u << 2) X(ACCELERATION, 1u << 3)                  \
    X(OMEGA, 1u << 4) X(PARENT, 1u << 5) X(CHILDREN, 1u << 6) X(OBJSCALE, 1u << 7) X(FRICTION, 1u << 8)  \
    X(ELASTICITY, 1u << 9) X(TIMESTAMPS, 1u << 10) X(STABLE, 1u << 11) X(PETABLE, 1u << 12)              \
    X(DEFAULT_SCRIPT, 1u << 13) X(DEFAULT_SCRIPT_INTENSITY, 1u << 14) X(POSITION, 1u << 15)              \
    X(MOVEMENT, 1u << 16) X(ANIMATION_FRAME, 1u << 17) X(TRANSLUCENCY, 1u << 18)

VORNACLE_FLAG_SET(PhysicsDescriptionFlag, std::uint32_t, VORNACLE_PHYSICS_DESCRIPTION_FLAGS);

}  // namespace vornacle_common
