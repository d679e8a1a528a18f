// The player's character options (the two option words of the player description and the
// single options the client switches) and the kinds of confirmation the server asks for.
#pragma once

#include <cstdint>

#include "vornacle_common/flag_set.hpp"
#include "vornacle_common/numbered_enum.hpp"

namespace vornacle_common {

// DEFAULT comes last, after the single flags it is made of, so it never prints itself.
#define VORNACLE_CHARACTER_OPTIONS1_FLAGS(X)                                                             \
    X(NONE, 0)                                                                                           \
    X(NOT_USED1, 1u << 0) X(AUTO_REPEAT_ATTACK, 1u << 1) X(IGNORE_ALLEGIANCE_REQUESTS, 1u << 2)          \
    X(IGNORE_FELLOWSHIP_REQUESTS, 1u << 3) X(NOT_USED2, 1u << 4) X(NOT_USED3, 1u << 5)                   \
    X(ALLOW_GIVE, 1u << 6) X(VIEW_COMBAT_TARGET, 1u << 7) X(SHOW_TOOLTIPS, 1u << 8)                      \
    X(USE_DECEPTION, 1u << 9) X(TOGGLE_RUN, 1u << 10) X(STAY_IN_CHAT_MODE, 1u << 11)                     \
    X(ADVANCED_COMBAT_UI, 1u << 12) X(AUTO_TARGET, 1u << 13) X(NOT_USED4, 1u << 14)                      \
    X(VIVID_TARGETING_INDICATOR, 1u << 15) X(DISABLE_MOST_WEATHER_EFFECTS, 1u << 16)                     \
    X(IGNORE_TRADE_REQUESTS, 1u << 17) X(FELLOWSHIP_SHARE_XP, 1u << 18)                                  \
    X(ACCEPT_LOOT_PERMITS, 1u << 19) X(FELLOWSHIP_SHARE_LOOT, 1u << 20)                                  \
    X(SIDE_BY_SIDE_VITALS, 1u << 21) X(COORDINATES_ON_RADAR, 1u << 22) X(SPELL_DURATION, 1u << 23)       \
    X(NOT_USED5, 1u << 24) X(DISABLE_HOUSE_RESTRICTION_EFFECTS, 1u << 25)                                \
    X(DRAG_ITEM_ON_PLAYER_OPENS_SECURE_TRADE, 1u << 26)                                                  \
    X(DISPLAY_ALLEGIANCE_LOGON_NOTIFICATIONS, 1u << 27) X(USE_CHARGE_ATTACK, 1u << 28)                   \
    X(AUTO_ACCEPT_FELLOW_REQUEST, 1u << 29) X(HEAR_ALLEGIANCE_CHAT, 1u << 30)                            \
    X(USE_CRAFT_SUCCESS_DIALOG, 1u << 31) X(DEFAULT, 0x50C4A54Au)

// VORNACLE_FLAG_SET expands the X list into a flag-set type over a 32-bit word. As
// character_test.cpp shows, its named values combine with |, bits() gives the raw word, to_string
// prints the set flags by name, and from_bits keeps every bit it is given. Each of the 32 bits has
// a name, the NOT_USED ones included. NONE is zero, and DEFAULT's value must be the OR of flags
// declared above it; the test lists the twelve it is made of.
VORNACLE_FLAG_SET(CharacterOptions1, std::uint32_t, VORNACLE_CHARACTER_OPTIONS1_FLAGS);

// The second option word follows the same rules as the first. Bits 0 to 31 are each named once,
// with NOT_USED1 to NOT_USED6 filling the top six. DEFAULT comes last for the same reason as in
// the first list, and its value must again be an OR of flags declared before it.
#define VORNACLE_CHARACTER_OPTIONS2_FLAGS(X)                                                             \
    X(NONE, 0)                                                                                           \
    X(PERSISTENT_AT_DAY, 1u << 0) X(DISPLAY_DATE_OF_BIRTH, 1u << 1) X(DISPLAY_CHESS_RANK, 1u << 2)       \
    X(DISPLAY_FISHING_SKILL, 1u << 3) X(DISPLAY_NUMBER_DEATHS, 1u << 4) X(DISPLAY_AGE, 1u << 5)          \
    X(TIME_STAMP, 1u << 6) X(SALVAGE_MULTIPLE, 1u << 7) X(HEAR_GENERAL_CHAT, 1u << 8)                    \
    X(HEAR_TRADE_CHAT, 1u << 9) X(HEAR_LFG_CHAT, 1u << 10) X(HEAR_ROLEPLAY_CHAT, 1u << 11)               \
    X(APPEAR_OFFLINE, 1u << 12) X(DISPLAY_NUMBER_CHARACTER_TITLES, 1u << 13)                             \
    X(MAIN_PACK_PREFERRED, 1u << 14) X(LEAD_MISSILE_TARGETS, 1u << 15) X(USE_FAST_MISSILES, 1u << 16)    \
    X(FILTER_LANGUAGE, 1u << 17) X(CONFIRM_VOLATILE_RARE_USE, 1u << 18) X(HEAR_SOCIETY_CHAT, 1u << 19)   \
    X(SHOW_HELM, 1u << 20) X(DISABLE_DISTANCE_FOG, 1u << 21) X(USE_MOUSE_TURNING, 1u << 22)              \
    X(SHOW_CLOAK, 1u << 23) X(LOCK_UI, 1u << 24) X(HEAR_PK_DEATH, 1u << 25) X(NOT_USED1, 1u << 26)       \
    X(NOT_USED2, 1u << 27) X(NOT_USED3, 1u << 28) X(NOT_USED4, 1u << 29) X(NOT_USED5, 1u << 30)          \
    X(NOT_USED6, 1u << 31) X(DEFAULT, 0x948700u)

// As the test shows, this word's DEFAULT is made of seven single flags: the general, trade and LFG
// chat, missile leading, rare-use confirmation, helm and cloak flags. Changing the literal in the
// list without changing that expectation fails the test.
VORNACLE_FLAG_SET(CharacterOptions2, std::uint32_t, VORNACLE_CHARACTER_OPTIONS2_FLAGS);

// Which bit of which option word an option switches belongs to the world model, not here.
#define VORNACLE_CHARACTER_OPTIONS(X)                                                                    \
    X(AutoRepeatAttacks, 0) X(IgnoreAllegianceRequests, 1) X(IgnoreFellowshipRequests, 2)                \
    X(IgnoreAllTradeRequests, 3) X(DisableMostWeatherEffects, 4) X(AlwaysDaylightOutdoors, 5)            \
    X(LetOtherPlayersGiveYouItems, 6) X(KeepCombatTargetsInView, 7) X(Display3dTooltips, 8)              \
    X(AttemptToDeceiveOtherPlayers, 9) X(RunAsDefaultMovement, 10) X(StayInChatModeAfterSendingMessage, 11) \
    X(AdvancedCombatInterface, 12) X(AutoTarget, 13) X(VividTargetingIndicator, 14)                      \
    X(ShareFellowshipExpAndLuminance, 15) X(AcceptCorpseLootingPermissions, 16) X(ShareFellowshipLoot, 17) \
    X(AutomaticallyAcceptFellowshipRequests, 18) X(SideBySideVitals, 19) X(ShowCoordinatesByTheRadar, 20) \
    X(DisplaySpellDurations, 21) X(DisableHouseRestrictionEffects, 22) X(DragItemToPlayerOpensTrade, 23) \
    X(ShowAllegianceLogons, 24) X(UseChargeAttack, 25) X(UseCraftingChanceOfSuccessDialog, 26)           \
    X(ListenToAllegianceChat, 27) X(AllowOthersToSeeYourDateOfBirth, 28) X(AllowOthersToSeeYourAge, 29)  \
    X(AllowOthersToSeeYourChessRank, 30) X(AllowOthersToSeeYourFishingSkill, 31)                         \
    X(AllowOthersToSeeYourNumberOfDeaths, 32) X(DisplayTimestamps, 33) X(SalvageMultipleMaterialsAtOnce, 34) \
    X(ListenToGeneralChat, 35) X(ListenToTradeChat, 36) X(ListenToLFGChat, 37) X(ListenToRoleplayChat, 38) \
    X(AppearOffline, 39) X(AllowOthersToSeeYourNumberOfTitles, 40) X(UseMainPackAsDefaultForPickingUpItems, 41) \
    X(LeadMissileTargets, 42) X(UseFastMissiles, 43) X(FilterLanguage, 44) X(ConfirmUseOfRareGems, 45)   \
    X(ListenToSocietyChat, 46) X(ShowYourHelmOrHeadGear, 47) X(DisableDistanceFog, 48) X(UseMouseTurning, 49) \
    X(ShowYourCloak, 50) X(LockUI, 51) X(ListenToPKDeathMessages, 52) X(CharacterOptions1Default, 53)     \
    X(CharacterOptions2Default, 54)

// VORNACLE_NUMBERED_ENUM numbers the options from 0 to 54 with no gaps, so there are 55 values and
// from_repr turns any number past 54 into none. The numbers are independent of the flag bits
// above; for example, option 15 is ShareFellowshipExpAndLuminance while FELLOWSHIP_SHARE_XP is bit
// 18 of the first word. CharacterOptions1Default and CharacterOptions2Default take the last two
// numbers. ConfirmationType below works the same way, with Undefined at 0 and eight values through
// YesNo at 7.
VORNACLE_NUMBERED_ENUM(CharacterOption, VORNACLE_CHARACTER_OPTIONS)

#define VORNACLE_CONFIRMATION_TYPES(X)                                                                   \
    X(Undefined, 0) X(SwearAllegiance, 1) X(AlterSkill, 2) X(AlterAttribute, 3) X(Fellowship, 4)         \
    X(CraftInteraction, 5) X(Augmentation, 6) X(YesNo, 7)

VORNACLE_NUMBERED_ENUM(ConfirmationType, VORNACLE_CONFIRMATION_TYPES)

}  // namespace vornacle_common
