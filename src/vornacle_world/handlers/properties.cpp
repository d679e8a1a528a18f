/*
 * Applies property-update messages and stack-size changes to the world. Each of the fourteen
 * property alternatives, public or private, is turned into a `PropertyUpdate` and applied through
 * `apply_property_update_to_target`, which returns the guid it was applied to. `side_effects` then
 * appends any events that depend on the message kind and the property, and a PropertiesUpdated
 * event for that guid comes last. The private forms name no object, so they are passed a zero
 * guid.
 */
#include "vornacle_world/handlers/properties.hpp"

#include <array>
#include <type_traits>
#include <vector>

#include "vornacle_common/overloaded.hpp"
#include "vornacle_world/world_state.hpp"

namespace vornacle_world::handlers::properties {
namespace {

namespace proto = vornacle_protocol;
using Message = proto::GameMessage;
using vornacle_common::PropertyInt;
using vornacle_common::PropertyInt64;
using vornacle_common::PropertyUpdate;

// These raw property numbers are compared with the message's raw `property` field before any typed
// conversion.
constexpr std::uint32_t kAvailableSkillCredits = 24;
constexpr std::uint32_t kLevel = 25;
constexpr std::uint32_t kCombatMode = 40;

// Known keys become typed updates and unknown ones are kept raw. The Int64 form does this inline
// with `from_repr`, while the others rely on the `try_from_raw_*` helpers.
PropertyUpdate update_of(const proto::UpdatePropertyInt& m) { return PropertyUpdate::try_from_raw_int(m.property, m.value); }
PropertyUpdate update_of(const proto::UpdatePropertyInt64& m) {
    if (auto key = vornacle_common::from_repr<PropertyInt64>(m.property)) {
        return PropertyUpdate{PropertyUpdate::Int64{*key, m.value}};
    }
    return PropertyUpdate{PropertyUpdate::UnknownInt64{m.property, m.value}};
}
PropertyUpdate update_of(const proto::UpdatePropertyBool& m) { return PropertyUpdate::try_from_raw_bool(m.property, m.value); }
PropertyUpdate update_of(const proto::UpdatePropertyFloat& m) {
    return PropertyUpdate::try_from_raw_float(m.property, m.value);
}
PropertyUpdate update_of(const proto::UpdatePropertyString& m) {
    return PropertyUpdate::try_from_raw_string(m.property, m.value);
}
PropertyUpdate update_of(const proto::UpdatePropertyDataId& m) {
    return PropertyUpdate::try_from_raw_did(m.property, m.value);
}
PropertyUpdate update_of(const proto::UpdatePropertyInstanceId& m) {
    return PropertyUpdate::try_from_raw_iid(m.property, m.value);
}

void report_combat_mode(WorldState& world, std::int32_t sent, WorldEvents& events) {
    // The value already stored on the player takes priority over the value in the message; the
    // message's value is used only when the player has none.
    const std::int32_t value = world.player_int_property(kCombatMode).value_or(sent);
    events.push_back(WorldEvent{WorldEvent::CombatModeUpdated{combat_mode_of(value)}});
}

// What the change of one property means beyond the store, for the message kind `Alt`.
template <class Alt>
void side_effects(WorldState& world, Guid target, const Alt& alt, WorldEvents& events) {
    const auto& m = alt.data;
    // A zero target never counts as the player, even before the player is named.
    const bool for_player = target != Guid{} && target == world.player.guid;
    if constexpr (std::is_same_v<Alt, Message::PrivateUpdatePropertyInt>) {
        if (!for_player) return;
        // Only the private int form emits level info, and only for these two properties; derived
        // stats follow every int update for the player.
        if (m.property == kAvailableSkillCredits || m.property == kLevel) world.emit_level_info(events);
        if (m.property == kCombatMode) report_combat_mode(world, m.value, events);
        world.emit_player_derived_stats(events);
    } else if constexpr (std::is_same_v<Alt, Message::PublicUpdatePropertyInt>) {
        if (!for_player) return;
        if (m.property == kCombatMode) report_combat_mode(world, m.value, events);
        world.emit_player_derived_stats(events);
    } else if constexpr (std::is_same_v<Alt, Message::PrivateUpdatePropertyInt64>) {
        // These three raw Int64 ids append a fresh PlayerLevelInfoUpdated, but only for the
        // player's private updates.
        if (for_player && (m.property == 1 || m.property == 2 || m.property == 6)) {
            events.push_back(WorldEvent{WorldEvent::PlayerLevelInfoUpdated{world.get_level_info()}});
        }
    } else if constexpr (std::is_same_v<Alt, Message::PrivateUpdatePropertyFloat> ||
                         std::is_same_v<Alt, Message::PublicUpdatePropertyFloat>) {
        if (for_player) world.emit_player_derived_stats(events);
    } else if constexpr (std::is_same_v<Alt, Message::PrivateUpdatePropertyInstanceId> ||
                         std::is_same_v<Alt, Message::PublicUpdatePropertyInstanceId>) {
        // Any object's container or wielder moves it between the world and inventories.
        if (vornacle_common::from_repr<vornacle_common::PropertyInstanceId>(m.property)) {
            world.apply_instance_id_side_effect(target, m.property, m.value, events);
        }
    }
}

template <class Alt>
bool handle_property(WorldState& world, const Alt& alt, WorldEvents& events) {
    // The private form names no object: it is the player's own.
    const Guid named = Alt::Form::kForm == proto::PropertyForm::Private ? Guid{} : alt.data.guid;
    PropertyUpdate update = update_of(alt.data);
    // The world resolves a zero `named` guid to the target it actually applied the update to, and
    // that target is used for the side effects and the event.
    const Guid target = world.apply_property_update_to_target(named, update);
    side_effects(world, target, alt, events);
    // PropertiesUpdated is appended after the side-effect events and carries the single update,
    // moved in.
    events.push_back(WorldEvent{WorldEvent::PropertiesUpdated{target, {std::move(update)}}});
    return true;
}

template <class Alt, class... Kinds>
constexpr bool kOneOf = (std::is_same_v<Alt, Kinds> || ...);

template <class Alt>
concept PropertyMessage =
    kOneOf<Alt, Message::PrivateUpdatePropertyInt, Message::PublicUpdatePropertyInt, Message::PrivateUpdatePropertyInt64,
           Message::PublicUpdatePropertyInt64, Message::PrivateUpdatePropertyBool, Message::PublicUpdatePropertyBool,
           Message::PrivateUpdatePropertyFloat, Message::PublicUpdatePropertyFloat, Message::PrivateUpdatePropertyString,
           Message::PublicUpdatePropertyString, Message::PrivateUpdatePropertyDataId,
           Message::PublicUpdatePropertyDataId, Message::PrivateUpdatePropertyInstanceId,
           Message::PublicUpdatePropertyInstanceId>;

bool handle_stack_size(WorldState& world, const proto::SetStackSizeData& m, WorldEvents& events) {
    auto entity = world.entities.get_mut(m.object_guid);
    // A stack-size change for an unknown object is declined and appends nothing.
    if (!entity) return false;
    // Stack size and value arrive unsigned and are cast to `int32_t` to fit the int property type.
    std::vector<PropertyUpdate> updates{
        PropertyUpdate{PropertyUpdate::Int{PropertyInt::StackSize, static_cast<std::int32_t>(m.stack_size)}},
        PropertyUpdate{PropertyUpdate::Int{PropertyInt::Value, static_cast<std::int32_t>(m.value)}},
    };
    for (const auto& update : updates) entity->properties.apply(update);
    events.push_back(WorldEvent{WorldEvent::PropertiesUpdated{m.object_guid, std::move(updates)}});
    return true;
}

}  // namespace

std::uint32_t combat_mode_of(std::int32_t value) {
    // 1 peace, 2 melee, 4 missile, 8 magic; every other value reads as peace, 0 as none.
    constexpr std::array<std::uint32_t, 9> kModes{0, 1, 2, 1, 4, 1, 1, 1, 8};
    const auto raw = static_cast<std::uint32_t>(value);
    // A negative value turns into a large unsigned number, so -1 becomes 4294967295, falls outside
    // the table and reads as peace.
    return raw < kModes.size() ? kModes[raw] : 1;
}

bool handle_message(WorldState& world, const Message& message, WorldEvents& events) {
    return std::visit(vornacle_common::overloaded{
                          [&]<PropertyMessage Alt>(const Alt& alt) { return handle_property(world, alt, events); },
                          [&](const Message::SetStackSize& alt) { return handle_stack_size(world, alt.data, events); },
                          [](const auto&) { return false; },
                      },
                      message.value);
}

}  // namespace vornacle_world::handlers::properties
