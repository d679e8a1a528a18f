// Inventory ownership: which objects the player owns or wears, kept in step with where the
// server says each object is.
#include <algorithm>
#include <vector>

#include "vornacle_world/world_state.hpp"

namespace vornacle_world {

using vornacle_common::PropertyInstanceId;
using vornacle_common::PropertyInt;
using vornacle_common::PropertyUpdate;

void WorldState::update_player_inventory_recursive(Guid root, bool owned) {
    // Each object is visited once, so a containment cycle the server reports still ends.
    std::unordered_set<Guid> visited;
    std::vector<Guid> work{root};
    while (!work.empty()) {
        const Guid guid = work.back();
        work.pop_back();
        if (!visited.insert(guid).second) continue;
        if (owned) {
            player.inventory.insert(guid);
        } else {
            player.inventory.erase(guid);
            player.equipped.erase(guid);
        }
        if (guid == Guid{}) continue;
        for (const auto& [child, entity] : entities) {
            const Guid* container = entity.properties.iids.get(PropertyInstanceId::Container);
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
    if (Entity* entity = entities.get_mut(target)) {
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
    Entity* entity = entities.get_mut(guid);
    const bool is_player = guid == player.guid && guid != Guid{};
    if (key == kWielder && entity) {
        if (value == Guid{}) {
            entity->parent_id.reset();
        } else if (!is_player) {
            emit_entity_world_presence_cleared(guid, events);
        }
    }
    if (key == kContainer) {
        if (entity && !is_player && value != Guid{}) emit_entity_world_presence_cleared(guid, events);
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
