// The trade and vendor events, turned into the world's trade and vendor operations.
#pragma once

#include "vornacle_protocol/messages/game_event.hpp"
#include "vornacle_world/events.hpp"

namespace vornacle_world {
class WorldState;
}

namespace vornacle_world::handlers::trade {

// False for every other event, OpenTrade included.
bool handle_event(WorldState& world, const vornacle_protocol::GameEventMessage& message, WorldEvents& events);

}  // namespace vornacle_world::handlers::trade
