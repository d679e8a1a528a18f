// Data-id property keys: references to game-data entries.
//
// One table of (name, number) per enumeration; the valid set, the names and the
// conversion from a raw wire number (`from_repr`) all derive from it.
#pragma once

#include "vornacle_common/numbered_enum.hpp"

namespace vornacle_common {

// Each X(name, number) row defines one PropertyDataId key, and its number is the raw value that
// from_repr accepts. The table has no row at 0 and runs from 1 through 61. It then has sparse rows
// from 8001 to 8044, where 8004, 8006 to 8008, 8010 to 8018 and 8031 to 8043 are absent, so
// from_repr returns std::nullopt for them. That makes 79 keys, the count the tests check. Every
// line but the last keeps its trailing backslash.
#define VORNACLE_PROPERTY_DATA_ID_KEYS(X) \
    X(Setup, 1) X(MotionTable, 2) X(SoundTable, 3) X(CombatTable, 4) X(QualityFilter, 5) X(PaletteBase, 6)         \
    X(ClothingBase, 7) X(Icon, 8) X(EyesTexture, 9) X(NoseTexture, 10) X(MouthTexture, 11)                         \
    X(DefaultEyesTexture, 12) X(DefaultNoseTexture, 13) X(DefaultMouthTexture, 14) X(HairPalette, 15)              \
    X(EyesPalette, 16) X(SkinPalette, 17) X(HeadObject, 18) X(ActivationAnimation, 19) X(InitMotion, 20)           \
    X(ActivationSound, 21) X(PhysicsEffectTable, 22) X(UseSound, 23) X(UseTargetAnimation, 24)                     \
    X(UseTargetSuccessAnimation, 25) X(UseTargetFailureAnimation, 26) X(UseUserAnimation, 27) X(Spell, 28)         \
    X(SpellComponent, 29) X(PhysicsScript, 30) X(LinkedPortalOne, 31) X(WieldedTreasureType, 32)                   \
    X(InventoryTreasureType, 33) X(ShopTreasureType, 34) X(DeathTreasureType, 35) X(MutateFilter, 36)              \
    X(ItemSkillLimit, 37) X(UseCreateItem, 38) X(DeathSpell, 39) X(VendorsClassId, 40)                             \
    X(ItemSpecializedOnly, 41) X(HouseId, 42) X(AccountHouseId, 43) X(RestrictionEffect, 44)                       \
    X(CreationMutationFilter, 45) X(TsysMutationFilter, 46) X(LastPortal, 47) X(LinkedPortalTwo, 48)               \
    X(OriginalPortal, 49) X(IconOverlay, 50) X(IconOverlaySecondary, 51) X(IconUnderlay, 52)                       \
    X(AugmentationMutationFilter, 53) X(AugmentationEffect, 54) X(ProcSpell, 55) X(AugmentationCreateItem, 56)     \
    X(AlternateCurrency, 57) X(BlueSurgeSpell, 58) X(YellowSurgeSpell, 59) X(RedSurgeSpell, 60)                    \
    X(OlthoiDeathTreasureType, 61) X(PcapRecordedWeenieHeader, 8001) X(PcapRecordedWeenieHeader2, 8002)            \
    X(PcapRecordedObjectDesc, 8003) X(PcapRecordedPhysicsDesc, 8005) X(PcapRecordedParentLocation, 8009)           \
    X(PcapRecordedDefaultScript, 8019) X(PcapRecordedTimestamp0, 8020) X(PcapRecordedTimestamp1, 8021)             \
    X(PcapRecordedTimestamp2, 8022) X(PcapRecordedTimestamp3, 8023) X(PcapRecordedTimestamp4, 8024)                \
    X(PcapRecordedTimestamp5, 8025) X(PcapRecordedTimestamp6, 8026) X(PcapRecordedTimestamp7, 8027)                \
    X(PcapRecordedTimestamp8, 8028) X(PcapRecordedTimestamp9, 8029) X(PcapRecordedMaxVelocityEstimated, 8030)      \
    X(PcapPhysicsDidDataTemplatedFrom, 8044)

// Expands the table into PropertyDataId. PcapRecordedMaxVelocityEstimated carries 8030 here and
// also in PropertyInt. The two are separate enumerations, so the same name and number do not
// clash. from_repr<PropertyDataId>(8030) and from_repr<PropertyInt>(8030) each return their own
// type's key.
VORNACLE_NUMBERED_ENUM(PropertyDataId, VORNACLE_PROPERTY_DATA_ID_KEYS)

}  // namespace vornacle_common
