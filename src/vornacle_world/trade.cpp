// Trade and vendor: the WorldState operations behind the server's trade and vendor
// events. Each reports the new state as one event.
#include <algorithm>
#include <utility>
#include <vector>

#include "vornacle_world/world_state.hpp"

namespace vornacle_world {

namespace {

// Every trade operation reports through here: the whole current trade goes out as one
// TradeStateUpdated event, and after a close that trade is empty.
void report_trade(const WorldState& world, WorldEvents& events) {
    events.push_back({WorldEvent::TradeStateUpdated{world.trade}});
}

// Whether nothing but a trade would keep the item known.
bool needs_trade_protection(const std::optional<RetentionSnapshot>& snapshot) {
    // With no snapshot the world does not know the item, so only the trade can keep it.
    if (!snapshot) return true;
    const RetentionSnapshot& s = *snapshot;
    // Any one of these holders is enough to leave the item unprotected.
    return !(s.in_world || s.in_player_inventory || s.in_player_equipment || s.container_open || s.held_in_container ||
             s.wielder_known || s.has_parent);
}

// The offered items lose the trade's protection and, held by nothing else, start their
// prune timer.
void release_trade_items(WorldState& world) {
    // Works from the deduplicated list, so an item offered twice is released once. With no trade
    // the list is empty and nothing is released.
    for (const Guid guid : world.current_trade_item_guids()) {
        // Only an existing lifecycle record is changed, so releasing does not create one.
        if (world.lifecycle.get(guid)) {
            world.lifecycle.get_or_default_mut(guid).retained_by_trade = false;
            world.lifecycle.compact(guid);
        }
        // Runs for every offered guid, whether or not it had a record.
        world.mark_entity_immediately_eligible_for_pruning_if_unretained(guid);
    }
}

}  // namespace

void WorldState::register_trade(Guid initiator, Guid partner, WorldEvents& events) {
    // The other party is the partner when the player initiated, and the initiator otherwise. It
    // fills both partner fields.
    const Guid other = initiator == player.guid ? partner : initiator;
    // The stamp stays 0 whatever the event carries; the accept action echoes it.
    trade = TradeState{{}, player.guid, false, {}, other, false, 0, other, initiator};
    report_trade(*this, events);
}

void WorldState::add_trade_item(std::uint32_t side, Guid item, WorldEvents& events) {
    // The snapshot is taken before the item is listed, and the mark below is set even when no
    // trade is open.
    const bool protect = needs_trade_protection(retention_snapshot(item, world_time_seconds()));
    if (trade) {
        (side == 1 ? trade->self_items : trade->partner_items).push_back(item);
        // Any change to the offer withdraws both acceptances.
        trade->self_accepted = false;
        trade->partner_accepted = false;
        report_trade(*this, events);
    }
    if (protect) lifecycle.get_or_default_mut(item).retained_by_trade = true;
}

void WorldState::accept_trade(Guid who, WorldEvents& events) {
    if (!trade) return;
    (who == player.guid ? trade->self_accepted : trade->partner_accepted) = true;
    report_trade(*this, events);
}

void WorldState::clear_trade_acceptance(WorldEvents& events) {
    if (!trade) return;
    trade->self_accepted = false;
    trade->partner_accepted = false;
    report_trade(*this, events);
}

void WorldState::reset_trade(WorldEvents& events) {
    // The release runs before the check, but without a trade it finds no items.
    release_trade_items(*this);
    if (!trade) return;
    // The parties and the stamp stay, and only the offers and the acceptances are cleared.
    trade->self_items.clear();
    trade->partner_items.clear();
    trade->self_accepted = false;
    trade->partner_accepted = false;
    report_trade(*this, events);
}

void WorldState::close_trade(WorldEvents& events) {
    release_trade_items(*this);
    trade.reset();
    // Reports even when no trade was open, carrying an empty trade.
    report_trade(*this, events);
}

std::vector<Guid> WorldState::current_trade_item_guids() const {
    std::vector<Guid> guids;
    if (!trade) return guids;
    guids.reserve(trade->self_items.size() + trade->partner_items.size());
    guids.insert(guids.end(), trade->self_items.begin(), trade->self_items.end());
    guids.insert(guids.end(), trade->partner_items.begin(), trade->partner_items.end());
    // Sorting and then unique drops repeats, so self {A} with partner {B, B} gives {A, B}.
    std::sort(guids.begin(), guids.end());
    guids.erase(std::unique(guids.begin(), guids.end()), guids.end());
    return guids;
}

void WorldState::set_vendor_state(const vornacle_protocol::ApproachVendorEventData& v, WorldEvents& events) {
    VendorState state;
    state.items.reserve(v.items.size());
    for (const auto& item : v.items) state.items.push_back(CoreVendorItem::from_protocol(item));
    state.alternate_currency_name = v.alternate_currency_name;
    state.vendor_guid = v.vendor_guid;
    state.buy_multiplier = v.buy_multiplier;
    state.sell_multiplier = v.sell_multiplier;
    state.merchandise_item_types = v.merchandise_item_types;
    state.alternate_currency_wcid = v.alternate_currency_wcid;
    state.alternate_currency_amount = v.alternate_currency_amount;
    // Each approach replaces the whole vendor state, with the items in listed order and repeats
    // included.
    vendor = std::move(state);
    events.push_back({WorldEvent::VendorStateUpdated{vendor}});
}

}  // namespace vornacle_world
