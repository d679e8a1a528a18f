// Integer property keys: PropertyInt (32-bit values) and PropertyInt64 (64-bit values).
//
// One table of (name, number) per enumeration; the valid set, the names and the
// conversion from a raw wire number (`from_repr`) all derive from it.
#pragma once

#include "vornacle_common/numbered_enum.hpp"

namespace vornacle_common {

// Each X(name, number) row becomes one PropertyInt key. The number is the raw value that from_repr
// accepts and to_repr returns, and the name is the text that to_string returns. The rows run from
// 1 through 390 with no gap, then 8007, 8030, 8041 to 8043 and 9008 to 9015, for 403 keys. There
// is no row at 0, so from_repr<PropertyInt>(0) is std::nullopt, and neither 9007 nor 9016
// converts. Unknown380 and Unknown385 are ordinary rows that keep the run from 1 to 390 unbroken,
// which is the range the test expects.
#define VORNACLE_PROPERTY_INT_KEYS(X) \
    X(ItemType, 1) X(CreatureType, 2) X(PaletteTemplate, 3) X(ClothingPriority, 4) X(EncumbranceVal, 5)            \
    X(ItemsCapacity, 6) X(ContainersCapacity, 7) X(Mass, 8) X(ValidLocations, 9) X(CurrentWieldedLocation, 10)     \
    X(MaxStackSize, 11) X(StackSize, 12) X(StackUnitEncumbrance, 13) X(StackUnitMass, 14) X(StackUnitValue, 15)    \
    X(ItemUseable, 16) X(RareId, 17) X(UiEffects, 18) X(Value, 19) X(CoinValue, 20) X(TotalExperience, 21)         \
    X(AvailableCharacter, 22) X(TotalSkillCredits, 23) X(AvailableSkillCredits, 24) X(Level, 25)                   \
    X(AccountRequirements, 26) X(ArmorType, 27) X(ArmorLevel, 28) X(AllegianceCpPool, 29) X(AllegianceRank, 30)    \
    X(ChannelsAllowed, 31) X(ChannelsActive, 32) X(Bonded, 33) X(MonarchsRank, 34) X(AllegianceFollowers, 35)      \
    X(ResistMagic, 36) X(ResistItemAppraisal, 37) X(ResistLockpick, 38) X(DeprecatedResistRepair, 39)              \
    X(CombatMode, 40) X(CurrentAttackHeight, 41) X(CombatCollisions, 42) X(NumDeaths, 43) X(Damage, 44)            \
    X(DamageType, 45) X(DefaultCombatStyle, 46) X(AttackType, 47) X(WeaponSkill, 48) X(WeaponTime, 49)             \
    X(AmmoType, 50) X(CombatUse, 51) X(ParentLocation, 52) X(PlacementPosition, 53) X(WeaponEncumbrance, 54)       \
    X(WeaponMass, 55) X(ShieldValue, 56) X(ShieldEncumbrance, 57) X(MissileInventoryLocation, 58)                  \
    X(FullDamageType, 59) X(WeaponRange, 60) X(AttackersSkill, 61) X(DefendersSkill, 62)                           \
    X(AttackersSkillValue, 63) X(AttackersClass, 64) X(Placement, 65) X(CheckpointStatus, 66) X(Tolerance, 67)     \
    X(TargetingTactic, 68) X(CombatTactic, 69) X(HomesickTargetingTactic, 70) X(NumFollowFailures, 71)             \
    X(FriendType, 72) X(FoeType, 73) X(MerchandiseItemTypes, 74) X(MerchandiseMinValue, 75)                        \
    X(MerchandiseMaxValue, 76) X(NumItemsSold, 77) X(NumItemsBought, 78) X(MoneyIncome, 79) X(MoneyOutflow, 80)    \
    X(MaxGeneratedObjects, 81) X(InitGeneratedObjects, 82) X(ActivationResponse, 83) X(OriginalValue, 84)          \
    X(NumMoveFailures, 85) X(MinLevel, 86) X(MaxLevel, 87) X(LockpickMod, 88) X(BoosterEnum, 89)                   \
    X(BoostValue, 90) X(MaxStructure, 91) X(Structure, 92) X(PhysicsState, 93) X(TargetType, 94)                   \
    X(RadarBlipColor, 95) X(EncumbranceCapacity, 96) X(LoginTimestamp, 97) X(CreationTimestamp, 98)                \
    X(PkLevelModifier, 99) X(GeneratorType, 100) X(AiAllowedCombatStyle, 101) X(LogoffTimestamp, 102)              \
    X(GeneratorDestructionType, 103) X(ActivationCreateClass, 104) X(ItemWorkmanship, 105)                         \
    X(ItemSpellcraft, 106) X(ItemCurMana, 107) X(ItemMaxMana, 108) X(ItemDifficulty, 109)                          \
    X(ItemAllegianceRankLimit, 110) X(PortalBitmask, 111) X(AdvocateLevel, 112) X(Gender, 113) X(Attuned, 114)     \
    X(ItemSkillLevelLimit, 115) X(GateLogic, 116) X(ItemManaCost, 117) X(Logoff, 118) X(Active, 119)               \
    X(AttackHeight, 120) X(NumAttackFailures, 121) X(AiCpThreshold, 122) X(AiAdvancementStrategy, 123)             \
    X(Version, 124) X(Age, 125) X(VendorHappyMean, 126) X(VendorHappyVariance, 127) X(CloakStatus, 128)            \
    X(VitaeCpPool, 129) X(NumServicesSold, 130) X(MaterialType, 131) X(NumAllegianceBreaks, 132)                   \
    X(ShowableOnRadar, 133) X(PlayerKillerStatus, 134) X(VendorHappyMaxItems, 135) X(ScorePageNum, 136)            \
    X(ScoreConfigNum, 137) X(ScoreNumScores, 138) X(DeathLevel, 139) X(AiOptions, 140) X(OpenToEveryone, 141)      \
    X(GeneratorTimeType, 142) X(GeneratorStartTime, 143) X(GeneratorEndTime, 144)                                  \
    X(GeneratorEndDestructionType, 145) X(XpOverride, 146) X(NumCrashAndTurns, 147)                                \
    X(ComponentWarningThreshold, 148) X(HouseStatus, 149) X(HookPlacement, 150) X(HookType, 151)                   \
    X(HookItemType, 152) X(AiPpThreshold, 153) X(GeneratorVersion, 154) X(HouseType, 155)                          \
    X(PickupEmoteOffset, 156) X(WeenieIteration, 157) X(WieldRequirements, 158) X(WieldSkillType, 159)             \
    X(WieldDifficulty, 160) X(HouseMaxHooksUsable, 161) X(HouseCurrentHooksUsable, 162)                            \
    X(AllegianceMinLevel, 163) X(AllegianceMaxLevel, 164) X(HouseRelinkHookCount, 165)                             \
    X(SlayerCreatureType, 166) X(ConfirmationInProgress, 167) X(ConfirmationTypeInProgress, 168)                   \
    X(TsysMutationData, 169) X(NumItemsInMaterial, 170) X(NumTimesTinkered, 171)                                   \
    X(AppraisalLongDescDecoration, 172) X(AppraisalLockpickSuccessPercent, 173) X(AppraisalPages, 174)             \
    X(AppraisalMaxPages, 175) X(AppraisalItemSkill, 176) X(GemCount, 177) X(GemType, 178) X(ImbuedEffect, 179)     \
    X(AttackersRawSkillValue, 180) X(ChessRank, 181) X(ChessTotalGames, 182) X(ChessGamesWon, 183)                 \
    X(ChessGamesLost, 184) X(TypeOfAlteration, 185) X(SkillToBeAltered, 186) X(SkillAlterationCount, 187)          \
    X(HeritageGroup, 188) X(TransferFromAttribute, 189) X(TransferToAttribute, 190)                                \
    X(AttributeTransferCount, 191) X(FakeFishingSkill, 192) X(NumKeys, 193) X(DeathTimestamp, 194)                 \
    X(PkTimestamp, 195) X(VictimTimestamp, 196) X(HookGroup, 197) X(AllegianceSwearTimestamp, 198)                 \
    X(HousePurchaseTimestamp, 199) X(RedirectableEquippedArmorCount, 200)                                          \
    X(MeleeDefenseImbuedEffectTypeCache, 201) X(MissileDefenseImbuedEffectTypeCache, 202)                          \
    X(MagicDefenseImbuedEffectTypeCache, 203) X(ElementalDamageBonus, 204) X(ImbueAttempts, 205)                   \
    X(ImbueSuccesses, 206) X(CreatureKills, 207) X(PlayerKillsPk, 208) X(PlayerKillsPkl, 209)                      \
    X(RaresTierOne, 210) X(RaresTierTwo, 211) X(RaresTierThree, 212) X(RaresTierFour, 213) X(RaresTierFive, 214)   \
    X(AugmentationStat, 215) X(AugmentationFamilyStat, 216) X(AugmentationInnateFamily, 217)                       \
    X(AugmentationInnateStrength, 218) X(AugmentationInnateEndurance, 219)                                         \
    X(AugmentationInnateCoordination, 220) X(AugmentationInnateQuickness, 221) X(AugmentationInnateFocus, 222)     \
    X(AugmentationInnateSelf, 223) X(AugmentationSpecializeSalvaging, 224)                                         \
    X(AugmentationSpecializeItemTinkering, 225) X(AugmentationSpecializeArmorTinkering, 226)                       \
    X(AugmentationSpecializeMagicItemTinkering, 227) X(AugmentationSpecializeWeaponTinkering, 228)                 \
    X(AugmentationExtraPackSlot, 229) X(AugmentationIncreasedCarryingCapacity, 230)                                \
    X(AugmentationLessDeathItemLoss, 231) X(AugmentationSpellsRemainPastDeath, 232)                                \
    X(AugmentationCriticalDefense, 233) X(AugmentationBonusXp, 234) X(AugmentationBonusSalvage, 235)               \
    X(AugmentationBonusImbueChance, 236) X(AugmentationFasterRegen, 237)                                           \
    X(AugmentationIncreasedSpellDuration, 238) X(AugmentationResistanceFamily, 239)                                \
    X(AugmentationResistanceSlash, 240) X(AugmentationResistancePierce, 241) X(AugmentationResistanceBlunt, 242)   \
    X(AugmentationResistanceAcid, 243) X(AugmentationResistanceFire, 244) X(AugmentationResistanceFrost, 245)      \
    X(AugmentationResistanceLightning, 246) X(RaresTierOneLogin, 247) X(RaresTierTwoLogin, 248)                    \
    X(RaresTierThreeLogin, 249) X(RaresTierFourLogin, 250) X(RaresTierFiveLogin, 251)                              \
    X(RaresLoginTimestamp, 252) X(RaresTierSix, 253) X(RaresTierSeven, 254) X(RaresTierSixLogin, 255)              \
    X(RaresTierSevenLogin, 256) X(ItemAttributeLimit, 257) X(ItemAttributeLevelLimit, 258)                         \
    X(ItemAttribute2ndLimit, 259) X(ItemAttribute2ndLevelLimit, 260) X(CharacterTitleId, 261)                      \
    X(NumCharacterTitles, 262) X(ResistanceModifierType, 263) X(FreeTinkersBitfield, 264) X(EquipmentSetId, 265)   \
    X(PetClass, 266) X(Lifespan, 267) X(RemainingLifespan, 268) X(UseCreateQuantity, 269)                          \
    X(WieldRequirements2, 270) X(WieldSkillType2, 271) X(WieldDifficulty2, 272) X(WieldRequirements3, 273)         \
    X(WieldSkillType3, 274) X(WieldDifficulty3, 275) X(WieldRequirements4, 276) X(WieldSkillType4, 277)            \
    X(WieldDifficulty4, 278) X(Unique, 279) X(SharedCooldown, 280) X(Faction1Bits, 281) X(Faction2Bits, 282)       \
    X(Faction3Bits, 283) X(Hatred1Bits, 284) X(Hatred2Bits, 285) X(Hatred3Bits, 286) X(SocietyRankCelhan, 287)     \
    X(SocietyRankEldweb, 288) X(SocietyRankRadblo, 289) X(HearLocalSignals, 290) X(HearLocalSignalsRadius, 291)    \
    X(Cleaving, 292) X(AugmentationSpecializeGearcraft, 293) X(AugmentationInfusedCreatureMagic, 294)              \
    X(AugmentationInfusedItemMagic, 295) X(AugmentationInfusedLifeMagic, 296)                                      \
    X(AugmentationInfusedWarMagic, 297) X(AugmentationCriticalExpertise, 298) X(AugmentationCriticalPower, 299)    \
    X(AugmentationSkilledMelee, 300) X(AugmentationSkilledMissile, 301) X(AugmentationSkilledMagic, 302)           \
    X(ImbuedEffect2, 303) X(ImbuedEffect3, 304) X(ImbuedEffect4, 305) X(ImbuedEffect5, 306) X(DamageRating, 307)   \
    X(DamageResistRating, 308) X(AugmentationDamageBonus, 309) X(AugmentationDamageReduction, 310)                 \
    X(ImbueStackingBits, 311) X(HealOverTime, 312) X(CritRating, 313) X(CritDamageRating, 314)                     \
    X(CritResistRating, 315) X(CritDamageResistRating, 316) X(HealingResistRating, 317) X(DamageOverTime, 318)     \
    X(ItemMaxLevel, 319) X(ItemXpStyle, 320) X(EquipmentSetExtra, 321) X(AetheriaBitfield, 322)                    \
    X(HealingBoostRating, 323) X(HeritageSpecificArmor, 324) X(AlternateRacialSkills, 325)                         \
    X(AugmentationJackOfAllTrades, 326) X(AugmentationResistanceNether, 327)                                       \
    X(AugmentationInfusedVoidMagic, 328) X(WeaknessRating, 329) X(NetherOverTime, 330)                             \
    X(NetherResistRating, 331) X(LuminanceAward, 332) X(LumAugDamageRating, 333)                                   \
    X(LumAugDamageReductionRating, 334) X(LumAugCritDamageRating, 335) X(LumAugCritReductionRating, 336)           \
    X(LumAugSurgeEffectRating, 337) X(LumAugSurgeChanceRating, 338) X(LumAugItemManaUsage, 339)                    \
    X(LumAugItemManaGain, 340) X(LumAugVitality, 341) X(LumAugHealingRating, 342) X(LumAugSkilledCraft, 343)       \
    X(LumAugSkilledSpec, 344) X(LumAugNoDestroyCraft, 345) X(RestrictInteraction, 346)                             \
    X(OlthoiLootTimestamp, 347) X(OlthoiLootStep, 348) X(UseCreatesContractId, 349) X(DotResistRating, 350)        \
    X(LifeResistRating, 351) X(CloakWeaveProc, 352) X(WeaponType, 353) X(MeleeMastery, 354)                        \
    X(RangedMastery, 355) X(SneakAttackRating, 356) X(RecklessnessRating, 357) X(DeceptionRating, 358)             \
    X(CombatPetRange, 359) X(WeaponAuraDamage, 360) X(WeaponAuraSpeed, 361) X(SummoningMastery, 362)               \
    X(HeartbeatLifespan, 363) X(UseLevelRequirement, 364) X(LumAugAllSkills, 365) X(UseRequiresSkill, 366)         \
    X(UseRequiresSkillLevel, 367) X(UseRequiresSkillSpec, 368) X(UseRequiresLevel, 369) X(GearDamage, 370)         \
    X(GearDamageResist, 371) X(GearCrit, 372) X(GearCritResist, 373) X(GearCritDamage, 374)                        \
    X(GearCritDamageResist, 375) X(GearHealingBoost, 376) X(GearNetherResist, 377) X(GearLifeResist, 378)          \
    X(GearMaxHealth, 379) X(Unknown380, 380) X(PKDamageRating, 381) X(PKDamageResistRating, 382)                   \
    X(GearPKDamageRating, 383) X(GearPKDamageResistRating, 384) X(Unknown385, 385) X(Overpower, 386)               \
    X(OverpowerResist, 387) X(GearOverpower, 388) X(GearOverpowerResist, 389) X(Enlightenment, 390)                \
    X(PcapRecordedAutonomousMovement, 8007) X(PcapRecordedMaxVelocityEstimated, 8030)                              \
    X(PcapRecordedPlacement, 8041) X(PcapRecordedAppraisalPages, 8042) X(PcapRecordedAppraisalMaxPages, 8043)      \
    X(CurrentLoyaltyAtLastLogoff, 9008) X(CurrentLeadershipAtLastLogoff, 9009) X(AllegianceOfficerRank, 9010)      \
    X(HouseRentTimestamp, 9011) X(Hairstyle, 9012) X(VisualClothingPriority, 9013) X(SquelchGlobal, 9014)          \
    X(InventoryOrder, 9015)

// Expands the table into PropertyInt, whose keys compare by number. ItemType (1) orders before
// Enlightenment (390), which orders before PcapRecordedAutonomousMovement (8007), and
// enum_values<PropertyInt>() comes back sorted. Several names here also appear in other tables
// with other numbers. Examples are TotalExperience (21 here, 1 in PropertyInt64) and LockpickMod
// (88 here, 40 in PropertyFloat). The enumerations are distinct types, so a shared name never
// clashes. Code that stores keys as raw numbers must also keep track of which enumeration each
// number belongs to.
VORNACLE_NUMBERED_ENUM(PropertyInt, VORNACLE_PROPERTY_INT_KEYS)

#define VORNACLE_PROPERTY_INT64_KEYS(X) \
    X(TotalExperience, 1) X(AvailableExperience, 2) X(AugmentationCost, 3) X(ItemTotalXp, 4) X(ItemBaseXp, 5)      \
    X(AvailableLuminance, 6) X(MaximumLuminance, 7) X(InteractionReqs, 8)

VORNACLE_NUMBERED_ENUM(PropertyInt64, VORNACLE_PROPERTY_INT64_KEYS)

}  // namespace vornacle_common
