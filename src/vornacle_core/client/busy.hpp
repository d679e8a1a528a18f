// Busy operations: the one request (use, cast, buy, sell...) that keeps the character
// occupied until the server closes it with UseDone, or until it times out.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "vornacle_common/describe.hpp"
#include "vornacle_core/client/view/events.hpp"

namespace vornacle_core::client {

// An unanswered busy request is closed as timed out after this long.
inline constexpr auto kBusyOperationTimeout = std::chrono::seconds(10);

// The last error the server reported while a busy operation was pending.
struct NotedBusyError {
    std::uint32_t code = 0;
    std::optional<std::string> text;
    friend bool operator==(const NotedBusyError&, const NotedBusyError&) = default;
};
VORNACLE_DESCRIBE(NotedBusyError, code, text)

struct PendingBusyOperation {
    BusyOperationKind operation = BusyOperationKind::Use;
    std::chrono::steady_clock::time_point deadline;  // arming instant + kBusyOperationTimeout
    std::optional<NotedBusyError> noted_error;       // none when armed
    friend bool operator==(const PendingBusyOperation&, const PendingBusyOperation&) = default;
};

// How a pending operation ends when UseDone arrives with `code`: a non-zero code wins;
// a successful one reports the error noted meanwhile, if any.
BusyOperationResult busy_result_from_use_done(std::uint32_t code, std::optional<NotedBusyError> noted);

}  // namespace vornacle_core::client
