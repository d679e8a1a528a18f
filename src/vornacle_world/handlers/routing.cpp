#include "vornacle_world/handlers/routing.hpp"

#include "vornacle_world/handlers/fellowship.hpp"
#include "vornacle_world/handlers/inventory.hpp"
#include "vornacle_world/handlers/movement.hpp"
#include "vornacle_world/handlers/player.hpp"
#include "vornacle_world/handlers/properties.hpp"
#include "vornacle_world/handlers/system.hpp"
#include "vornacle_world/handlers/trade.hpp"
#include "vornacle_world/world_state.hpp"

namespace vornacle_world::handlers::routing {

namespace {

using vornacle_protocol::GameEvent;
using vornacle_protocol::GameEventMessage;
using vornacle_protocol::GameMessage;

// Ordinary messages the player handler declined, offered in this order.
constexpr std::initializer_list<MessageHandler> kMessageHandlers{movement::handle_message, properties::handle_message,
                                                                 inventory::handle_message};

// Game events that neither the player handler nor the description path took, in this order.
constexpr std::initializer_list<EventHandler> kEventHandlers{fellowship::handle_event, trade::handle_event,
                                                             inventory::handle_event};

template <class List, class Input>
bool first_accepting(const List& handlers, WorldState& world, const Input& input, WorldEvents& events) {
    for (auto handler : handlers) {
        if (handler(world, input, events)) return true;
    }
    return false;
}

bool route(WorldState& world, const GameMessage& message, WorldEvents& events) {
    // 1. The local player's own view of the message.
    if (player::handle_message(world, message, events)) return true;

    // 2. Server notices inside game events; an object's physics state.
    const auto* game_event = std::get_if<GameMessage::GameEvent>(&message.value);
    if (game_event && system::handle_event(world, game_event->data, events)) return true;
    const auto* set_state = std::get_if<GameMessage::SetState>(&message.value);
    if (set_state && world.apply_set_state_update(set_state->data, events)) return true;

    // 3. The topic handlers of ordinary messages.
    if (first_accepting(kMessageHandlers, world, message, events)) return true;

    // 4. The rest of the game events.
    if (!game_event) return false;
    if (player::handle_event(world, game_event->data, events)) return true;
    if (const auto* description = std::get_if<GameEvent::PlayerDescription>(&game_event->data.event.value)) {
        world.apply_player_description_world_state(*description->data, events);
        return true;
    }
    return first_accepting(kEventHandlers, world, game_event->data, events);
}

}  // namespace

bool handle_message(WorldState& world, const GameMessage& message, WorldEvents& events) {
    if (!route(world, message, events)) return false;
    resolve_spell_names(world, events);
    return true;
}

void resolve_spell_names(const WorldState& world, WorldEvents& events) {
    for (WorldEvent& event : events) {
        auto* learned = std::get_if<WorldEvent::SpellLearned>(&event.value);
        if (learned && !learned->name) learned->name = world.resolve_spell_name(learned->spell_id);
    }
}

}  // namespace vornacle_world::handlers::routing
