#include "vornacle_core/client/busy.hpp"

#include <chrono>
#include <vector>

#include <gtest/gtest.h>

#include "vornacle_common/testing/log_capture.hpp"
#include "vornacle_core/client/builder.hpp"

namespace vornacle_core::client {
namespace {

using namespace std::chrono_literals;
using Completed = BusyOperationResult::Completed;

const ClientRuntime::Instant kArmedAt = ClientRuntime::Instant{} + 1000s;

std::vector<ClientViewEvent> drain(ViewEventReceiver& receiver) {
    std::vector<ClientViewEvent> events;
    for (;;) {
        auto got = receiver.try_recv();
        auto* event = std::get_if<ClientViewEvent>(&got);
        if (!event) return events;
        events.push_back(std::move(*event));
    }
}

std::vector<ClientViewEvent> finished(BusyOperationKind kind, BusyOperationResult result) {
    return {{ClientViewEvent::BusyOperationUpdated{std::nullopt}},
            {ClientViewEvent::BusyOperationCompleted{kind, std::move(result)}}};
}

struct BusyClient {
    ClientRuntime runtime = build_test_client(ClientState{ClientState::InWorld{}});
    ViewEventReceiver events = runtime.subscribe_client_view_events();

    BusyClient() { runtime.world.clock.pin(kArmedAt); }
};

TEST(CoreBusyOperation, ArmingSetsTheDeadlineAndASecondRequestIsRefusedWithoutChangingIt) {
    BusyClient client;
    ASSERT_TRUE(client.runtime.arm_busy_operation(BusyOperationKind::Buy));
    client.runtime.note_busy_error(1010, "kept");
    const PendingBusyOperation armed = *client.runtime.active_busy_operation;
    EXPECT_EQ(armed.operation, BusyOperationKind::Buy);
    EXPECT_EQ(armed.deadline, kArmedAt + 10s);

    vornacle_common::testing::LogCapture log{"vornacle_core::client"};
    client.runtime.world.clock.advance(3s);
    EXPECT_FALSE(client.runtime.arm_busy_operation(BusyOperationKind::Sell));
    EXPECT_TRUE(log.contains(spdlog::level::warn, "Ignoring busy-tracked Sell while Buy is still pending."));
    EXPECT_EQ(client.runtime.active_busy_operation, armed);
    EXPECT_EQ(drain(client.events),
              std::vector<ClientViewEvent>{{ClientViewEvent::BusyOperationUpdated{BusyOperationKind::Buy}}});
}

TEST(CoreBusyOperation, TimesOutAtTheDeadlineAndNotANanosecondBefore) {
    BusyClient client;
    ASSERT_TRUE(client.runtime.arm_busy_operation(BusyOperationKind::Buy));
    client.runtime.note_busy_error(1010, std::nullopt);
    drain(client.events);

    client.runtime.poll_busy_timeout(kArmedAt + 10s - 1ns);
    EXPECT_TRUE(client.runtime.active_busy_operation.has_value());
    EXPECT_TRUE(drain(client.events).empty());

    client.runtime.poll_busy_timeout(kArmedAt + 10s);
    EXPECT_FALSE(client.runtime.active_busy_operation.has_value());
    EXPECT_EQ(drain(client.events), finished(BusyOperationKind::Buy, {BusyOperationResult::TimedOut{}}));

    client.runtime.poll_busy_timeout(kArmedAt + 11s);  // nothing left to time out
    EXPECT_TRUE(drain(client.events).empty());
}

TEST(CoreBusyOperation, UseDoneCompletesWithItsOwnCodeOrTheLastNotedError) {
    struct Case {
        std::vector<NotedBusyError> noted;  // in arrival order
        std::uint32_t use_done;
        Completed expected;
    };
    const std::vector<Case> cases{
        {{}, 0, {0, std::nullopt}},
        {{}, 56, {56, std::nullopt}},
        {{{1010, std::nullopt}}, 0, {1010, std::nullopt}},
        {{{1010, std::nullopt}}, 56, {56, std::nullopt}},
        {{{0x4D3, "You cannot afford that."}}, 0, {0x4D3, "You cannot afford that."}},
        // A later error replaces the earlier one, text included.
        {{{0x4D3, "first"}, {1010, std::nullopt}}, 0, {1010, std::nullopt}},
    };
    for (const Case& c : cases) {
        BusyClient client;
        ASSERT_TRUE(client.runtime.arm_busy_operation(BusyOperationKind::Sell));
        drain(client.events);
        for (const NotedBusyError& error : c.noted) client.runtime.note_busy_error(error.code, error.text);
        client.runtime.finish_busy_operation_from_use_done(c.use_done);
        EXPECT_FALSE(client.runtime.active_busy_operation.has_value());
        EXPECT_EQ(drain(client.events), finished(BusyOperationKind::Sell, {c.expected}))
            << fmt::format("noted {} then UseDone {}", c.noted, c.use_done);
    }
}

TEST(CoreBusyOperation, NothingPendingMeansNothingToNoteFinishOrTimeOut) {
    BusyClient client;
    client.runtime.note_busy_error(1010, "dropped");
    client.runtime.finish_busy_operation_from_use_done(56);
    client.runtime.poll_busy_timeout(kArmedAt + 60s);
    EXPECT_TRUE(drain(client.events).empty());

    // An error noted while idle does not reach the next operation.
    ASSERT_TRUE(client.runtime.arm_busy_operation(BusyOperationKind::Use));
    client.runtime.finish_busy_operation_from_use_done(0);
    const auto events = drain(client.events);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2], (ClientViewEvent{ClientViewEvent::BusyOperationCompleted{BusyOperationKind::Use,
                                                                                   {Completed{0, std::nullopt}}}}));
}

}  // namespace
}  // namespace vornacle_core::client
