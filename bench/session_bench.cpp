// Packet assembly: game actions numbered, wrapped, checksummed and handed to an
// in-memory transport, beside a bare copy of as many bytes as the session's datagram holds,
// into a buffer kept from copy to copy as the session keeps its own. One task per
// packet, and one task sending 1,000 actions in a row (the steady state: the retransmit
// cache is full and recycles, so a packet should allocate nothing).
#include <atomic>
#include <cstdlib>
#include <new>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <benchmark/benchmark.h>

#include "vornacle_protocol/messages/game_action.hpp"
#include "vornacle_session/session/session.hpp"

#include "heap_counter.hpp"

namespace {

using vornacle_protocol::GameAction;
using vornacle_session::Session;

const GameAction kAction{GameAction::AddPlayerPermission{{"Somebody Else"}}};

void BM_SendActionPackets(benchmark::State& state) {
    asio::io_context io;
    Session session = Session::new_test();
    std::size_t sent = 0;
    const std::size_t before = bench::allocations.load();
    for (auto _ : state) {
        asio::co_spawn(io, session.send_action(kAction), asio::detached);
        io.run();
        io.restart();
        ++sent;
    }
    state.counters["packets/s"] = benchmark::Counter(static_cast<double>(sent), benchmark::Counter::kIsRate);
    state.counters["allocs/packet"] = static_cast<double>(bench::allocations.load() - before) / static_cast<double>(sent);
    state.SetBytesProcessed(static_cast<std::int64_t>(session.bytes_out));
}
BENCHMARK(BM_SendActionPackets);

void BM_SendThousandActionsFromOneTask(benchmark::State& state) {
    constexpr int kActions = 1000;
    asio::io_context io;
    Session session = Session::new_test();
    const auto send_all = [&]() -> asio::awaitable<void> {
        for (int i = 0; i < kActions; ++i) {
            if (!co_await session.send_action(kAction)) std::abort();
        }
    };
    // Warm up until the retransmit cache is full and the session's buffers are sized.
    asio::co_spawn(io, send_all(), asio::detached);
    io.run();
    io.restart();
    std::size_t sent = 0;
    const std::size_t before = bench::allocations.load();
    for (auto _ : state) {
        asio::co_spawn(io, send_all(), asio::detached);
        io.run();
        io.restart();
        sent += kActions;
    }
    state.counters["packets/s"] = benchmark::Counter(static_cast<double>(sent), benchmark::Counter::kIsRate);
    // The task itself (its frame and the spawn) is counted too, shared by 1,000 packets.
    state.counters["allocs/packet"] = static_cast<double>(bench::allocations.load() - before) / static_cast<double>(sent);
    state.SetItemsProcessed(static_cast<std::int64_t>(sent));
}
BENCHMARK(BM_SendThousandActionsFromOneTask)->Unit(benchmark::kMicrosecond);

// The size of the datagram that carries kAction, as the session sends it.
std::size_t action_datagram_size() {
    asio::io_context io;
    Session session = Session::new_test();
    asio::co_spawn(io, session.send_action(kAction), asio::detached);
    io.run();
    return static_cast<std::size_t>(session.bytes_out);
}

// Baseline: copying a datagram of the same size into a kept buffer.
void BM_CopyDatagram(benchmark::State& state) {
    const std::vector<std::uint8_t> datagram(action_datagram_size(), 0x5A);
    std::vector<std::uint8_t> copy;
    std::size_t bytes = 0;
    const std::size_t before = bench::allocations.load();
    for (auto _ : state) {
        copy.assign(datagram.begin(), datagram.end());
        benchmark::DoNotOptimize(copy.data());
        bytes += copy.size();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    state.counters["allocs/packet"] =
        static_cast<double>(bench::allocations.load() - before) / static_cast<double>(state.iterations());
    state.counters["datagram bytes"] = static_cast<double>(datagram.size());
}
BENCHMARK(BM_CopyDatagram);

}  // namespace
