// One client frame with 100 tracked bodies around a running player: the movement tick
// (with its motion and position messages through the session), then the local simulation's
// tick (solve request, solve, the solved poses written back). Beside it, the solver alone on
// the same frame's request: the work no frame can skip.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <benchmark/benchmark.h>

#include "heap_counter.hpp"
#include "vornacle_common/log.hpp"
#include "vornacle_core/client/builder.hpp"

namespace {

using namespace std::chrono_literals;
using namespace vornacle_protocol;
using vornacle_common::Guid;
using vornacle_common::Quaternion;
using vornacle_common::Vector3;
using vornacle_common::WorldPosition;
using vornacle_core::client::ClientRuntime;
using vornacle_core::client::ClientState;

constexpr Guid kPlayer{0x50000001};
constexpr std::uint32_t kCell = 0xA9B40021;
constexpr std::size_t kBodies = 100;
// The simulated frame length: each frame's tick is handed 16 ms, and `now` advances by that much.
constexpr auto kStep = 16ms;

GameMessage moving_object(std::uint32_t i) {
    ObjectDescriptionData d;
    d.physics_flags = PhysicsDescriptionFlag::POSITION | PhysicsDescriptionFlag::VELOCITY;
    // The bodies sit on a circle of radius 40 around (96, 96). For example, i = 25 gives an angle
    // of 1.57 rad, a quarter turn, so the 100 bodies cover about one full turn. Velocity (sin,
    // −cos) is tangent to the circle with unit length.
    const float angle = static_cast<float>(i) * 0.0628f;
    d.pos = WorldPosition{kCell, {96 + 40 * std::cos(angle), 96 + 40 * std::sin(angle), 40}, Quaternion::from_heading(angle)};
    d.velocity = Vector3{std::sin(angle), -std::cos(angle), 0};
    d.public_weenie_desc.guid = Guid{0x80001000 + i};
    d.public_weenie_desc.name = "Wandering Drudge";
    d.public_weenie_desc.wcid = 0x1234;
    return GameMessage{GameMessage::ObjectCreate{d}};
}

// A runtime in the world, its player running forward, 100 moving objects tracked.
struct Frame {
    // Declared before `now`, which reads the runtime's clock. Members initialize in declaration
    // order, so moving it below would read an unbuilt runtime.
    ClientRuntime runtime = vornacle_core::client::build_test_client(ClientState{ClientState::InWorld{}});
    asio::io_context io;
    ClientRuntime::Instant now = runtime.world.clock.steady_now();

    Frame() {
        vornacle_common::set_log_level(spdlog::level::off);
        runtime.world.player.guid = kPlayer;
        ObjectDescriptionData player;
        player.physics_flags = PhysicsDescriptionFlag::POSITION;
        player.pos = WorldPosition{kCell, {96, 96, 40}, Quaternion::from_heading(0.0f)};
        player.public_weenie_desc.guid = kPlayer;
        player.public_weenie_desc.name = "Ayla";
        // The player and bodies arrive as real messages through handle_message, so the simulation
        // tracks them as it would in play.
        handle(GameMessage{GameMessage::ObjectCreate{player}});
        for (std::uint32_t i = 0; i < kBodies; ++i) handle(moving_object(i));
        // Any create that did not end up tracked aborts, so the frame always has all 100 bodies.
        if (runtime.simulation.tracked_bodies().size() != kBodies) std::abort();
        const vornacle_core::client::MotionState run{vornacle_core::client::Gait::Run,
                                                     vornacle_core::client::Locomotion::Forward, std::nullopt,
                                                     std::nullopt};
        // A held manual run forward, so every movement tick has motion to send.
        runtime.movement.enqueue_drive_intent(
            vornacle_core::client::PlayerDriveIntent{vornacle_core::client::PlayerDriveIntent::ManualHeld{run}});
    }

    void handle(const GameMessage& message) {
        bool ok = false;
        // `ok` outlives the completion handler, because io.run() returns only after the spawned
        // task has finished.
        asio::co_spawn(io, runtime.handle_message(to_bytes(message)), [&](std::exception_ptr, auto result) { ok = result.has_value(); });
        io.run();
        // restart is needed so the next handle call can run the context again.
        io.restart();
        if (!ok) std::abort();
    }
};

void BM_ClientFrame(benchmark::State& state) {
    Frame f;
    std::size_t solved = 0;
    std::size_t failures = 0;
    std::size_t allocations = 0;
    // The sequence counter's growth over the run is the number of datagrams the ticks sent.
    const std::uint32_t packets_before = f.runtime.session.packet_sequence;
    vornacle_world::WorldEvents events;  // the front end's, kept from frame to frame
    // The whole loop runs inside one coroutine because the movement tick must be awaited.
    // Allocations are counted only across that loop.
    auto drive = [&]() -> asio::awaitable<void> {
        const std::size_t before = bench::allocations.load();
        for (auto _ : state) {
            if (!co_await f.runtime.movement.tick(f.now, f.runtime.world, f.runtime.session)) ++failures;
            // Cleared rather than recreated, so each frame's count is its own while the buffer's
            // capacity carries over.
            events.clear();
            f.runtime.simulation.tick(f.now, kStep, f.runtime.world, f.runtime.movement, events);
            solved += events.size();
            // Time moves only by kStep, so each tick sees exactly 16 ms pass whatever the real
            // duration.
            f.now += kStep;
        }
        allocations = bench::allocations.load() - before;
    };
    asio::co_spawn(f.io, drive(), asio::detached);
    f.io.run();
    if (failures != 0) state.SkipWithError("movement tick failed");
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = static_cast<double>(allocations) / frames;
    state.counters["events/frame"] = static_cast<double>(solved) / frames;
    state.counters["datagrams/frame"] = static_cast<double>(f.runtime.session.packet_sequence - packets_before) / frames;
}
BENCHMARK(BM_ClientFrame);

// Baseline: the solver alone on the request of one frame.
void BM_SolveAlone(benchmark::State& state) {
    Frame f;
    vornacle_world::spatial::SpatialSolveRequest request;
    std::vector<Guid> nearby;
    // The request is filled once from the frame's starting state. It must hold at least the 100
    // bodies; it may hold more.
    if (!f.runtime.simulation.fill_solve_request(request, nearby, kStep, f.runtime.world, f.runtime.movement) ||
        request.bodies.size() < kBodies) {
        std::abort();
    }
    const auto& physics = *f.runtime.world.spatial.physics();
    const std::size_t before = bench::allocations.load();
    for (auto _ : state) {
        // The same request is solved every iteration.
        auto batch = physics.solve(request, f.runtime.world.spatial);
        benchmark::DoNotOptimize(batch.solved_bodies.data());
    }
    state.counters["allocs/frame"] =
        static_cast<double>(bench::allocations.load() - before) / static_cast<double>(state.iterations());
    // Reported from the request itself, which can exceed kBodies.
    state.counters["bodies"] = static_cast<double>(request.bodies.size());
}
BENCHMARK(BM_SolveAlone);

}  // namespace
