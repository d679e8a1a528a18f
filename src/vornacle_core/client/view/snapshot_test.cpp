/*
 * Checks the initial view-state snapshot as `emit_initial_view_state_snapshot` sends it: exactly
 * four events, in the order fellowship, vendor, trade, then the body array. An empty world yields
 * the none forms and an empty but non-null array. A filled world yields its cached values and
 * every body. Two receivers share one array. `drain` empties a receiver with the same loop the
 * projection checks use.
 */
#include <chrono>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "vornacle_core/client/builder.hpp"

namespace vornacle_core::client {
namespace {

using vornacle_common::Guid;
using V = ClientViewEvent;

std::vector<V> drain(ViewEventReceiver& receiver) {
    std::vector<V> out;
    for (auto got = receiver.try_recv(); std::holds_alternative<V>(got); got = receiver.try_recv()) {
        out.push_back(std::get<V>(got));
    }
    return out;
}

TEST(CoreSnapshot, EmptyWorldGivesTheFourEventsInOrderWithEmptyForms) {
    ClientRuntime runtime = build_test_client(ClientState{ClientState::Connected{}});
    runtime.emit_initial_view_state_snapshot();  // nobody listens: dropped without harm
    // The receiver subscribes only after the first emit, so it holds just the second snapshot's
    // four events.
    auto receiver = runtime.subscribe_client_view_events();
    runtime.emit_initial_view_state_snapshot();

    const auto events = drain(receiver);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0], V{V::FellowshipStateUpdated{std::nullopt}});
    EXPECT_EQ(events[1], V{V::VendorStateUpdated{std::nullopt}});
    EXPECT_EQ(events[2], V{V::TradeStateUpdated{std::nullopt}});
    const auto& bodies = std::get<V::RuntimeBodySnapshot>(events[3].value).bodies;
    // The array is present even with no bodies; only its contents are empty.
    ASSERT_NE(bodies, nullptr);
    EXPECT_TRUE(bodies->empty());
}

TEST(CoreSnapshot, CarriesTheCachedSocialStateAndEveryBody) {
    ClientRuntime runtime = build_test_client(ClientState{ClientState::InWorld{}});
    vornacle_world::FellowshipState fellowship;
    fellowship.name = "Raid Bus";
    vornacle_world::FellowshipMemberState member;
    member.guid = Guid{0x50000001};
    member.name = "Ayla";
    fellowship.members.push_back(member);
    runtime.world.fellowship = fellowship;
    vornacle_world::VendorState vendor;
    vendor.vendor_guid = Guid{0x70000001};
    runtime.world.vendor = vendor;
    vornacle_world::TradeState trade;
    trade.partner_guid = Guid{0x50000002};
    runtime.world.trade = trade;
    // A fixed time point keeps the run independent of the clock.
    const auto now = std::chrono::steady_clock::time_point{} + std::chrono::seconds(5);
    for (std::uint32_t g : {0x70000002u, 0x70000003u}) {
        // The forced reposition creates two bodies without any entities, so the snapshot's count
        // reflects the bodies the spatial state holds.
        runtime.world.spatial.apply_forced_reposition_reset(
            vornacle_world::spatial::SpatialBodyId::entity(Guid{g}), WorldPosition{0x12340001, {10, 20, 0}, {}}, now);
    }

    auto receiver = runtime.subscribe_client_view_events();
    // Taken before emitting, so the sent array can be compared against the world's own view by
    // value.
    const auto world_bodies = runtime.world.runtime_body_views();
    runtime.emit_initial_view_state_snapshot();
    const auto events = drain(receiver);
    ASSERT_EQ(events.size(), 4u);  // nothing else: no status, spells or tables
    EXPECT_EQ(events[0], V{V::FellowshipStateUpdated{fellowship}});
    EXPECT_EQ(events[1], V{V::VendorStateUpdated{vendor}});
    EXPECT_EQ(events[2], V{V::TradeStateUpdated{trade}});
    const auto& bodies = std::get<V::RuntimeBodySnapshot>(events[3].value).bodies;
    ASSERT_NE(bodies, nullptr);
    EXPECT_EQ(*bodies, world_bodies);
    EXPECT_EQ(bodies->size(), 2u);
}

// Every receiver gets the same immutable body array, not a copy each.
TEST(CoreSnapshot, TheBodyArrayIsSharedByReceivers) {
    ClientRuntime runtime = build_test_client(ClientState{ClientState::InWorld{}});
    auto first = runtime.subscribe_client_view_events();
    auto second = runtime.subscribe_client_view_events();
    runtime.emit_initial_view_state_snapshot();
    const auto a = drain(first);
    const auto b = drain(second);
    ASSERT_EQ(a.size(), 4u);
    ASSERT_EQ(b.size(), 4u);
    // The `get()` pointers are compared: the same address means one array reaches both receivers.
    EXPECT_EQ(std::get<V::RuntimeBodySnapshot>(a[3].value).bodies.get(),
              std::get<V::RuntimeBodySnapshot>(b[3].value).bodies.get());
}

}  // namespace
}  // namespace vornacle_core::client
