// The inventory topic handler: which objects exist and where they are held (object create
// and delete, parenting, pickups), applied to the world.
#pragma once

#include "vornacle_protocol/messages/game_message.hpp"
#include "vornacle_world/events.hpp"

namespace vornacle_world {
class WorldState;
}

namespace vornacle_world::handlers::inventory {

// True when the message was accepted.
bool handle_message(WorldState& world, const vornacle_protocol::GameMessage& message, WorldEvents& events);

}  // namespace vornacle_world::handlers::inventory
