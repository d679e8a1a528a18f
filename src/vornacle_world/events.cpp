/*
 * Gives each WorldEvent alternative a printable name by indexing a fixed table with the variant's
 * active index. The table must list names in exactly the order of WorldEvent::Value.
 */
#include "vornacle_world/events.hpp"

#include <array>

namespace vornacle_world {

std::string_view WorldEvent::kind_name() const {
    // Sized by variant_size_v: a name beyond the alternatives fails to compile. An alternative
    // added without a name here gets an empty string_view, and any name out of order mislabels
    // every kind after it.
    static constexpr std::array<std::string_view, std::variant_size_v<Value>> kNames{
        "EntityCreated",
        "EntityUpdated",
        "EntityHealthUpdated",
        "BookUpdated",
        "EntityPositionUpdated",
        "EntityIdentified",
        "EntityVectorUpdated",
        "EntityMotionUpdated",
        "RuntimeBodyChanged",
        "RuntimeBodyRemoved",
        "RuntimeBodiesSuspended",
        "EntityRemoved",
        "PlayerVitalUpdated",
        "PlayerAttributeUpdated",
        "PlayerSkillUpdated",
        "PlayerLevelInfoUpdated",
        "PropertiesUpdated",
        "PlayerInfoUpdated",
        "PlayerEnchantmentsUpdated",
        "PlayerGroundedUpdated",
        "PlayerPositionAccepted",
        "PlayerAutonomousPositionAccepted",
        "SpellLearned",
        "SpellRemoved",
        "CombatModeUpdated",
        "ServerTimeSynced",
        "PlayerTeleportStarted",
        "PlayerDerivedStatsUpdated",
        "EntityPhysicsStateUpdated",
        "DoorOpenUpdated",
        "EntityVisibilityUpdated",
        "PlayerServerControlledMovement",
        "ForcedReposition",
        "WeenieError",
        "WeenieErrorWithString",
        "UseDone",
        "ContainerOpened",
        "ContainerClosed",
        "VendorStateUpdated",
        "VendorItemIdentified",
        "FellowshipStateUpdated",
        "FellowshipActivity",
        "TradeStateUpdated",
    };
    // index() picks the entry at the same position as the held alternative, e.g. 0 gives
    // EntityCreated.
    return kNames[value.index()];
}

}  // namespace vornacle_world
