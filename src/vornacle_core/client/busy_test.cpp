/*
 * Tests the busy-operation lifecycle on a test runtime whose clock is pinned, so deadlines are
 * exact. Each case subscribes to view events before acting, then drains them and compares them
 * with the expected sequence. The last test packs game messages and feeds them through
 * handle_message with a recording transport. It checks how server errors, noted errors and UseDone
 * interact with the pending operation.
 */
#include "vornacle_core/client/busy.hpp"

#include <chrono>
#include <vector>

#include <gtest/gtest.h>

#include "vornacle_common/testing/log_capture.hpp"
#include "vornacle_core/client/builder.hpp"
#include "vornacle_session/testing/recording_transport.hpp"
#include "vornacle_session/testing/run.hpp"

namespace vornacle_core::client {
namespace {

using namespace std::chrono_literals;
using Completed = BusyOperationResult::Completed;
using vornacle_common::Guid;
using vornacle_protocol::GameEvent;

// A fixed non-zero instant, so an operation armed under the pinned clock has its deadline at
// exactly 1010s.
const ClientRuntime::Instant kArmedAt = ClientRuntime::Instant{} + 1000s;

// Reads until try_recv yields something other than an event, which ends the drain.
std::vector<ClientViewEvent> drain(ViewEventReceiver& receiver) {
    std::vector<ClientViewEvent> events;
    for (;;) {
        auto got = receiver.try_recv();
        auto* event = std::get_if<ClientViewEvent>(&got);
        if (!event) return events;
        events.push_back(std::move(*event));
    }
}

// The two events every finish emits, in order: the cleared update, then the completion.
std::vector<ClientViewEvent> finished(BusyOperationKind kind, BusyOperationResult result) {
    return {{ClientViewEvent::BusyOperationUpdated{std::nullopt}},
            {ClientViewEvent::BusyOperationCompleted{kind, std::move(result)}}};
}

struct BusyClient {
    ClientRuntime runtime = build_test_client(ClientState{ClientState::InWorld{}});
    // Subscribing in the initializer catches every event from the first arm onward.
    ViewEventReceiver events = runtime.subscribe_client_view_events();

    // Pinning makes steady_now return kArmedAt until the clock is advanced.
    BusyClient() { runtime.world.clock.pin(kArmedAt); }
};

TEST(CoreBusyOperation, ArmingSetsTheDeadlineAndASecondRequestIsRefusedWithoutChangingIt) {
    BusyClient client;
    ASSERT_TRUE(client.runtime.arm_busy_operation(BusyOperationKind::Buy));
    // Noted before the refused arm, so the struct comparison below also shows that the refusal
    // kept the noted error.
    client.runtime.note_busy_error(1010, "kept");
    const PendingBusyOperation armed = *client.runtime.active_busy_operation;
    EXPECT_EQ(armed.operation, BusyOperationKind::Buy);
    EXPECT_EQ(armed.deadline, kArmedAt + 10s);

    vornacle_common::testing::LogCapture log{"vornacle_core::client"};
    // Advancing three seconds before the second arm shows that a refused arm does not refresh the
    // deadline.
    client.runtime.world.clock.advance(3s);
    EXPECT_FALSE(client.runtime.arm_busy_operation(BusyOperationKind::Sell));
    EXPECT_TRUE(log.contains(spdlog::level::warn, "Ignoring busy-tracked Sell while Buy is still pending."));
    EXPECT_EQ(client.runtime.active_busy_operation, armed);
    // Only the first arm's update appears; the refused arm emits nothing.
    EXPECT_EQ(drain(client.events),
              std::vector<ClientViewEvent>{{ClientViewEvent::BusyOperationUpdated{BusyOperationKind::Buy}}});
}

TEST(CoreBusyOperation, TimesOutAtTheDeadlineAndNotANanosecondBefore) {
    BusyClient client;
    ASSERT_TRUE(client.runtime.arm_busy_operation(BusyOperationKind::Buy));
    client.runtime.note_busy_error(1010, std::nullopt);
    drain(client.events);

    // One nanosecond before the deadline, nothing is closed or emitted.
    client.runtime.poll_busy_timeout(kArmedAt + 10s - 1ns);
    EXPECT_TRUE(client.runtime.active_busy_operation.has_value());
    EXPECT_TRUE(drain(client.events).empty());

    client.runtime.poll_busy_timeout(kArmedAt + 10s);
    EXPECT_FALSE(client.runtime.active_busy_operation.has_value());
    // The noted error is discarded on timeout; the result is TimedOut, not the noted code.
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
    // Mirrors busy_result_from_use_done: a non-zero UseDone code wins, and a zero one yields the
    // last noted error, if any.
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
    // Sixty seconds past the arm time would time out any pending operation; here there is none.
    client.runtime.poll_busy_timeout(kArmedAt + 60s);
    EXPECT_TRUE(drain(client.events).empty());

    // An error noted while idle does not reach the next operation.
    ASSERT_TRUE(client.runtime.arm_busy_operation(BusyOperationKind::Use));
    client.runtime.finish_busy_operation_from_use_done(0);
    const auto events = drain(client.events);
    // The three events are the arm update, the cleared update and the completion. A completion of
    // code 0 with no text proves that the idle note was dropped.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2], (ClientViewEvent{ClientViewEvent::BusyOperationCompleted{BusyOperationKind::Use,
                                                                                   {Completed{0, std::nullopt}}}}));
}

