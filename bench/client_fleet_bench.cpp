// 1,000 client runtimes built on one thread and driven by one io_context: the heap each
// runtime keeps, how many received messages the fleet handles per second and how many
// front-end commands it turns into sent packets per second, one task per runtime. Beside
// them, the floors on the same bytes: the messages decoded alone (copied into the vector
// the runtime takes, then decoded as a runtime decodes: into the message and scratch each
// runtime keeps), and the commands' actions sent straight through each
// runtime's session, without the runtime.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <benchmark/benchmark.h>

#include "heap_counter.hpp"
#include "vornacle_common/log.hpp"
#include "vornacle_core/client/builder.hpp"
#include "vornacle_protocol/messages/game_message.hpp"

namespace {

using namespace vornacle_protocol;
using vornacle_common::Guid;
using vornacle_common::Quaternion;
using vornacle_common::WorldPosition;
using vornacle_core::client::ClientCommand;
using vornacle_core::client::ClientRuntime;
using vornacle_core::client::ClientState;

constexpr std::size_t kFleetSize = 1'000;
constexpr Guid kPlayer{0x50000001};
constexpr std::uint32_t kObject = 0x80000100;

struct Fleet {
    std::vector<std::unique_ptr<ClientRuntime>> runtimes;
    std::int64_t heap_at_start = 0;
    double heap_bytes_per_runtime = 0;
    double allocations_per_runtime = 0;

