// Message routing: offers a decoded server message to the world's topic handlers in a
// fixed order until one accepts it, then names the spells the message taught.
//
// A handler has the form (world, message or event, events) -> accepted. It may change
// the world and append events even when it declines; the next handler then sees the
// message too.
#pragma once

#include <initializer_list>

#include "vornacle_protocol/messages/game_event.hpp"
#include "vornacle_protocol/messages/game_message.hpp"
#include "vornacle_world/events.hpp"

namespace vornacle_world {
class WorldState;
}

namespace vornacle_world::handlers::routing {

using MessageHandler = bool (*)(WorldState&, const vornacle_protocol::GameMessage&, WorldEvents&);
using EventHandler = bool (*)(WorldState&, const vornacle_protocol::GameEventMessage&, WorldEvents&);

// Appends the events the handlers caused; false when no handler accepted.
bool handle_message(WorldState& world, const vornacle_protocol::GameMessage& message, WorldEvents& events);

// Fills in the catalog name of every SpellLearned event that has none.
void resolve_spell_names(const WorldState& world, WorldEvents& events);

}  // namespace vornacle_world::handlers::routing
