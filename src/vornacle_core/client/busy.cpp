/*
 * Tracks at most one busy operation on ClientRuntime and turns its end into view events. Arming is
 * refused while another operation is pending. Otherwise it stores a deadline taken from the world
 * clock and announces the operation's kind. Errors noted while pending are kept, the newest
 * winning, until UseDone arrives or the timeout passes. Both paths clear the pending slot, then
 * emit a cleared update followed by the completion result.
 */
#include "vornacle_core/client/busy.hpp"

#include <utility>

#include "vornacle_common/log.hpp"
#include "vornacle_core/client/runtime.hpp"

namespace vornacle_core::client {

namespace {

// A function-local static logger, made on first use and shared by every later call.
const vornacle_common::Logger& client_log() {
    static const vornacle_common::Logger log{"vornacle_core::client"};
    return log;
}

}  // namespace

BusyOperationResult busy_result_from_use_done(std::uint32_t code, std::optional<NotedBusyError> noted) {
    // Example: code 56 with 1010 noted gives 56; code 0 with 1010 noted gives 1010 and its text;
    // code 0 with nothing noted gives 0 and no text.
    if (code != 0 || !noted) return {BusyOperationResult::Completed{code, std::nullopt}};
    return {BusyOperationResult::Completed{noted->code, std::move(noted->text)}};
}

bool ClientRuntime::arm_busy_operation(BusyOperationKind kind) {
    // A second arm is logged and ignored, leaving the existing deadline and noted error as they
    // are.
    if (active_busy_operation) {
        client_log().warn("Ignoring busy-tracked {} while {} is still pending.", kind,
                          active_busy_operation->operation);
        return false;
    }
    active_busy_operation = PendingBusyOperation{kind, world.clock.steady_now() + kBusyOperationTimeout, std::nullopt};
    emit({ClientViewEvent::BusyOperationUpdated{kind}});
    return true;
}

void ClientRuntime::note_busy_error(std::uint32_t code, std::optional<std::string> text) {
    // Overwrites any earlier noted error. With nothing pending the error is dropped, so it cannot
    // carry over into a later operation.
    if (active_busy_operation) active_busy_operation->noted_error = NotedBusyError{code, std::move(text)};
}

void ClientRuntime::finish_busy_operation_from_use_done(std::uint32_t code) {
    if (!active_busy_operation) return;
    // Moved out and reset before emitting, so the slot is already empty when listeners see the
    // completion.
    PendingBusyOperation pending = std::move(*active_busy_operation);
    active_busy_operation.reset();
    finish_busy_operation(pending.operation, busy_result_from_use_done(code, std::move(pending.noted_error)));
}

void ClientRuntime::poll_busy_timeout(Instant now) {
    // Fires once now reaches the deadline exactly. Armed at 1000s the deadline is 1010s: polling
    // at 1010s times out, and one nanosecond earlier does not.
    if (!active_busy_operation || now < active_busy_operation->deadline) return;
    const BusyOperationKind kind = active_busy_operation->operation;
    active_busy_operation.reset();
    finish_busy_operation(kind, {BusyOperationResult::TimedOut{}});
}

void ClientRuntime::finish_busy_operation(BusyOperationKind kind, BusyOperationResult result) {
    emit({ClientViewEvent::BusyOperationUpdated{std::nullopt}});
    emit({ClientViewEvent::BusyOperationCompleted{kind, std::move(result)}});
}

}  // namespace vornacle_core::client
