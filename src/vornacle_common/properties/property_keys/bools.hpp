// Boolean property keys.
//
// One table of (name, number) per enumeration; the valid set, the names and the
// conversion from a raw wire number (`from_repr`) all derive from it.
#pragma once

#include "vornacle_common/numbered_enum.hpp"

namespace vornacle_common {

// Each X(name, number) row becomes one PropertyBool key. The number is the raw wire value that
// from_repr accepts and to_repr returns, and the name is the text that to_string yields. The rows
// run from 0 through 130 with no gap, then from 9001 through 9010, for 141 keys in all. So
// from_repr returns std::nullopt for 131 through 9000 and for anything above 9010. Every line but
// the last must end in a backslash to stay inside the macro. A new row also changes the ranges and
// the count of 141 that ValidSetsAreExactlyTheListedRanges expects.
#define VORNACLE_PROPERTY_BOOL_KEYS(X) \
    X(Undef, 0) X(Stuck, 1) X(Open, 2) X(Locked, 3) X(RotProof, 4) X(AllegianceUpdateRequest, 5)                   \
    X(AiUsesMana, 6) X(AiUseHumanMagicAnimations, 7) X(AllowGive, 8) X(CurrentlyAttacking, 9) X(AttackerAi, 10)    \
    X(IgnoreCollisions, 11) X(ReportCollisions, 12) X(Ethereal, 13) X(GravityStatus, 14) X(LightsStatus, 15)       \
    X(ScriptedCollision, 16) X(Inelastic, 17) X(Visibility, 18) X(Attackable, 19) X(SafeSpellComponents, 20)       \
    X(AdvocateState, 21) X(Inscribable, 22) X(DestroyOnSell, 23) X(UiHidden, 24) X(IgnoreHouseBarriers, 25)        \
    X(HiddenAdmin, 26) X(PkWounder, 27) X(PkKiller, 28) X(NoCorpse, 29) X(UnderLifestoneProtection, 30)            \
    X(ItemManaUpdatePending, 31) X(GeneratorStatus, 32) X(ResetMessagePending, 33) X(DefaultOpen, 34)              \
    X(DefaultLocked, 35) X(DefaultOn, 36) X(OpenForBusiness, 37) X(IsFrozen, 38) X(DealMagicalItems, 39)           \
    X(LogoffImDead, 40) X(ReportCollisionsAsEnvironment, 41) X(AllowEdgeSlide, 42) X(AdvocateQuest, 43)            \
    X(IsAdmin, 44) X(IsArch, 45) X(IsSentinel, 46) X(IsAdvocate, 47) X(CurrentlyPoweringUp, 48)                    \
    X(GeneratorEnteredWorld, 49) X(NeverFailCasting, 50) X(VendorService, 51) X(AiImmobile, 52)                    \
    X(DamagedByCollisions, 53) X(IsDynamic, 54) X(IsHot, 55) X(IsAffecting, 56) X(AffectsAis, 57)                  \
    X(SpellQueueActive, 58) X(GeneratorDisabled, 59) X(IsAcceptingTells, 60) X(LoggingChannel, 61)                 \
    X(OpensAnyLock, 62) X(UnlimitedUse, 63) X(GeneratedTreasureItem, 64) X(IgnoreMagicResist, 65)                  \
    X(IgnoreMagicArmor, 66) X(AiAllowTrade, 67) X(SpellComponentsRequired, 68) X(IsSellable, 69)                   \
    X(IgnoreShieldsBySkill, 70) X(NoDraw, 71) X(ActivationUntargeted, 72) X(HouseHasGottenPriorityBootPos, 73)     \
    X(GeneratorAutomaticDestruction, 74) X(HouseHooksVisible, 75) X(HouseRequiresMonarch, 76)                      \
    X(HouseHooksEnabled, 77) X(HouseNotifiedHudOfHookCount, 78) X(AiAcceptEverything, 79)                          \
    X(IgnorePortalRestrictions, 80) X(RequiresBackpackSlot, 81) X(DontTurnOrMoveWhenGiving, 82)                    \
    X(NpcLooksLikeObject, 83) X(IgnoreCloIcons, 84) X(AppraisalHasAllowedWielder, 85) X(ChestRegenOnClose, 86)     \
    X(LogoffInMinigame, 87) X(PortalShowDestination, 88) X(PortalIgnoresPkAttackTimer, 89)                         \
    X(NpcInteractsSilently, 90) X(Retained, 91) X(IgnoreAuthor, 92) X(Limbo, 93)                                   \
    X(AppraisalHasAllowedActivator, 94) X(ExistedBeforeAllegianceXpChanges, 95) X(IsDeaf, 96) X(IsPsr, 97)         \
    X(Invincible, 98) X(Ivoryable, 99) X(Dyable, 100) X(CanGenerateRare, 101) X(CorpseGeneratedRare, 102)          \
    X(NonProjectileMagicImmune, 103) X(ActdReceivedItems, 104) X(Unknown105, 105) X(FirstEnterWorldDone, 106)      \
    X(RecallsDisabled, 107) X(RareUsesTimer, 108) X(ActdPreorderReceivedItems, 109) X(Afk, 110) X(IsGagged, 111)   \
    X(ProcSpellSelfTargeted, 112) X(IsAllegianceGagged, 113) X(EquipmentSetTriggerPiece, 114) X(Uninscribe, 115)   \
    X(WieldOnUse, 116) X(ChestClearedWhenClosed, 117) X(NeverAttack, 118) X(SuppressGenerateEffect, 119)           \
    X(TreasureCorpse, 120) X(EquipmentSetAddLevel, 121) X(BarberActive, 122) X(TopLayerPriority, 123)              \
    X(NoHeldItemShown, 124) X(LoginAtLifestone, 125) X(OlthoiPk, 126) X(Account15Days, 127) X(HadNoVitae, 128)     \
    X(NoOlthoiTalk, 129) X(AutowieldLeft, 130) X(LinkedPortalOneSummon, 9001) X(LinkedPortalTwoSummon, 9002)       \
    X(HouseEvicted, 9003) X(UntrainedSkills, 9004) X(IsEnvoy, 9005) X(UnspecializedSkills, 9006)                   \
    X(FreeSkillResetRenewed, 9007) X(FreeAttributeResetRenewed, 9008) X(SkillTemplesTimerReset, 9009)              \
    X(FreeMasteryResetRenewed, 9010)

// Expands the table into the PropertyBool enumeration, with its name lookup, its from_repr
// conversion and the list that enum_values returns. Undef sits at number 0. So, unlike the Int,
// Int64, String, DataId and InstanceId tables, from_repr<PropertyBool>(0) yields a key rather than
// std::nullopt. Names such as Unknown105 are ordinary rows: 105 converts to
// PropertyBool::Unknown105 and back, as the boundary test checks. The test expects exactly one key
// per listed number, and each key must convert back to its own number.
VORNACLE_NUMBERED_ENUM(PropertyBool, VORNACLE_PROPERTY_BOOL_KEYS)

}  // namespace vornacle_common
