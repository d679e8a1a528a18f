// An awaitable already finished with success: what a handler yields when it has nothing
// to send, so every branch of a visit can return the same awaitable type.
#pragma once

#include <asio/awaitable.hpp>

#include "vornacle_common/error.hpp"

namespace vornacle_core::client {

inline asio::awaitable<vornacle_common::Result<void>> ready_success() { co_return vornacle_common::Result<void>{}; }

}  // namespace vornacle_core::client
