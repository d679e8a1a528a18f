#include "vornacle_world/handlers/routing.hpp"

#include "vornacle_world/world_state.hpp"

namespace vornacle_world::handlers::routing {

bool handle_message(WorldState&, const vornacle_protocol::GameMessage&, WorldEvents&) { return false; }

}  // namespace vornacle_world::handlers::routing
