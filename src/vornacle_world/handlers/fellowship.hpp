// The fellowship events: the world's fellowship follows them, and each change the player
// would notice is reported as a FellowshipActivity before the new state.
#pragma once

#include "vornacle_common/guid.hpp"
#include "vornacle_protocol/messages/game_event.hpp"
#include "vornacle_world/events.hpp"

namespace vornacle_world {
class WorldState;
}

namespace vornacle_world::handlers::fellowship {

// False for every event that is not about the fellowship.
bool handle_event(WorldState& world, const vornacle_protocol::GameEventMessage& message, WorldEvents& events);

// A member left (or was dismissed); the player's own departure ends the fellowship.
void apply_member_departure(WorldState& world, vornacle_common::Guid guid, bool dismissed, WorldEvents& events);

}  // namespace vornacle_world::handlers::fellowship
