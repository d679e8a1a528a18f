// One movement tick with a held manual run, beside Session::send_action of the same
// MoveToState alone. A held drive is sent once and then deduplicated, so the steady tick
// is measured as it runs (with its heartbeat once a second of tick time) and once more with
// the deduplication defeated, so every tick sends the state.
//
// One manual drive step of a running player among a few neighbours, in worlds of 1,000 and
// 100,000 objects at ten per landblock (the world grows, the player's surroundings do not),
// beside the same step in a world that holds only the player and those neighbours.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <random>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <benchmark/benchmark.h>

#include "vornacle_core/client/movement/system.hpp"
#include "vornacle_core/client/testing/local_player.hpp"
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

// The player runs east from the middle of a square of landblocks holding `objects` at ten per
// landblock, with six neighbours about it, one of them close enough ahead to stop the step.
constexpr std::size_t kPerLandblock = 10;

std::uint32_t square_side(std::size_t objects) {
    return std::max<std::uint32_t>(
        1, static_cast<std::uint32_t>(std::ceil(std::sqrt(static_cast<double>(objects / kPerLandblock)))));
}

vornacle_common::WorldPosition outdoor(std::uint32_t lx, std::uint32_t ly, float x, float y) {
    return vornacle_common::WorldPosition::normalize_outdoor_cell(
        {lx << 24 | ly << 16 | 1u, {x, y, 0}, vornacle_common::Quaternion::from_heading(vornacle_common::kPi)});
}

struct DriveWorld {
    std::uint32_t side;
    vornacle_common::WorldPosition start;
    WorldState world;

    explicit DriveWorld(std::size_t objects)
        : side(square_side(objects)),
          start(outdoor(1 + side / 2, 1 + side / 2, 96, 96)),
          world(vornacle_core::client::testing::world_with_local_player(start)) {
        std::uint32_t guid = 0x80000000;
        auto add = [&](const vornacle_common::WorldPosition& at) {
            world.add_entity(vornacle_world::Entity::make(vornacle_common::Guid{guid++}, "Object", at));
        };
        const float around[][2] = {{0.85f, 0}, {1.5f, 1.5f}, {1.5f, -1.5f}, {-1.5f, 1.5f}, {0, 2}, {-2, 0}};
        for (const auto& [dx, dy] : around) add(outdoor(1 + side / 2, 1 + side / 2, 96 + dx, 96 + dy));
        std::mt19937 rng(19);
        std::uniform_real_distribution<float> local(0.0f, 191.9f);
        for (std::size_t i = 0; i < objects; ++i) {
            const auto block = static_cast<std::uint32_t>(i / kPerLandblock);
            add(outdoor(1 + block % side, 1 + block / side, local(rng), local(rng)));
        }
    }
};

void manual_steps(benchmark::State& state, std::size_t objects) {
    DriveWorld drive(objects);
    MovementSystem movement;
    movement.active_drive = vornacle_core::client::ActiveDriveState{
        std::nullopt, {vornacle_core::client::ActiveDriveIntent::Manual{kRunForward}}};
    const std::size_t before = bench::allocations.load();
    for (auto _ : state) {
        (void)drive.world.set_local_player_runtime_pose(drive.start);
        movement.advance_local_pose_for_manual_drive(drive.world, 16ms);
    }
    const auto moved = drive.world.local_player_runtime_pose()->coords - drive.start.coords;
    if (!(moved.x > 0.0f && moved.x < 0.07f)) state.SkipWithError("the step was not stopped by its neighbour");
    state.counters["allocs/step"] =
        static_cast<double>(bench::allocations.load() - before) / static_cast<double>(state.iterations());
}

void BM_ManualDriveStep(benchmark::State& state) { manual_steps(state, static_cast<std::size_t>(state.range(0))); }
BENCHMARK(BM_ManualDriveStep)->Arg(1'000)->Arg(100'000);

// Baseline: the same step with only its neighbours in the world.
void BM_ManualDriveStepNeighboursOnly(benchmark::State& state) { manual_steps(state, 0); }
BENCHMARK(BM_ManualDriveStepNeighboursOnly);

}  // namespace
