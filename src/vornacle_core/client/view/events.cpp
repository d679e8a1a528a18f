/*
 * Turns view-event data into text: the debug form of an action result's reason and the name of
 * each view-event kind. describe_to visits the reason's variant and writes the active alternative
 * through the DebugWriter. kind_name looks up the event's active alternative index in a fixed
 * table of names.
 */
#include "vornacle_core/client/view/events.hpp"

#include <array>

#include "vornacle_common/overloaded.hpp"

namespace vornacle_core::client {

void describe_to(vornacle_common::DebugWriter& d, const ActionResultReason& reason) {
    // std::visit with overloaded needs a handler for every alternative, so adding one to
    // ActionResultReason without a lambda here fails to compile.
    std::visit(vornacle_common::overloaded{
                   [&](const ActionResultReason::Weenie& r) {
                       // raw writes its text as given, while value writes the field in its own
                       // debug form; that is how the optional text shows whether it is present.
                       d.raw("Weenie(");
                       d.value(r.code);
                       d.raw(", ");
                       d.value(r.text);
                       d.raw(")");
                   },
                   [&](const ActionResultReason::InventoryServerSaveFailed& r) {
                       // This alternative alone is written as a record through begin, field and
                       // end, so its two fields print with their names; the others print
                       // positionally.
                       d.begin("InventoryServerSaveFailed");
                       d.field("item_guid", r.item_guid);
                       d.field("error", r.error);
                       d.end();
                   },
                   [&](const ActionResultReason::Character& r) {
                       d.raw("Character(");
                       d.value(r.kind);
                       d.raw(")");
                   },
                   [&](const ActionResultReason::General& r) {
                       d.raw("General(");
                       d.value(r.text);
                       d.raw(")");
                   },
                   [&](const ActionResultReason::Transport& r) {
                       d.raw("Transport(");
                       d.value(r.text);
                       d.raw(")");
                   },
               },
               reason.value);
}

std::string_view ClientViewEvent::kind_name() const {
    // Entries must follow the order of Value's alternatives, since lookup is by index:
    // StatusChanged is index 0 and ViewReset the last. The array is sized by the variant, so a
    // longer list fails to compile, but a shorter or reordered one still compiles.
    static constexpr std::array<std::string_view, std::variant_size_v<Value>> kNames{
        "StatusChanged",
        "DerivedStatsUpdated",
        "LevelInfoUpdated",
        "VitalsUpdated",
        "SpellsUpdated",
        "PlayerOptionsUpdated",
        "EnchantmentsUpdated",
        "ActiveCharacterConfirmationUpdated",
        "BusyOperationUpdated",
        "BusyOperationCompleted",
        "ActionResult",
        "EntityCreated",
        "EntityUpdated",
        "EntityHealthUpdated",
        "BookUpdated",
        "EntityIdentified",
        "PropertiesUpdated",
        "EntityPositionUpdated",
        "EntityVectorUpdated",
        "EntityMotionUpdated",
        "RuntimeBodySnapshot",
        "RuntimeBodyUpdated",
        "RuntimeBodyRemoved",
        "RuntimeBodiesReset",
        "PlayerGroundedUpdated",
        "SelfMovementKinematicsUpdated",
        "PlayerServerControlledMovement",
        "ForcedReposition",
        "TeleportStarted",
        "EntityRemoved",
        "ServerTimeSynced",
        "CombatModeUpdated",
        "VendorStateUpdated",
        "VendorItemIdentified",
        "FellowshipStateUpdated",
        "FellowshipActivity",
        "TradeStateUpdated",
        "ContainerOpened",
        "ContainerClosed",
        "ItemManaResponse",
        "SystemMessage",
        "SpeechHeard",
        "ChannelMessage",
        "TellReceived",
        "CodedText",
        "CharacterList",
        "CharacterCreateResponse",
        "CharacterDeleteResponse",
        "CharacterEnterWorldServerReady",
        "PlayerCreated",
        "ServerName",
        "EmoteText",
        "SoulEmote",
        "PingResponse",
        "LogLine",
        "CombatFeedback",
        "AccountBooted",
        "DebugSnapshot",
        "PlainRecord",
        "ViewReset",
    };
    return kNames[value.index()];
}

}  // namespace vornacle_core::client
