/*
 * Turns three server notices into world events carrying the error's numeric code, and accepts
 * them: the plain error, the error with a string, and use-done. Every other game event is
 * declined, so routing offers it to later handlers.
 */
#include "vornacle_world/handlers/system.hpp"

#include "vornacle_common/overloaded.hpp"
#include "vornacle_world/world_state.hpp"

namespace vornacle_world::handlers::system {

using vornacle_protocol::GameEvent;
using vornacle_protocol::code;

bool handle_event(WorldState& world, const vornacle_protocol::GameEventMessage& message, WorldEvents& events) {
    return std::visit(vornacle_common::overloaded{
                          [&](const GameEvent::WeenieError& e) {
                              // Pushed before the trade reset, so the error event comes before
                              // whatever events the reset appends.
                              events.push_back({WorldEvent::WeenieError{code(e.data.error)}});
                              // A completed trade empties the trade window.
                              if (e.data.error == vornacle_protocol::WeenieError::TradeComplete) world.reset_trade(events);
                              return true;
                          },
                          [&](const GameEvent::WeenieErrorWithString& e) {
                              events.push_back(
                                  {WorldEvent::WeenieErrorWithString{code(e.data.error), e.data.parameter}});
                              return true;
                          },
                          [&](const GameEvent::UseDone& e) {
                              // Use-done also carries an error code; the routing tests send 0.
                              events.push_back({WorldEvent::UseDone{code(e.data.error)}});
                              return true;
                          },
                          [](const auto&) { return false; },
                      },
                      message.event.value);
}

}  // namespace vornacle_world::handlers::system
