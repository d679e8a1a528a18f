// Entity liveness: which objects the front ends see, what keeps an object, and when a
// forgotten object becomes eligible to be dropped.
#include <algorithm>
#include <memory>

#include "vornacle_common/properties/object.hpp"
#include "vornacle_world/world_state.hpp"

namespace vornacle_world {

namespace {

using vornacle_common::PropertyInstanceId;

// Returns the guid stored under the key in the entity's instance-id properties, or a default Guid
// when it has none; callers read Guid{} as "no such link".
Guid instance_property(const Entity& e, PropertyInstanceId key) {
    const Guid* value = e.properties.iids.get(key);
    return value ? *value : Guid{};
}

}  // namespace

// Deleted objects stay stored, so a plain `entities.get` would still find them; this returns null
// for unknown guids and for any entity marked explicitly deleted.
const Entity* WorldState::get_visible_entity(Guid guid) const {
    return is_entity_client_visible(guid) ? entities.get(guid) : nullptr;
}

// An entity with no lifecycle record counts as visible; a later create clears `explicit_delete`,
// which makes the object visible again.
bool WorldState::is_entity_client_visible(Guid guid) const {
    if (!entities.contains(guid)) return false;
    const EntityLifecycleRecord* record = lifecycle.get(guid);
    return !record || !record->explicit_delete;
}

void WorldState::mark_container_preview(Guid guid) { lifecycle.get_or_default_mut(guid).container_preview = true; }

void WorldState::mark_entity_explicit_delete(Guid guid) { lifecycle.get_or_default_mut(guid).explicit_delete = true; }

// Returns none only for unknown guids. A container link counts as holding the entity unless the
// record marks it a preview and that container is not open now: container set and closed with
// `container_preview` set gives false, but the same with no record gives true.
std::optional<RetentionSnapshot> WorldState::retention_snapshot(Guid guid, double now) const {
    const Entity* e = entities.get(guid);
    if (!e) return std::nullopt;
    const EntityLifecycleRecord* record = lifecycle.get(guid);
    const Guid container = instance_property(*e, PropertyInstanceId::Container);
    const Guid wielder = instance_property(*e, PropertyInstanceId::Wielder);
    const bool container_open = container != Guid{} && open_containers.contains(container);

    RetentionSnapshot s;
    s.in_world = e->position.landblock_id != 0;
    s.in_player_inventory = player.inventory.contains(guid);
    s.in_player_equipment = player.equipped.contains(guid);
    s.container_open = container_open;
    s.held_in_container = container != Guid{} && (container_open || !record || !record->container_preview);
    s.wielder_known = wielder != Guid{} && entities.contains(wielder);
    s.has_parent = e->parent_id.has_value();
    if (record) {
        s.retained_by_trade = record->retained_by_trade;
        s.container_preview = record->container_preview;
        s.explicit_delete = record->explicit_delete;
        // With eligibility stamped at 10.0 and now 12.5, it is due; without a record it is never
        // due.
        s.prune_due = record->prune_eligible_since && now >= *record->prune_eligible_since;
    }
    return s;
}

// A retained entity loses any prune stamp, and compaction drops a record left at its defaults; an
// unretained one keeps its stamp untouched.
std::optional<RetentionSnapshot> WorldState::reconcile_entity_retention(Guid guid) {
    auto snapshot = retention_snapshot(guid, world_time_seconds());
    if (snapshot && snapshot->retained()) {
        if (auto it = lifecycle.records.find(guid); it != lifecycle.records.end()) {
            it->second.prune_eligible_since.reset();
            lifecycle.compact(guid);
        }
    }
    return snapshot;
}

// Runtime and front ends drop events within a message or two, so a stream of creates
// reuses one copy; while any holder keeps it, it stays as it was and a new one is made.
vornacle_common::Shared<Entity> WorldState::event_entity(const Entity& stored) {
    return event_entities_.share(stored);
}

// Returns whether the guid was already known. `known` is read before `add_entity` overwrites it,
// so the old copy's container can still count as a preview.
bool WorldState::upsert_entity_from_create(Entity&& entity, WorldEvents& events) {
    const Guid guid = entity.guid;
    const Entity* known = entities.get(guid);

    // 1. Seen in a container the server has open?
    const auto in_open_container = [&](const Entity& e) {
        const Guid container = instance_property(e, PropertyInstanceId::Container);
        return container != Guid{} && open_containers.contains(container);
    };
    // Previewed if either the incoming or the stored copy names a container that is open now.
    const bool previewed = in_open_container(entity) || (known && in_open_container(*known));

    // 2. A created object starts its life afresh.
    const bool retained_by_trade =
        trade && (std::ranges::find(trade->self_items, guid) != trade->self_items.end() ||
                  std::ranges::find(trade->partner_items, guid) != trade->partner_items.end());
    // `update` allocates nothing when the result is all defaults; the preview flag survives only
    // while the object is still seen through an open container.
    lifecycle.update(guid, [&](EntityLifecycleRecord& record) {
        record.explicit_delete = false;
        record.prune_eligible_since.reset();
        record.retained_by_trade = retained_by_trade;
        if (!previewed) record.container_preview = false;
    });

    // 3. Store it, built once, and report it.
    const bool was_known = known != nullptr;
    using vornacle_common::PhysicsState;
    // Read before the move on the next line leaves `entity` moved-from.
    const PhysicsState state(entity.physics_state);
    add_entity(std::move(entity));
    const Entity& stored = *entities.get(guid);
    if (was_known) {
        events.push_back({WorldEvent::EntityUpdated{event_entity(stored)}});
    } else {
        events.push_back({WorldEvent::EntityCreated{event_entity(stored)}});
    }

    // 4. Objects the server created hidden.
    if (state.intersects(PhysicsState::NO_DRAW | PhysicsState::HIDDEN | PhysicsState::CLOAKED)) {
        // Sent after the create or update event, so front ends already know the entity they are
        // told to hide.
        events.push_back({WorldEvent::EntityVisibilityUpdated{guid, false}});
    }
    return was_known;
}

// The stamp is the current world time, so `retention_snapshot` reports it as due at once. Returns
// false for unknown or retained entities and leaves them unstamped.
bool WorldState::mark_entity_immediately_eligible_for_pruning_if_unretained(Guid guid) {
    const auto snapshot = reconcile_entity_retention(guid);
    if (!snapshot || snapshot->retained()) return false;
    lifecycle.get_or_default_mut(guid).prune_eligible_since = world_time_seconds();
    return true;
}

void WorldState::mark_container_preview_entities_for_prune(const std::vector<Guid>& guids) {
    for (Guid guid : guids) {
        const auto snapshot = reconcile_entity_retention(guid);
        if (!snapshot) continue;
        const RetentionSnapshot& s = *snapshot;
        // Retention by trade alone is left out here, so an entity kept only by a trade still has
        // its preview container cleared and is stamped below.
        const bool held = s.in_world || s.in_player_inventory || s.in_player_equipment || s.container_open ||
                          s.held_in_container || s.wielder_known || s.has_parent;
        if (held) {
            if (auto it = lifecycle.records.find(guid); it != lifecycle.records.end()) {
                it->second.container_preview = false;
                lifecycle.compact(guid);
            }
            // The entity is evaluated again after its preview flag has changed.
            reconcile_entity_retention(guid);
            continue;
        }
        // The handle is dropped at the end of this statement, which removes the entity from the
        // old container's children list.
        entities.get_mut(guid)->set_container_id(std::nullopt);
        EntityLifecycleRecord& record = lifecycle.get_or_default_mut(guid);
        record.container_preview = false;
        lifecycle.compact(guid);
        // The record is looked up again because `compact` may have erased it, which leaves the
        // `record` reference dangling.
        lifecycle.get_or_default_mut(guid).prune_eligible_since = world_time_seconds();
    }
}

}  // namespace vornacle_world
