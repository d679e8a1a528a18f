/*
 * Maps each trade or vendor game event onto one WorldState operation and accepts it, whatever that
 * operation does; any other event is declined. Trade and vendor state change only through the
 * world's methods, and each method is handed the event list so it can append its own events.
 */
#include "vornacle_world/handlers/trade.hpp"

#include "vornacle_common/overloaded.hpp"
#include "vornacle_world/world_state.hpp"

namespace vornacle_world::handlers::trade {

using vornacle_protocol::GameEvent;

bool handle_event(WorldState& world, const vornacle_protocol::GameEventMessage& message, WorldEvents& events) {
    // Declining, a trade failure and a cleared acceptance all take this one path: acceptance is
    // cleared and the event is accepted.
    const auto clear_acceptance = [&](const auto&) {
        world.clear_trade_acceptance(events);
        return true;
    };
    return std::visit(vornacle_common::overloaded{
                          [&](const GameEvent::RegisterTrade& e) {
                              // The initiator and the partner are passed to the world in that
                              // order, as they arrived.
                              world.register_trade(e.data.initiator, e.data.partner, events);
                              return true;
                          },
                          [&](const GameEvent::CloseTrade&) {
                              world.close_trade(events);
                              return true;
                          },
                          [&](const GameEvent::AddToTrade& e) {
                              // Passes the event's trade side and object guid unchanged.
                              world.add_trade_item(e.data.trade_side, e.data.object_guid, events);
                              return true;
                          },
                          [&](const GameEvent::AcceptTrade& e) {
                              // Passes who accepted, as sent.
                              world.accept_trade(e.data.who_accepted, events);
                              return true;
                          },
                          [&](const GameEvent::DeclineTrade& e) { return clear_acceptance(e); },
                          [&](const GameEvent::TradeFailure& e) { return clear_acceptance(e); },
                          [&](const GameEvent::ClearTradeAcceptance& e) { return clear_acceptance(e); },
                          [&](const GameEvent::ResetTrade&) {
                              world.reset_trade(events);
                              return true;
                          },
                          [&](const GameEvent::ApproachVendor& e) {
                              // Hands the whole ApproachVendor payload to the world as it arrived.
                              world.set_vendor_state(e.data, events);
                              return true;
                          },
                          [](const auto&) { return false; },
                      },
                      message.event.value);
}

}  // namespace vornacle_world::handlers::trade