TEST(CoreBusyOperation, ServerErrorsAreNotedAndReportedThenUseDoneCloses) {
    BusyClient client;
    // A recording transport collects anything the runtime sends while it handles messages.
    client.runtime.session.transport = std::make_unique<vornacle_session::testing::RecordingTransport>(
        std::make_shared<std::vector<vornacle_session::testing::SentDatagram>>());
    const auto receive = [&](GameEvent event) {
        vornacle_protocol::Bytes payload;
        vornacle_protocol::Writer w(payload);
        // Each event is wrapped in a GameMessage, packed to bytes, and run through handle_message
        // as received data.
        vornacle_protocol::GameMessage{vornacle_protocol::GameMessage::GameEvent{{Guid{0x50000001}, 1, std::move(event)}}}
            .pack(w);
        EXPECT_TRUE(vornacle_session::testing::run(client.runtime.handle_message(payload)).has_value());
    };
    const auto wire = [](std::uint32_t code, std::optional<std::string> text) {
        return ClientViewEvent{ClientViewEvent::ActionResult{
            ActionResultSource::Wire, {ActionResultReason::Weenie{vornacle_protocol::WeenieError{code}, text}}}};
    };
    // Only the busy events and action results matter here.
    const auto busy_events = [&] {
        std::vector<ClientViewEvent> out;
        for (ClientViewEvent& e : drain(client.events)) {
            if (std::holds_alternative<ClientViewEvent::BusyOperationUpdated>(e.value) ||
                std::holds_alternative<ClientViewEvent::BusyOperationCompleted>(e.value) ||
                std::holds_alternative<ClientViewEvent::ActionResult>(e.value)) {
                out.push_back(std::move(e));
            }
        }
        return out;
    };

    ASSERT_TRUE(client.runtime.arm_busy_operation(BusyOperationKind::Sell));
    // Each error is reported at once as an action result and also noted. The later one, 1010, is
    // what the zero UseDone completes with.
    receive({GameEvent::WeenieErrorWithString{{vornacle_protocol::WeenieError{0x4E}, "Ayla"}}});
    receive({GameEvent::WeenieError{{vornacle_protocol::WeenieError{1010}}}});
    receive({GameEvent::UseDone{{vornacle_protocol::WeenieError{0}}}});
    std::vector<ClientViewEvent> expected{{ClientViewEvent::BusyOperationUpdated{BusyOperationKind::Sell}},
                                          wire(0x4E, "Ayla"), wire(1010, std::nullopt)};
    for (auto& e : finished(BusyOperationKind::Sell, {Completed{1010, std::nullopt}})) expected.push_back(e);
    EXPECT_EQ(busy_events(), expected);

    // Without a pending operation a failed UseDone still reports its error, and only that.
    receive({GameEvent::UseDone{{vornacle_protocol::WeenieError{56}}}});
    EXPECT_EQ(busy_events(), std::vector<ClientViewEvent>{wire(56, std::nullopt)});
    ASSERT_TRUE(client.runtime.arm_busy_operation(BusyOperationKind::Buy));
    // With an operation pending, the non-zero code closes it first, and the wire error is reported
    // after the completion events.
    receive({GameEvent::UseDone{{vornacle_protocol::WeenieError{56}}}});
    expected = {{ClientViewEvent::BusyOperationUpdated{BusyOperationKind::Buy}}};
    for (auto& e : finished(BusyOperationKind::Buy, {Completed{56, std::nullopt}})) expected.push_back(e);
    expected.push_back(wire(56, std::nullopt));
    EXPECT_EQ(busy_events(), expected);
}

}  // namespace
}  // namespace vornacle_core::client
