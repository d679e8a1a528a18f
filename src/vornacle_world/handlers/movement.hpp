// The movement topic handler: the server's word on where objects are and how they move
// (positions, vectors, motions and autonomous positions), applied to the world.
#pragma once

#include "vornacle_protocol/messages/game_message.hpp"
#include "vornacle_world/events.hpp"

namespace vornacle_world {
class WorldState;
}

namespace vornacle_world::handlers::movement {

// True when the message was accepted; events appended before a decline stay.
bool handle_message(WorldState& world, const vornacle_protocol::GameMessage& message, WorldEvents& events);

}  // namespace vornacle_world::handlers::movement
