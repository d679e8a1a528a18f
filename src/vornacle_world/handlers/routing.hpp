// Message routing: offers a decoded server message to the world's topic handlers in a
// fixed order until one accepts it.
#pragma once

#include "vornacle_protocol/messages/game_message.hpp"
#include "vornacle_world/events.hpp"

namespace vornacle_world {
class WorldState;
}

namespace vornacle_world::handlers::routing {

// Appends the events the accepting handler caused; false when no handler accepted.
bool handle_message(WorldState& world, const vornacle_protocol::GameMessage& message, WorldEvents& events);

}  // namespace vornacle_world::handlers::routing
