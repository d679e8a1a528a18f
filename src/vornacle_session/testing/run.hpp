// Test helper: runs one awaitable to completion on an io_context of its own and
// returns its result.
#pragma once

#include <optional>
#include <utility>

#include <asio/awaitable.hpp>

namespace vornacle_session::testing {

// Runs the awaitable to its end on an io_context of its own; rethrows what it threw.
// The executor machinery is compiled once, in run.cpp, not in every test that runs one.
void run_to_end(asio::awaitable<void> awaitable);

template <class T>
T run(asio::awaitable<T> awaitable) {
    std::optional<T> result;
    run_to_end([](asio::awaitable<T> inner, std::optional<T>& out) -> asio::awaitable<void> {
        out.emplace(co_await std::move(inner));
    }(std::move(awaitable), result));
    return std::move(*result);
}

}  // namespace vornacle_session::testing
