// What a handler yields when it has nothing to send: an awaitable already finished with
// success, so every branch of a visit can return the same awaitable type, or for the
// runtime's reactions to received messages, no awaitable at all.
#pragma once

#include <optional>

#include <asio/awaitable.hpp>

#include "vornacle_common/error.hpp"

namespace vornacle_core::client {

inline asio::awaitable<vornacle_common::Result<void>> ready_success() { co_return vornacle_common::Result<void>{}; }

// The runtime's reaction to a received message or world event: none left once it finished
// at once (it cannot fail then), else the coroutine that still has to send. Most messages
// send nothing, and so cost no coroutine frame.
using Reaction = std::optional<asio::awaitable<vornacle_common::Result<void>>>;

}  // namespace vornacle_core::client
