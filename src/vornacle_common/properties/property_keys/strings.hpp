// Text property keys.
//
// One table of (name, number) per enumeration; the valid set, the names and the
// conversion from a raw wire number (`from_repr`) all derive from it.
#pragma once

#include "vornacle_common/numbered_enum.hpp"

namespace vornacle_common {

// Each X(name, number) row becomes one PropertyString key. The rows run from 1 through 52, then
// 8006, 8031 to 8032 and 9001 to 9007, for 62 keys. There is no row at 0, so
// from_repr<PropertyString>(0) returns std::nullopt. Every line but the last needs its trailing
// backslash to stay in the macro.
#define VORNACLE_PROPERTY_STRING_KEYS(X) \
    X(Name, 1) X(Title, 2) X(Sex, 3) X(HeritageGroup, 4) X(Template, 5) X(AttackersName, 6) X(Inscription, 7)      \
    X(ScribeName, 8) X(VendorsName, 9) X(Fellowship, 10) X(MonarchsName, 11) X(LockCode, 12) X(KeyCode, 13)        \
    X(Use, 14) X(ShortDesc, 15) X(LongDesc, 16) X(ActivationTalk, 17) X(UseMessage, 18)                            \
    X(ItemHeritageGroupRestriction, 19) X(PluralName, 20) X(MonarchsTitle, 21) X(ActivationFailure, 22)            \
    X(ScribeAccount, 23) X(TownName, 24) X(CraftsmanName, 25) X(UsePkServerError, 26) X(ScoreCachedText, 27)       \
    X(ScoreDefaultEntryFormat, 28) X(ScoreFirstEntryFormat, 29) X(ScoreLastEntryFormat, 30)                        \
    X(ScoreOnlyEntryFormat, 31) X(ScoreNoEntry, 32) X(Quest, 33) X(GeneratorEvent, 34) X(PatronsTitle, 35)         \
    X(HouseOwnerName, 36) X(QuestRestriction, 37) X(AppraisalPortalDestination, 38) X(TinkerName, 39)              \
    X(ImbuerName, 40) X(HouseOwnerAccount, 41) X(DisplayName, 42) X(DateOfBirth, 43) X(ThirdPartyApi, 44)          \
    X(KillQuest, 45) X(Afk, 46) X(AllegianceName, 47) X(AugmentationAddQuest, 48) X(KillQuest2, 49)                \
    X(KillQuest3, 50) X(UseSendsSignal, 51) X(GearPlatingName, 52) X(PcapRecordedCurrentMotionState, 8006)         \
    X(PcapRecordedServerName, 8031) X(PcapRecordedCharacterName, 8032) X(AllegianceMotd, 9001)                     \
    X(AllegianceMotdSetBy, 9002) X(AllegianceSpeakerTitle, 9003) X(AllegianceSeneschalTitle, 9004)                 \
    X(AllegianceCastellanTitle, 9005) X(GodState, 9006) X(TinkerLog, 9007)

// Expands the table into PropertyString. HeritageGroup is 4 here and 188 in PropertyInt, so a raw
// number can only be read together with its enumeration.
VORNACLE_NUMBERED_ENUM(PropertyString, VORNACLE_PROPERTY_STRING_KEYS)

}  // namespace vornacle_common
