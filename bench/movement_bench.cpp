// One movement tick with a held manual run, beside Session::send_action of the same
// MoveToState alone. A held drive is sent once and then deduplicated, so the steady tick
// is measured as it runs (with its heartbeat once a second of tick time) and once more with
// the deduplication defeated, so every tick sends the state.
#include <atomic>
#include <cstdlib>
#include <new>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <benchmark/benchmark.h>

#include "vornacle_core/client/movement/system.hpp"
#include "vornacle_session/session/session.hpp"
#include "vornacle_world/world_state.hpp"

#include "heap_counter.hpp"

namespace {

using namespace std::chrono_literals;
using vornacle_core::client::Gait;
using vornacle_core::client::Locomotion;
using vornacle_core::client::MotionState;
using vornacle_core::client::MovementSystem;
using vornacle_core::client::PlayerDriveIntent;
using vornacle_session::Session;
using vornacle_world::WorldState;

const MotionState kRunForward{Gait::Run, Locomotion::Forward, std::nullopt, std::nullopt};
constexpr vornacle_common::Guid kPlayer{0x50000001};

WorldState placed_world() {
    WorldState world = WorldState::synthetic();
    world.player.guid = kPlayer;
    vornacle_world::Entity player;
    player.guid = kPlayer;
    player.position = {0x10000001, {12, -4, 1.5f}, vornacle_common::Quaternion::from_heading(1.0f)};
    world.add_entity(player);
    return world;
}

void run_ticks(benchmark::State& state, bool defeat_dedup) {
    asio::io_context io;
    Session session = Session::new_test();
    WorldState world = placed_world();
    MovementSystem movement;
    movement.enqueue_drive_intent(PlayerDriveIntent{PlayerDriveIntent::ManualHeld{kRunForward}});
    auto now = MovementSystem::Instant{} + 1000s;

    std::size_t ticks = 0;
    const std::uint32_t packets_before = session.packet_sequence;
    const std::size_t before = bench::allocations.load();
    for (auto _ : state) {
        if (defeat_dedup) movement.server_motion_active = false;
        asio::co_spawn(io, movement.tick(now, world, session), asio::detached);
        io.run();
        io.restart();
        now += 16ms;
        ++ticks;
    }
    const auto n = static_cast<double>(ticks);
    state.counters["datagrams/tick"] = static_cast<double>(session.packet_sequence - packets_before) / n;
    state.counters["allocs/tick"] = static_cast<double>(bench::allocations.load() - before) / n;
    state.SetBytesProcessed(static_cast<std::int64_t>(session.bytes_out));
}

void BM_TickHeldDrive(benchmark::State& state) { run_ticks(state, false); }
BENCHMARK(BM_TickHeldDrive);

void BM_TickHeldDriveSendingEveryTick(benchmark::State& state) { run_ticks(state, true); }
BENCHMARK(BM_TickHeldDriveSendingEveryTick);

// Baseline: the MoveToState a held run sends, handed to the session directly.
void BM_SendMoveToStateAlone(benchmark::State& state) {
    asio::io_context io;
    Session session = Session::new_test();
    const WorldState world = placed_world();
    const auto player = vornacle_core::client::player_wire_context(world);
    const vornacle_protocol::GameAction action{vornacle_protocol::GameAction::MoveToState{
        vornacle_core::client::build_move_to_state(
            player, vornacle_core::client::build_motion_state_raw_motion_state(world, kRunForward, {}), 1)}};
    std::size_t sent = 0;
    const std::size_t before = bench::allocations.load();
    for (auto _ : state) {
        asio::co_spawn(io, session.send_action(action), asio::detached);
        io.run();
        io.restart();
        ++sent;
    }
    state.counters["allocs/send"] = static_cast<double>(bench::allocations.load() - before) / static_cast<double>(sent);
    state.SetBytesProcessed(static_cast<std::int64_t>(session.bytes_out));
}
BENCHMARK(BM_SendMoveToStateAlone);

}  // namespace
