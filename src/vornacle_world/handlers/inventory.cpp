#include "vornacle_world/handlers/inventory.hpp"

#include "vornacle_common/overloaded.hpp"
#include "vornacle_world/world_state.hpp"

namespace vornacle_world::handlers::inventory {
namespace {

using Message = vornacle_protocol::GameMessage;

// The server deleted the object, or took it out of the player's hands for good. The entity
// stays known, hidden by its delete mark; its body leaves the scene and front ends are told
// it is gone, so nothing keeps showing or colliding with it.
bool handle_removal(WorldState& world, Guid guid, WorldEvents& events) {
    world.update_player_inventory_recursive(guid, false);
    world.lifecycle.records[guid].explicit_delete = true;
    if (!world.entities.contains(guid)) return true;
    if (guid != Guid{}) {
        const SpatialBodyId body = world.body_id_for_guid(guid);
        if (world.spatial.bodies().erase(body) != 0) events.push_back(WorldEvent{WorldEvent::RuntimeBodyRemoved{body}});
    }
    events.push_back(WorldEvent{WorldEvent::EntityRemoved{guid}});
    return true;
}

}  // namespace

bool handle_message(WorldState& world, const Message& message, WorldEvents& events) {
    return std::visit(vornacle_common::overloaded{
                          [&](const Message::ObjectDelete& m) { return handle_removal(world, m.data.guid, events); },
                          [&](const Message::InventoryRemoveObject& m) {
                              return handle_removal(world, m.data.object_guid, events);
                          },
                          [](const auto&) { return false; },
                      },
                      message.value);
}

}  // namespace vornacle_world::handlers::inventory
