// Inventory, containers and wielding: an item's location properties, the player's ownership
// sets and the item's lifecycle, kept in step with where the server says each object is.
#include <algorithm>
#include <utility>
#include <vector>

#include "vornacle_world/world_state.hpp"

namespace vornacle_world {

using vornacle_common::PropertyInstanceId;
using vornacle_common::PropertyInt;
using vornacle_common::PropertyUpdate;

namespace {

// Applies the location updates to a known item and reports them; false for an unknown one.
bool move_item(WorldState& world, Guid item, std::vector<PropertyUpdate> updates, bool clear_world_presence,
               WorldEvents& events) {
    {
        auto entity = world.entities.get_mut(item);
        if (!entity) return false;
        for (const PropertyUpdate& update : updates) entity->properties.apply(update);
    }
    world.finalize_entity_inventory_location_update(item, clear_world_presence, std::move(updates), events);
    return true;
}

PropertyUpdate instance_id(PropertyInstanceId key, Guid value) { return {PropertyUpdate::InstanceId{key, value}}; }
PropertyUpdate wielded_location(std::uint32_t location) {
    return {PropertyUpdate::Int{PropertyInt::CurrentWieldedLocation, static_cast<std::int32_t>(location)}};
}

// Whether `guid` lies inside `root`, through any depth of containers. A chain longer than
// the number of known objects is a containment cycle the server reported: it ends there.
bool is_inside(const EntityManager& entities, Guid guid, Guid root) {
    for (std::size_t steps = 0; steps <= entities.size(); ++steps) {
        const Entity* entity = entities.get(guid);
        const Guid* container = entity ? entity->properties.iids.get(PropertyInstanceId::Container) : nullptr;
        if (!container) return false;
        if (*container == root) return true;
        if (*container == Guid{}) return false;  // "no container" holds nothing
        guid = *container;
    }
    return false;
}

// Takes the object and everything inside it out of the player's inventory and hands.
void release_from_player(PlayerState& player, const EntityManager& entities, Guid root) {
    player.inventory.erase(root);
    player.equipped.erase(root);
    if (root == Guid{}) return;  // "no object" holds nothing
    // Only what the player holds can leave: look up from each of those rather than down
    // through every known object, which every create of an unowned object would pay.
    std::vector<Guid> leaving;
    for (Guid guid : player.inventory) {
        if (is_inside(entities, guid, root)) leaving.push_back(guid);
    }
    for (const auto& [guid, mask] : player.equipped) {
        if (is_inside(entities, guid, root)) leaving.push_back(guid);
    }
    for (Guid guid : leaving) {
        player.inventory.erase(guid);
        player.equipped.erase(guid);
    }
}

}  // namespace

bool WorldState::wield_entity_for(Guid item, Guid wielder, std::uint32_t location, WorldEvents& events) {
    return move_item(*this, item,
                     {instance_id(PropertyInstanceId::Wielder, wielder), instance_id(PropertyInstanceId::Container, {}),
                      wielded_location(location)},
                     true, events);
}

bool WorldState::move_entity_into_container(Guid item, Guid container, WorldEvents& events) {
    return move_item(*this, item,
                     {instance_id(PropertyInstanceId::Container, container),
                      instance_id(PropertyInstanceId::Wielder, {}), wielded_location(0)},
                     true, events);
}

bool WorldState::move_entity_into_world(Guid item, WorldEvents& events) {
    // The new position arrives by its own message, so the item's place is left alone here.
    return move_item(*this, item,
                     {instance_id(PropertyInstanceId::Container, {}), instance_id(PropertyInstanceId::Wielder, {}),
                      wielded_location(0)},
                     false, events);
}

void WorldState::finalize_entity_inventory_location_update(Guid item, bool clear_world_presence,
                                                           std::vector<PropertyUpdate> updates, WorldEvents& events) {
    if (clear_world_presence) emit_entity_world_presence_cleared(item, events);
    sync_player_ownership_for_entity(item);
    reconcile_entity_retention(item);
    events.push_back({WorldEvent::PropertiesUpdated{item, std::move(updates)}});
}

std::vector<Guid> WorldState::current_container_preview_item_guids(Guid container) const {
    std::vector<Guid> guids;
    for (Guid guid : entities.children_of(container)) {
        const Guid* held_in = entities.get(guid)->properties.iids.get(PropertyInstanceId::Container);
        const EntityLifecycleRecord* record = lifecycle.get(guid);
        if (held_in && *held_in == container && record && record->container_preview) guids.push_back(guid);
    }
    std::ranges::sort(guids);
    guids.erase(std::ranges::unique(guids).begin(), guids.end());
    return guids;
}

void WorldState::update_player_inventory_recursive(Guid root, bool owned) {
    if (!owned) {
        release_from_player(player, entities, root);
        return;
    }
    // Each object is visited once, so a containment cycle the server reports still ends.
    std::unordered_set<Guid> visited;
    std::vector<Guid> work{root};
    while (!work.empty()) {
        const Guid guid = work.back();
        work.pop_back();
        if (!visited.insert(guid).second) continue;
        player.inventory.insert(guid);
        if (guid == Guid{}) continue;
        for (Guid child : entities.children_of(guid)) {
            const Guid* container = entities.get(child)->properties.iids.get(PropertyInstanceId::Container);
            if (container && *container == guid) work.push_back(child);
        }
    }
}

void WorldState::sync_player_ownership_for_entity(Guid guid) {
    const Entity* entity = entities.get(guid);
    if (!entity) return;
    const auto id_of = [&](PropertyInstanceId key) {
        const Guid* value = entity->properties.iids.get(key);
        return value ? *value : Guid{};
    };
    const Guid container = id_of(PropertyInstanceId::Container);
    const Guid wielder = id_of(PropertyInstanceId::Wielder);
    const auto location = static_cast<std::uint32_t>(entity->properties.get_int_prop(PropertyInt::CurrentWieldedLocation).value_or(0));
    const Guid me = player.guid;
    // With no player yet, nothing is the player's.
    const bool worn = me != Guid{} && wielder == me;
    const bool owned = worn || (me != Guid{} && container == me) ||
                       (container != Guid{} && player.inventory.contains(container));

    update_player_inventory_recursive(guid, owned);
    if (worn) {
        player.inventory.insert(guid);
        player.equipped.insert_or_assign(guid, EquipMask::from_bits(location & 0x7FFFFFFFu));
    } else {
        player.equipped.erase(guid);
    }
}

Guid WorldState::apply_property_update_to_target(Guid target, const PropertyUpdate& update) {
    if (target == Guid{}) target = player.guid;
    if (auto entity = entities.get_mut(target)) {
        entity->properties.apply(update);
    } else if (vendor) {
        auto item = std::ranges::find(vendor->items, target, &CoreVendorItem::guid);
        if (item != vendor->items.end()) item->properties.apply(update);
    }
    return target;
}

void WorldState::apply_instance_id_side_effect(Guid guid, std::uint32_t key, Guid value, WorldEvents& events) {
    constexpr std::uint32_t kContainer = 2;
    constexpr std::uint32_t kWielder = 3;
    if (key != kContainer && key != kWielder) return;
    const bool known = entities.contains(guid);
    const bool is_player = guid == player.guid && guid != Guid{};
    if (key == kWielder && known) {
        if (value == Guid{}) {
            entities.get_mut(guid)->parent_id.reset();
        } else if (!is_player) {
            emit_entity_world_presence_cleared(guid, events);
        }
    }
    if (key == kContainer) {
        if (known && !is_player && value != Guid{}) emit_entity_world_presence_cleared(guid, events);
        if (value == Guid{}) {
            if (lifecycle.get(guid)) {
                lifecycle.get_or_default_mut(guid).container_preview = false;
                lifecycle.compact(guid);
            }
        } else if (open_containers.contains(value)) {
            mark_container_preview(guid);
        }
    }
    sync_player_ownership_for_entity(guid);
    reconcile_entity_retention(guid);
}

}  // namespace vornacle_world
