// The property topic handler: the server changing one property of one object at a time,
// and the stack-size message that changes two.
#pragma once

#include "vornacle_protocol/messages/game_message.hpp"
#include "vornacle_world/events.hpp"

namespace vornacle_world {
class WorldState;
}

namespace vornacle_world::handlers::properties {

// Accepts every property message, and a stack size of a known object.
bool handle_message(WorldState& world, const vornacle_protocol::GameMessage& message, WorldEvents& events);

// The combat mode a CombatMode property value stands for (unknown values read as 1, peace).
std::uint32_t combat_mode_of(std::int32_t value);

}  // namespace vornacle_world::handlers::properties
