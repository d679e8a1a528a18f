// Floating-point property keys (64-bit values).
//
// One table of (name, number) per enumeration; the valid set, the names and the
// conversion from a raw wire number (`from_repr`) all derive from it.
#pragma once

#include "vornacle_common/numbered_enum.hpp"

namespace vornacle_common {

// Each X(name, number) row gives one PropertyFloat key. Its number is the raw value that from_repr
// takes and to_repr gives back, and its name is the text that to_string and fmt formatting print.
// The rows run from 0 through 171 with no gap, then 8004 alone and 8010 through 8018, for 182 keys
// in all. from_repr yields std::nullopt for 172 to 8003, for 8005 to 8009 and for anything above
// 8018. Undef at 0 makes 0 a valid float key, as it is in PropertyBool. Every line but the last
// needs its trailing backslash.
#define VORNACLE_PROPERTY_FLOAT_KEYS(X) \
    X(Undef, 0) X(HeartbeatInterval, 1) X(HeartbeatTimestamp, 2) X(HealthRate, 3) X(StaminaRate, 4)                \
    X(ManaRate, 5) X(HealthUponResurrection, 6) X(StaminaUponResurrection, 7) X(ManaUponResurrection, 8)           \
    X(StartTime, 9) X(StopTime, 10) X(ResetInterval, 11) X(Shade, 12) X(ArmorModVsSlash, 13)                       \
    X(ArmorModVsPierce, 14) X(ArmorModVsBludgeon, 15) X(ArmorModVsCold, 16) X(ArmorModVsFire, 17)                  \
    X(ArmorModVsAcid, 18) X(ArmorModVsElectric, 19) X(CombatSpeed, 20) X(WeaponLength, 21) X(DamageVariance, 22)   \
    X(CurrentPowerMod, 23) X(AccuracyMod, 24) X(StrengthMod, 25) X(MaximumVelocity, 26) X(RotationSpeed, 27)       \
    X(MotionTimestamp, 28) X(WeaponDefense, 29) X(WimpyLevel, 30) X(VisualAwarenessRange, 31)                      \
    X(AuralAwarenessRange, 32) X(PerceptionLevel, 33) X(PowerupTime, 34) X(MaxChargeDistance, 35)                  \
    X(ChargeSpeed, 36) X(BuyPrice, 37) X(SellPrice, 38) X(DefaultScale, 39) X(LockpickMod, 40)                     \
    X(RegenerationInterval, 41) X(RegenerationTimestamp, 42) X(GeneratorRadius, 43) X(TimeToRot, 44)               \
    X(DeathTimestamp, 45) X(PkTimestamp, 46) X(VictimTimestamp, 47) X(LoginTimestamp, 48)                          \
    X(CreationTimestamp, 49) X(MinimumTimeSincePk, 50) X(DeprecatedHousekeepingPriority, 51)                       \
    X(AbuseLoggingTimestamp, 52) X(LastPortalTeleportTimestamp, 53) X(UseRadius, 54) X(HomeRadius, 55)             \
    X(ReleasedTimestamp, 56) X(MinHomeRadius, 57) X(Facing, 58) X(ResetTimestamp, 59) X(LogoffTimestamp, 60)       \
    X(EconRecoveryInterval, 61) X(WeaponOffense, 62) X(DamageMod, 63) X(ResistSlash, 64) X(ResistPierce, 65)       \
    X(ResistBludgeon, 66) X(ResistFire, 67) X(ResistCold, 68) X(ResistAcid, 69) X(ResistElectric, 70)              \
    X(ResistHealthBoost, 71) X(ResistStaminaDrain, 72) X(ResistStaminaBoost, 73) X(ResistManaDrain, 74)            \
    X(ResistManaBoost, 75) X(Translucency, 76) X(PhysicsScriptIntensity, 77) X(Friction, 78) X(Elasticity, 79)     \
    X(AiUseMagicDelay, 80) X(ItemMinSpellcraftMod, 81) X(ItemMaxSpellcraftMod, 82) X(ItemRankProbability, 83)      \
    X(Shade2, 84) X(Shade3, 85) X(Shade4, 86) X(ItemEfficiency, 87) X(ItemManaUpdateTimestamp, 88)                 \
    X(SpellGestureSpeedMod, 89) X(SpellStanceSpeedMod, 90) X(AllegianceAppraisalTimestamp, 91) X(PowerLevel, 92)   \
    X(AccuracyLevel, 93) X(AttackAngle, 94) X(AttackTimestamp, 95) X(CheckpointTimestamp, 96)                      \
    X(SoldTimestamp, 97) X(UseTimestamp, 98) X(UseLockTimestamp, 99) X(HealkitMod, 100) X(FrozenTimestamp, 101)    \
    X(HealthRateMod, 102) X(AllegianceSwearTimestamp, 103) X(ObviousRadarRange, 104) X(HotspotCycleTime, 105)      \
    X(HotspotCycleTimeVariance, 106) X(SpamTimestamp, 107) X(SpamRate, 108) X(BondWieldedTreasure, 109)            \
    X(BulkMod, 110) X(SizeMod, 111) X(GagTimestamp, 112) X(GeneratorUpdateTimestamp, 113)                          \
    X(DeathSpamTimestamp, 114) X(DeathSpamRate, 115) X(WildAttackProbability, 116) X(FocusedProbability, 117)      \
    X(CrashAndTurnProbability, 118) X(CrashAndTurnRadius, 119) X(CrashAndTurnBias, 120)                            \
    X(GeneratorInitialDelay, 121) X(AiAcquireHealth, 122) X(AiAcquireStamina, 123) X(AiAcquireMana, 124)           \
    X(ResistHealthDrain, 125) X(LifestoneProtectionTimestamp, 126) X(AiCounteractEnchantment, 127)                 \
    X(AiDispelEnchantment, 128) X(TradeTimestamp, 129) X(AiTargetedDetectionRadius, 130) X(EmotePriority, 131)     \
    X(LastTeleportStartTimestamp, 132) X(EventSpamTimestamp, 133) X(EventSpamRate, 134) X(InventoryOffset, 135)    \
    X(CriticalMultiplier, 136) X(ManaStoneDestroyChance, 137) X(SlayerDamageBonus, 138)                            \
    X(AllegianceInfoSpamTimestamp, 139) X(AllegianceInfoSpamRate, 140) X(NextSpellcastTimestamp, 141)              \
    X(AppraisalRequestedTimestamp, 142) X(AppraisalHeartbeatDueTimestamp, 143) X(ManaConversionMod, 144)           \
    X(LastPkAttackTimestamp, 145) X(FellowshipUpdateTimestamp, 146) X(CriticalFrequency, 147)                      \
    X(LimboStartTimestamp, 148) X(WeaponMissileDefense, 149) X(WeaponMagicDefense, 150) X(IgnoreShield, 151)       \
    X(ElementalDamageMod, 152) X(StartMissileAttackTimestamp, 153) X(LastRareUsedTimestamp, 154)                   \
    X(IgnoreArmor, 155) X(ProcSpellRate, 156) X(ResistanceModifier, 157) X(AllegianceGagTimestamp, 158)            \
    X(AbsorbMagicDamage, 159) X(CachedMaxAbsorbMagicDamage, 160) X(GagDuration, 161)                               \
    X(AllegianceGagDuration, 162) X(GlobalXpMod, 163) X(HealingModifier, 164) X(ArmorModVsNether, 165)             \
    X(ResistNether, 166) X(CooldownDuration, 167) X(WeaponAuraOffense, 168) X(WeaponAuraDefense, 169)              \
    X(WeaponAuraElemental, 170) X(WeaponAuraManaConv, 171) X(PcapRecordedWorkmanship, 8004)                        \
    X(PcapRecordedVelocityX, 8010) X(PcapRecordedVelocityY, 8011) X(PcapRecordedVelocityZ, 8012)                   \
    X(PcapRecordedAccelerationX, 8013) X(PcapRecordedAccelerationY, 8014) X(PcapRecordedAccelerationZ, 8015)       \
    X(PcapRecordeOmegaX, 8016) X(PcapRecordeOmegaY, 8017) X(PcapRecordeOmegaZ, 8018)

// Expands the table into PropertyFloat. Names are printed exactly as written:
// to_string(PropertyFloat::PcapRecordeOmegaX) gives "PcapRecordeOmegaX". The boundary test checks
// that text for 8016 and 8018, so renaming a row changes the printed name and fails those checks.
// LockpickMod is 40 here and 88 in PropertyInt, and CreationTimestamp is 49 here and 98 there.
// Each enumeration has its own numbering, so a raw number means something only together with its
// enumeration type.
VORNACLE_NUMBERED_ENUM(PropertyFloat, VORNACLE_PROPERTY_FLOAT_KEYS)

}  // namespace vornacle_common