    Fleet() {
        vornacle_common::set_log_level(spdlog::level::off);
        heap_at_start = bench::live_bytes.load();
        const std::size_t allocations_before = bench::allocations.load();
        runtimes.reserve(kFleetSize);
        for (std::size_t i = 0; i < kFleetSize; ++i) {
            runtimes.emplace_back(new ClientRuntime(vornacle_core::client::build_test_client(ClientState{ClientState::InWorld{}})));
        }
        heap_bytes_per_runtime = static_cast<double>(bench::live_bytes.load() - heap_at_start) / kFleetSize;
        allocations_per_runtime = static_cast<double>(bench::allocations.load() - allocations_before) / kFleetSize;
    }
};

// What each runtime receives per round: its player and one object come into view, then
// traffic about the object and a line of chat.
std::vector<Bytes> round_payloads() {
    std::vector<Bytes> out;
    ObjectDescriptionData d;
    d.physics_flags = PhysicsDescriptionFlag::POSITION;
    d.pos = WorldPosition{0xA9B40021, {84, 120, 40}, Quaternion::from_heading(1.0f)};
    d.public_weenie_desc.guid = Guid{kObject};
    d.public_weenie_desc.name = "Town Crier";
    d.public_weenie_desc.wcid = 0x1234;
    out.push_back(to_bytes(GameMessage{GameMessage::ObjectCreate{d}}));
    UpdatePositionData p;
    p.guid = Guid{kObject};
    p.pos.pos = WorldPosition{0xA9B40021, {85, 121, 40}, Quaternion::from_heading(1.5f)};
    out.push_back(to_bytes(GameMessage{GameMessage::UpdatePosition{p}}));
    out.push_back(to_bytes(GameMessage{GameMessage::HearSpeech{HearSpeechData{"Hear ye!", kObject, "Town Crier", 2}}}));
    UpdateVitalCurrent v;
    v.vital = 2;
    v.current = 80;
    out.push_back(to_bytes(GameMessage{GameMessage::PrivateUpdateVitalCurrent{v}}));
    return out;
}

void BM_BuildFleet(benchmark::State& state) {
    for (auto _ : state) {
        Fleet fleet;
        benchmark::DoNotOptimize(fleet.runtimes.data());
        state.counters["heap B/runtime"] = fleet.heap_bytes_per_runtime;
        state.counters["allocs/runtime"] = fleet.allocations_per_runtime;
        state.PauseTiming();  // tearing down is not building
        fleet.runtimes.clear();
        state.ResumeTiming();
    }
    state.counters["runtimes/s"] = benchmark::Counter(static_cast<double>(state.iterations() * kFleetSize),
                                                      benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BuildFleet)->Unit(benchmark::kMillisecond);

// Baseline: the fleet's bytes decoded alone, each runtime's into a message and scratch of
// its own.
void BM_FleetDecodeOnly(benchmark::State& state) {
    const std::vector<Bytes> payloads = round_payloads();
    struct Kept {
        GameMessage message;
        GameMessage::Scratch scratch;
    };
    std::vector<Kept> kept(kFleetSize);
    std::size_t failures = 0;
    const std::size_t allocations_before = bench::allocations.load();
    for (auto _ : state) {
        for (Kept& k : kept) {
            for (const Bytes& bytes : payloads) {
                std::vector<std::uint8_t> payload(bytes.begin(), bytes.end());
                Reader reader(payload);
                if (!GameMessage::unpack_into(reader, k.message, &k.scratch)) ++failures;
                benchmark::DoNotOptimize(k.message);
            }
        }
    }
    if (failures != 0) state.SkipWithError("a payload did not decode");
    const auto messages = static_cast<double>(state.iterations() * kFleetSize * payloads.size());
    state.counters["messages/s"] = benchmark::Counter(messages, benchmark::Counter::kIsRate);
    state.counters["allocs/msg"] = static_cast<double>(bench::allocations.load() - allocations_before) / messages;
}
BENCHMARK(BM_FleetDecodeOnly)->Unit(benchmark::kMillisecond);

// One iteration: every runtime handles the round's messages, each in a task of its own
// on the one io_context, and each runtime's front end then reads its view events.
void BM_FleetMessages(benchmark::State& state) {
    Fleet fleet;
    std::vector<vornacle_core::client::ViewEventReceiver> front_ends;
    for (auto& runtime : fleet.runtimes) {
        front_ends.push_back(runtime->subscribe_client_view_events());
        runtime->world.player.guid = kPlayer;
        vornacle_world::Entity player;
        player.guid = kPlayer;
        player.position = WorldPosition{0xA9B40021, {80, 120, 40}, Quaternion::from_heading(0.0f)};
        runtime->world.add_entity(player);
    }
    const std::vector<Bytes> payloads = round_payloads();
    asio::io_context io;
    std::size_t failures = 0;
    const auto handle_round = [&](ClientRuntime& runtime) -> asio::awaitable<void> {
        for (const Bytes& bytes : payloads) {
            if (!co_await runtime.handle_message(std::vector<std::uint8_t>(bytes.begin(), bytes.end()))) ++failures;
        }
    };
    std::size_t view_events = 0;
    const std::size_t allocations_before = bench::allocations.load();
    for (auto _ : state) {
        for (auto& runtime : fleet.runtimes) asio::co_spawn(io, handle_round(*runtime), asio::detached);
        io.run();
        io.restart();
        for (auto& front_end : front_ends) {
            while (front_end.try_recv().index() == 0) ++view_events;
        }
    }
    if (failures != 0) state.SkipWithError("handle_message failed");
    state.counters["views/msg"] = static_cast<double>(view_events) / static_cast<double>(state.iterations() * kFleetSize * payloads.size());
    state.counters["heap B/runtime after"] =
        static_cast<double>(bench::live_bytes.load() - fleet.heap_at_start) / static_cast<double>(kFleetSize);
    const auto messages = static_cast<double>(state.iterations() * kFleetSize * payloads.size());
    state.counters["messages/s"] = benchmark::Counter(messages, benchmark::Counter::kIsRate);
    state.counters["allocs/msg"] = static_cast<double>(bench::allocations.load() - allocations_before) / messages;
    state.counters["heap B/runtime built"] = fleet.heap_bytes_per_runtime;
}
BENCHMARK(BM_FleetMessages)->Unit(benchmark::kMillisecond);

// --- Commands -------------------------------------------------------------------------

// Each runtime's task sends this many commands per iteration, one after another.
constexpr std::size_t kCommandsPerTask = 8;
const std::string kLine = "Well met.";

// Each runtime's task awaits `send` that many times, all tasks on the one io_context.
template <class Send>
void drive_fleet(Fleet& fleet, asio::io_context& io, std::size_t commands_per_task, Send send, std::size_t& failures) {
    const auto task = [&](ClientRuntime& runtime) -> asio::awaitable<void> {
        for (std::size_t i = 0; i < commands_per_task; ++i) {
            if (!co_await send(runtime)) ++failures;
        }
    };
    for (auto& runtime : fleet.runtimes) asio::co_spawn(io, task(*runtime), asio::detached);
    io.run();
    io.restart();
}

template <class Send>
void run_commands(benchmark::State& state, Send send) {
    Fleet fleet;
    asio::io_context io;
    std::size_t failures = 0;
    // Every retransmit cache filled first: the measured sends find it as a long visit keeps
    // it, full, each new packet taking the oldest one's place.
    drive_fleet(fleet, io, vornacle_session::kRetransmitCacheLimit + 1, send, failures);

    const std::size_t allocations_before = bench::allocations.load();
    for (auto _ : state) drive_fleet(fleet, io, kCommandsPerTask, send, failures);
    if (failures != 0) state.SkipWithError("a send failed");
    const auto commands = static_cast<double>(state.iterations() * kFleetSize * kCommandsPerTask);
    state.counters["commands/s"] = benchmark::Counter(commands, benchmark::Counter::kIsRate);
    state.counters["allocs/command"] = static_cast<double>(bench::allocations.load() - allocations_before) / commands;
    state.counters["heap B/runtime after"] =
        static_cast<double>(bench::live_bytes.load() - fleet.heap_at_start) / static_cast<double>(kFleetSize);
}

// Baseline: the say command's action sent through each runtime's session directly.
void BM_FleetCommandsSessionOnly(benchmark::State& state) {
    run_commands(state, [](ClientRuntime& runtime) {
        GameAction action{GameAction::Talk{{kLine}}};
        return runtime.session.send_action(std::move(action));
    });
}
BENCHMARK(BM_FleetCommandsSessionOnly)->Unit(benchmark::kMillisecond);

// One iteration: every runtime's task hands its front end's say commands to
// handle_command, each sent as a Talk action in a packet of its own.
void BM_FleetCommands(benchmark::State& state) {
    run_commands(state, [](ClientRuntime& runtime) {
        ClientCommand say{ClientCommand::Say{kLine}};
        return runtime.handle_command(std::move(say));
    });
}
BENCHMARK(BM_FleetCommands)->Unit(benchmark::kMillisecond);

}  // namespace
