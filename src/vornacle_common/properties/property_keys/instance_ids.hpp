// Instance-id property keys: references to other objects.
//
// One table of (name, number) per enumeration; the valid set, the names and the
// conversion from a raw wire number (`from_repr`) all derive from it.
#pragma once

#include "vornacle_common/numbered_enum.hpp"

namespace vornacle_common {

#define VORNACLE_PROPERTY_INSTANCE_ID_KEYS(X) \
    X(Owner, 1) X(Container, 2) X(Wielder, 3) X(Freezer, 4) X(Viewer, 5) X(Generator, 6) X(Scribe, 7)              \
    X(CurrentCombatTarget, 8) X(CurrentEnemy, 9) X(ProjectileLauncher, 10) X(CurrentAttacker, 11)                  \
    X(CurrentDamager, 12) X(CurrentFollowTarget, 13) X(CurrentAppraisalTarget, 14)                                 \
    X(CurrentFellowshipAppraisalTarget, 15) X(ActivationTarget, 16) X(Creator, 17) X(Victim, 18) X(Killer, 19)     \
    X(Vendor, 20) X(Customer, 21) X(Bonded, 22) X(Wounder, 23) X(Allegiance, 24) X(Patron, 25) X(Monarch, 26)      \
    X(CombatTarget, 27) X(HealthQueryTarget, 28) X(LastUnlocker, 29) X(CrashAndTurnTarget, 30)                     \
    X(AllowedActivator, 31) X(HouseOwner, 32) X(House, 33) X(Slumlord, 34) X(ManaQueryTarget, 35)                  \
    X(CurrentGame, 36) X(RequestedAppraisalTarget, 37) X(AllowedWielder, 38) X(AssignedTarget, 39)                 \
    X(LimboSource, 40) X(Snooper, 41) X(TeleportedCharacter, 42) X(Pet, 43) X(PetOwner, 44) X(PetDevice, 45)       \
    X(PcapRecordedObjectIid, 8000) X(PcapRecordedParentIid, 8008)

VORNACLE_NUMBERED_ENUM(PropertyInstanceId, VORNACLE_PROPERTY_INSTANCE_ID_KEYS)

}  // namespace vornacle_common
