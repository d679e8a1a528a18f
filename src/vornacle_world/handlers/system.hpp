// The system topic handler: the server's error and use-done notices.
#pragma once

#include "vornacle_protocol/messages/game_event.hpp"
#include "vornacle_world/events.hpp"

namespace vornacle_world {
class WorldState;
}

namespace vornacle_world::handlers::system {

bool handle_event(WorldState& world, const vornacle_protocol::GameEventMessage& event, WorldEvents& events);

}  // namespace vornacle_world::handlers::system
