// The local player's handler: what a server message or game event means for the player's
// own state (sequences, stance, inventory and equipment sets, spells, enchantments,
// stats), before the topic handlers apply it to the world's objects.
#pragma once

#include "vornacle_protocol/messages/game_event.hpp"
#include "vornacle_protocol/messages/game_message.hpp"
#include "vornacle_world/events.hpp"

namespace vornacle_world {
class WorldState;
}

namespace vornacle_world::handlers::player {

bool handle_message(WorldState& world, const vornacle_protocol::GameMessage& message, WorldEvents& events);
bool handle_event(WorldState& world, const vornacle_protocol::GameEventMessage& event, WorldEvents& events);

}  // namespace vornacle_world::handlers::player
