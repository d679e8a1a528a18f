/*
 * Drives one awaitable on a fresh io_context until no work is left, then rethrows any exception it
 * ended with.
 */
#include "vornacle_session/testing/run.hpp"

#include <exception>

#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>

namespace vornacle_session::testing {

void run_to_end(asio::awaitable<void> awaitable) {
    asio::io_context io;
    std::exception_ptr failure;
    asio::co_spawn(io, std::move(awaitable), [&](std::exception_ptr e) { failure = e; });
    io.run();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace vornacle_session::testing
