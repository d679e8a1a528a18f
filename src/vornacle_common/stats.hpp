// Skills, attributes, vitals and skill advancement classes: the numbered stat enumerations
// that the protocol carries as u32 and the client names in its commands and log lines.
#pragma once

#include <cstdint>

#include "vornacle_common/numbered_enum.hpp"

namespace vornacle_common {

// Each X(name, number) pairs a skill with the u32 the protocol carries for it. The numbers run
// from 1 to 54 without gaps, so 0 and 55 match no skill, as the tests check. A new skill goes in
// as one more X entry, and every line but the last must keep its trailing backslash.
#define VORNACLE_SKILL_TYPES(X)                                                                          \
    X(Axe, 1) X(Bow, 2) X(Crossbow, 3) X(Dagger, 4) X(Mace, 5) X(MeleeDefense, 6) X(MissileDefense, 7)   \
    X(Sling, 8) X(Spear, 9) X(Staff, 10) X(Sword, 11) X(ThrownWeapon, 12) X(UnarmedCombat, 13)           \
    X(ArcaneLore, 14) X(MagicDefense, 15) X(ManaConversion, 16) X(Spellcraft, 17) X(ItemTinkering, 18)   \
    X(AssessPerson, 19) X(Deception, 20) X(Healing, 21) X(Jump, 22) X(Lockpick, 23) X(Run, 24)           \
    X(Awareness, 25) X(ArmsAndArmorRepair, 26) X(AssessCreature, 27) X(WeaponTinkering, 28)              \
    X(ArmorTinkering, 29) X(MagicItemTinkering, 30) X(CreatureEnchantment, 31) X(ItemEnchantment, 32)    \
    X(LifeMagic, 33) X(WarMagic, 34) X(Leadership, 35) X(Loyalty, 36) X(Fletching, 37) X(Alchemy, 38)    \
    X(Cooking, 39) X(Salvaging, 40) X(TwoHandedCombat, 41) X(Gearcraft, 42) X(VoidMagic, 43)             \
    X(HeavyWeapons, 44) X(LightWeapons, 45) X(FinesseWeapons, 46) X(MissileWeapons, 47) X(Shield, 48)    \
    X(DualWield, 49) X(Recklessness, 50) X(SneakAttack, 51) X(DirtyFighting, 52) X(Challenge, 53)        \
    X(Summoning, 54)

// Builds SkillType from that list. The table's names are also the text the enum prints, as the
// tests check, so renaming an entry changes what commands and log lines show. The attribute names
// end in Attr, and that suffix is printed too.
VORNACLE_NUMBERED_ENUM(SkillType, VORNACLE_SKILL_TYPES)

#define VORNACLE_ATTRIBUTE_TYPES(X)                                                                    \
    X(StrengthAttr, 1) X(EnduranceAttr, 2) X(QuicknessAttr, 3) X(CoordinationAttr, 4) X(FocusAttr, 5) \
    X(SelfAttr, 6)

VORNACLE_NUMBERED_ENUM(AttributeType, VORNACLE_ATTRIBUTE_TYPES)

#define VORNACLE_VITAL_TYPES(X) X(Health, 1) X(Stamina, 3) X(Mana, 5)

VORNACLE_NUMBERED_ENUM(VitalType, VORNACLE_VITAL_TYPES)

#define VORNACLE_SKILL_ADVANCEMENT_CLASSES(X) X(Inactive, 0) X(Untrained, 1) X(Trained, 2) X(Specialized, 3)

VORNACLE_NUMBERED_ENUM(SkillAdvancementClass, VORNACLE_SKILL_ADVANCEMENT_CLASSES)

}  // namespace vornacle_common
