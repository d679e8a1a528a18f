#include "vornacle_world/handlers/inventory.hpp"

#include <string>

#include "vornacle_common/overloaded.hpp"
#include "vornacle_world/world_state.hpp"

namespace vornacle_world::handlers::inventory {
namespace {

using Message = vornacle_protocol::GameMessage;
using vornacle_common::PropertyInstanceId;

bool create(WorldState& world, const vornacle_protocol::ObjectDescriptionData& description, WorldEvents& events) {
    const auto& weenie = description.public_weenie_desc;
    const Guid guid = weenie.guid;
    // An object created without a position is not placed: every field zero, rotation included.
    Entity entity = Entity::make(guid, weenie.name.value_or("Unknown"), description.pos.value_or(WorldPosition{}));
    entity.apply_description(description);
    world.upsert_entity_from_create(entity, events);
    if (const Guid* container = entity.properties.iids.get(PropertyInstanceId::Container);
        container && world.open_containers.contains(*container)) {
        world.mark_container_preview(guid);
    }
    world.sync_player_ownership_for_entity(guid);
    world.reconcile_entity_retention(guid);
    return true;
}

// The server deleted the object, or took it out of the player's hands for good. The entity
// stays known, hidden by its delete mark; its body leaves the scene and front ends are told
// it is gone, so nothing keeps showing or colliding with it.
bool remove(WorldState& world, Guid guid, WorldEvents& events) {
    world.update_player_inventory_recursive(guid, false);
    world.mark_entity_explicit_delete(guid);
    if (!world.entities.contains(guid)) return true;
    if (guid != Guid{}) {
        const SpatialBodyId body = world.body_id_for_guid(guid);
        if (world.spatial.bodies().erase(body) != 0) events.push_back(WorldEvent{WorldEvent::RuntimeBodyRemoved{body}});
    }
    events.push_back(WorldEvent{WorldEvent::EntityRemoved{guid}});
    return true;
}

bool parent(WorldState& world, const vornacle_protocol::ParentEventData& m, WorldEvents& events) {
    Entity* child = world.entities.get_mut(m.child_guid);
    if (!child) return false;
    if (m.parent_guid == Guid{}) {
        child->parent_id.reset();
    } else {
        child->parent_id = m.parent_guid;
    }
    // Attached to another object, it leaves the world, and its body is announced as gone.
    if (m.parent_guid != Guid{} && m.child_guid != world.player.guid) {
        world.emit_entity_world_presence_cleared(m.child_guid, events);
    }
    world.reconcile_entity_retention(m.child_guid);
    return true;
}

bool pickup(WorldState& world, Guid guid, WorldEvents& events) {
    if (!world.entities.contains(guid)) return false;
    world.emit_entity_world_presence_cleared(guid, events);
    auto retention = world.reconcile_entity_retention(guid);
    if (retention && !retention->retained()) world.mark_entity_explicit_delete(guid);
    return true;
}

}  // namespace

bool handle_message(WorldState& world, const Message& message, WorldEvents& events) {
    return std::visit(vornacle_common::overloaded{
                          [&](const Message::ObjectCreate& m) { return create(world, m.data, events); },
                          [&](const Message::ObjectDelete& m) { return remove(world, m.data.guid, events); },
                          [&](const Message::InventoryRemoveObject& m) {
                              return remove(world, m.data.object_guid, events);
                          },
                          [&](const Message::ParentEvent& m) { return parent(world, m.data, events); },
                          [&](const Message::PickupEvent& m) { return pickup(world, m.data.guid, events); },
                          [](const auto&) { return false; },
                      },
                      message.value);
}

}  // namespace vornacle_world::handlers::inventory
