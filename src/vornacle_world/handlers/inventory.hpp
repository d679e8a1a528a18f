// The inventory topic handlers: which objects exist and where they are held (object create
// and delete, parenting, pickups; container contents, moves, wielding), and what reading or
// identifying an object told about it, applied to the world.
#pragma once

#include "vornacle_protocol/messages/game_event.hpp"
#include "vornacle_protocol/messages/game_message.hpp"
#include "vornacle_world/events.hpp"

namespace vornacle_world {
class WorldState;
}

namespace vornacle_world::handlers::inventory {

// True when the message was accepted.
bool handle_message(WorldState& world, const vornacle_protocol::GameMessage& message, WorldEvents& events);
// True when the event was accepted.
bool handle_event(WorldState& world, const vornacle_protocol::GameEventMessage& message, WorldEvents& events);

}  // namespace vornacle_world::handlers::inventory
