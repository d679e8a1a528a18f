/*
 * Tests the trade and vendor operations through the trade handler's event entry point and through
 * the world's message routing. Each test builds a fixture world whose player holds one gem in
 * inventory and feeds it game events. It then checks the trade state, the events each call
 * reports, and which items the trade marks for protection in the lifecycle records. The vendor
 * tests check how a packed stack size becomes stock and that each approach replaces the whole
 * offer.
 */
#include <gtest/gtest.h>

#include "vornacle_world/testing/shared.hpp"

#include "vornacle_world/handlers/trade.hpp"
#include "vornacle_world/testing/collect.hpp"
#include "vornacle_world/world_state.hpp"

namespace vornacle_world {
namespace {

using vornacle_common::PropertyInt;
using vornacle_common::PropertyString;
using vornacle_protocol::GameEvent;

using vornacle_world::testing::kPlayer;
constexpr Guid kPartner{0x50000002};
constexpr Guid kOwnGem{0x80000010};
constexpr Guid kTheirGem{0x80000011};

struct TradeWorld {
    WorldState world = WorldState::synthetic();

    TradeWorld() {
        world.player.guid = kPlayer;
        // kOwnGem becomes a known entity in the player's inventory, so it has a holder outside the
        // trade.
        Entity gem;
        gem.guid = kOwnGem;
        world.add_entity(gem);
        world.player.inventory.insert(kOwnGem);
    }
    WorldEvents handle(const GameEvent& event) {
        WorldEvents events;
        // Every event sent here must be claimed by the trade handler. The sender guid and sequence
        // are left at zero.
        EXPECT_TRUE(handlers::trade::handle_event(world, vornacle_protocol::GameEventMessage{Guid{}, 0, event}, events));
        return events;
    }
    bool protected_by_trade(Guid guid) const {
        // Reads the record directly, so an item with no record counts as unprotected.
        auto it = world.lifecycle.records.find(guid);
        return it != world.lifecycle.records.end() && it->second.retained_by_trade;
    }
};

// The one event a trade operation reports, built from the trade's state after the call.
WorldEvent trade_event(const std::optional<TradeState>& trade) { return {WorldEvent::TradeStateUpdated{trade}}; }

TEST(WorldTrade, RegistrationNamesTheOtherPartyAndNeverTakesTheStamp) {
    // Both orders must leave kPartner as the partner, so the player's side is found by guid and
    // not by position.
    for (auto [initiator, partner] : {std::pair{kPlayer, kPartner}, std::pair{kPartner, kPlayer}}) {
        TradeWorld t;
        // A non-zero stamp in the event must not reach the trade.
        const auto events = t.handle({GameEvent::RegisterTrade{{initiator, partner, 0xDEADBEEFCAFEull}}});
        ASSERT_TRUE(t.world.trade.has_value());
        EXPECT_EQ(t.world.trade->partner_guid, kPartner);
        EXPECT_EQ(t.world.trade->partner_side_guid, kPartner);
        EXPECT_EQ(t.world.trade->initiator_guid, initiator);
        EXPECT_EQ(t.world.trade->self_guid, kPlayer);
        EXPECT_EQ(t.world.trade->trade_stamp, 0u);
        EXPECT_EQ(events, WorldEvents{trade_event(t.world.trade)});
    }
}

TEST(WorldTrade, AddingClearsAcceptanceKeepsDuplicatesAndProtectsOnlyUnheldItems) {
    TradeWorld t;
    t.handle({GameEvent::RegisterTrade{{kPartner, kPlayer, 0}}});
    // Both parties accept first, so the test can see an addition withdraw them.
    t.handle({GameEvent::AcceptTrade{{kPlayer}}});
    t.handle({GameEvent::AcceptTrade{{kPartner}}});
    EXPECT_TRUE(t.world.trade->self_accepted && t.world.trade->partner_accepted);

    t.handle({GameEvent::AddToTrade{{kOwnGem, 1, 0}}});
    t.handle({GameEvent::AddToTrade{{kTheirGem, 2, 0}}});
    // The third field differs, yet the same gem on side 2 is listed again and the call still
    // reports one event.
    const auto events = t.handle({GameEvent::AddToTrade{{kTheirGem, 2, 1}}});
    EXPECT_EQ(t.world.trade->self_items, std::vector<Guid>{kOwnGem});
    EXPECT_EQ(t.world.trade->partner_items, (std::vector<Guid>{kTheirGem, kTheirGem}));
    EXPECT_FALSE(t.world.trade->self_accepted || t.world.trade->partner_accepted);
    EXPECT_EQ(events, WorldEvents{trade_event(t.world.trade)});
    // The guid list is sorted and drops the repeated gem.
    EXPECT_EQ(t.world.current_trade_item_guids(), (std::vector<Guid>{kOwnGem, kTheirGem}));
    EXPECT_FALSE(t.protected_by_trade(kOwnGem));  // held by the inventory
    EXPECT_TRUE(t.protected_by_trade(kTheirGem)); // unknown to the world
}

TEST(WorldTrade, ResetEmptiesTheSidesAndCloseEndsTheTradeBothReleasingTheItems) {
    TradeWorld t;
    t.handle({GameEvent::RegisterTrade{{kPlayer, kPartner, 0}}});
    // The item is known to the world but is in no inventory or container, so adding it still marks
    // it as protected.
    Entity loose;  // known, but held by nothing else
    loose.guid = kTheirGem;
    t.world.add_entity(loose);
    t.handle({GameEvent::AddToTrade{{kTheirGem, 2, 0}}});
    ASSERT_TRUE(t.protected_by_trade(kTheirGem));

    // Reset clears the offer but keeps the parties, and it releases the gem and starts its prune
    // timer.
    auto events = t.handle({GameEvent::ResetTrade{{kPartner}}});
    EXPECT_TRUE(t.world.trade->partner_items.empty());
    EXPECT_EQ(t.world.trade->partner_guid, kPartner);
    EXPECT_EQ(t.world.trade->initiator_guid, kPlayer);
    EXPECT_EQ(events, WorldEvents{trade_event(t.world.trade)});
    EXPECT_FALSE(t.protected_by_trade(kTheirGem));
    EXPECT_TRUE(t.world.lifecycle.records.at(kTheirGem).prune_eligible_since.has_value());

    events = t.handle({GameEvent::CloseTrade{{0}}});
    EXPECT_FALSE(t.world.trade.has_value());
    EXPECT_EQ(events, WorldEvents{trade_event(std::nullopt)});
    // A second close with no trade open still sends one empty trade event.
    events = t.handle({GameEvent::CloseTrade{{0}}});  // without a trade it still reports
    EXPECT_EQ(events, WorldEvents{trade_event(std::nullopt)});
}

TEST(WorldTrade, EventsWithoutATradeChangeNothingAndOpenTradeIsDeclined) {
    TradeWorld t;
    // With no trade open, these events report nothing.
    EXPECT_TRUE(t.handle({GameEvent::AcceptTrade{{kPlayer}}}).empty());
    EXPECT_TRUE(t.handle({GameEvent::DeclineTrade{{kPartner}}}).empty());
    EXPECT_TRUE(t.handle({GameEvent::ResetTrade{{kPartner}}}).empty());
    EXPECT_TRUE(t.handle({GameEvent::AddToTrade{{kTheirGem, 2, 0}}}).empty());
    // The add reports nothing, yet it still marks the unknown gem.
    EXPECT_TRUE(t.protected_by_trade(kTheirGem));  // the mark is set even without a trade
    WorldEvents events;
    // The trade handler declines OpenTrade by returning false, and no trade is created.
    EXPECT_FALSE(handlers::trade::handle_event(t.world, {Guid{}, 0, {GameEvent::OpenTrade{{kPartner}}}}, events));
    EXPECT_FALSE(t.world.trade.has_value());
}

TEST(WorldTrade, RoutedEventsReachTheTradeAndACompletedTradeIsReset) {
    TradeWorld t;
    const auto message = [](GameEvent event) {
        return vornacle_protocol::GameMessage{
            vornacle_protocol::GameMessage::GameEvent{{kPlayer, 1, std::move(event)}}};
    };
    // Goes through the world's message routing rather than calling the handler directly.
    testing::handle(t.world, message({GameEvent::RegisterTrade{{kPlayer, kPartner, 0}}}));
    testing::handle(t.world, message({GameEvent::AddToTrade{{kOwnGem, 1, 0}}}));
    ASSERT_EQ(t.world.trade->self_items, std::vector<Guid>{kOwnGem});

    const auto events = testing::handle(t.world, 
        message({GameEvent::WeenieError{{vornacle_protocol::WeenieError::TradeComplete}}}));
    EXPECT_TRUE(t.world.trade->self_items.empty());
    EXPECT_EQ(events, (WorldEvents{{WorldEvent::WeenieError{0x529}}, trade_event(t.world.trade)}));
}

// Builds a vendor item record with a fixed wcid of 300 and the given guid, name and packed stack
// size.
vornacle_protocol::VendorItemEventData ware(Guid guid, std::uint32_t packed_stack_size, const char* name) {
    vornacle_protocol::VendorItemEventData item;
    item.packed_stack_size = packed_stack_size;
    item.description.guid = guid;
    item.description.wcid = 300;
    item.description.name = name;
    return item;
}

TEST(WorldVendor, StockComesFromTheLow24BitsUnlessBit23IsSet) {
    struct Case {
        std::uint32_t packed;
        std::optional<std::int32_t> stock;
    };
    // A plain 5 stays 5, and the set high byte of 0xFF000005 is ignored, leaving 5. Setting bit 23
    // gives no stock, and 0x7FFFFF, with every bit below 23 set, comes through whole.
    for (const Case& c : {Case{5, 5}, Case{0xFF000005u, 5}, Case{0x00800005u, std::nullopt}, Case{0x7FFFFF, 0x7FFFFF}}) {
        const CoreVendorItem item = CoreVendorItem::from_protocol(ware(kTheirGem, c.packed, "Gem"));
        EXPECT_EQ(item.stock, c.stock) << fmt::format("packed 0x{:08X}", c.packed);
        EXPECT_EQ(item.wcid, 300u);
        EXPECT_EQ(*item.properties.strings.get(PropertyString::Name), "Gem");
        // Each item also keeps the wcid, the name under PropertyString::Name and a zero armor
        // color.
        EXPECT_EQ(item.armor_color, 0);
    }
}

TEST(WorldVendor, EachApproachReplacesTheWholeOfferItemsAsListed) {
    TradeWorld t;
    vornacle_protocol::ApproachVendorEventData v;
    v.vendor_guid = Guid{0x70000001};
    v.buy_multiplier = 1.5f;
    v.alternate_currency_name = "Tokens";
    // Two wares with the same guid stay as two entries.
    v.items = {ware(kOwnGem, 1, "A"), ware(kOwnGem, 2, "A again")};
    auto events = t.handle({GameEvent::ApproachVendor{v}});
    ASSERT_TRUE(t.world.vendor.has_value());
    EXPECT_EQ(t.world.vendor->items.size(), 2u);  // same guid twice stays twice
    EXPECT_EQ(t.world.vendor->alternate_currency_name, "Tokens");
    EXPECT_EQ(events, WorldEvents{{WorldEvent::VendorStateUpdated{t.world.vendor}}});

    v.items.clear();
    // An empty list replaces the earlier offer instead of merging with it, and it still reports
    // one event.
    events = t.handle({GameEvent::ApproachVendor{v}});
    EXPECT_TRUE(t.world.vendor->items.empty());
    EXPECT_EQ(events.size(), 1u);
}

}  // namespace
}  // namespace vornacle_world
