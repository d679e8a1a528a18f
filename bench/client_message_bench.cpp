// Received messages through ClientRuntime::handle_message into a world that knows 1,000
// and 100,000 objects: a mixed stream of object creates, positions, motion, stat updates
// and chat. Beside it, on the same payloads, the baselines that bound it: decoding alone
// (the payload copied into the vector the runtime takes, then decoded), the world alone
// (the decoded messages applied to the same world without the runtime), and the two in
// one loop, which is all the runtime has to do when no front end listens.
//
// One iteration is one message, so the reported time is the cost per message. The same
// traffic into 1,000 and into 100,000 objects shows what the world's size costs; traffic
// that churns through 10,000 objects of the large world shows what cold memory costs.
// Each benchmark has a scene of its own, so that no figure depends on what ran before it, and
// the baselines decode as the runtime does: into one kept message, with a scratch. For the
// same reason the heap keeps the memory it frees, as a long-running client's heap does
// once warm, rather than hand it back to the system whenever its top is free: whether it
// did so otherwise hung on what earlier benchmarks had left on the heap.
//
// Apart from the stream, objects the world does not know yet are created one by one, with
// the allocations and heap each costs, beside a plain map that keeps what a create says.
#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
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
using vornacle_common::Vector3;
using vornacle_common::WorldPosition;
using vornacle_core::client::ClientRuntime;
using vornacle_core::client::ClientState;
using vornacle_world::WorldEvents;

// Set before any benchmark runs: glibc's threshold for trimming the top of the heap.
[[maybe_unused]] const int kHeapKeepsFreedMemory = mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());

constexpr Guid kPlayer{0x50000001};
constexpr std::uint32_t kFirstObject = 0x80000000;
constexpr std::uint32_t kObjectsPerLandblock = 100;

// Objects lie 100 to a landblock, the landblocks in rows of 64.
WorldPosition object_position(std::uint32_t index, float shift) {
    const std::uint32_t landblock = index / kObjectsPerLandblock;
    const std::uint32_t cell = (landblock % 64) << 24 | (landblock / 64) << 16 | (1 + index % 64);
    const float x = static_cast<float>(index % 10) * 19.0f + 2.0f + shift;
    const float y = static_cast<float>(index / 10 % 10) * 19.0f + 2.0f;
    return WorldPosition{cell, {x, y, 10.0f}, Quaternion::from_heading(shift)};
}

GameMessage object_create(std::uint32_t index, float shift) {
    ObjectDescriptionData d;
    d.physics_flags = PhysicsDescriptionFlag::POSITION | PhysicsDescriptionFlag::VELOCITY;
    d.pos = object_position(index, shift);
    d.velocity = Vector3{shift, 0, 0};
    d.public_weenie_desc.guid = Guid{kFirstObject + index};
    d.public_weenie_desc.name = index % 3 == 0 ? "Drudge Skulker" : "Rusty Sword";
    d.public_weenie_desc.wcid = 0x1234 + index % 50;
    d.public_weenie_desc.icon_id = 0x06001234;
    return GameMessage{GameMessage::ObjectCreate{d}};
}

GameMessage position(std::uint32_t index, float shift) {
    UpdatePositionData p;
    p.guid = Guid{kFirstObject + index};
    p.pos.flags = UpdatePositionFlag::HAS_VELOCITY;
    p.pos.pos = object_position(index, shift);
    p.pos.velocity = Vector3{shift, 1, 0};
    return GameMessage{GameMessage::UpdatePosition{p}};
}

GameMessage motion(std::uint32_t index, bool run) {
    InterpretedMotionState state;
    state.flags = MovementStateFlags::CURRENT_STYLE | MovementStateFlags::FORWARD_COMMAND;
    state.current_style = 0x3D;
    state.forward_command = InterpretedMotionCommand{static_cast<std::uint16_t>(run ? 7 : 5)};
    MovementEventData e;
    e.guid = Guid{kFirstObject + index};
    e.movement_type = MovementType::InterpretedCommand;
    e.current_style = 0x3D;
    e.data = MovementInvalid{state, std::nullopt};
    return GameMessage{GameMessage::UpdateMotion{e}};
}

GameMessage object_stat(std::uint32_t index, std::int32_t value) {
    UpdatePropertyInt u;
    u.guid = Guid{kFirstObject + index};
    u.property = 25;  // the object's level
    u.value = value;
    return GameMessage{GameMessage::PublicUpdatePropertyInt{u}};
}

GameMessage player_vital(std::uint32_t current) {
    UpdateVitalCurrent v;
    v.vital = 2;
    v.current = current;
    return GameMessage{GameMessage::PrivateUpdateVitalCurrent{v}};
}

GameMessage speech(std::uint32_t index) {
    return GameMessage{
        GameMessage::HearSpeech{HearSpeechData{"Well met, traveller! Mind the drudges.", kFirstObject + index, "Guard", 2}}};
}

// The k-th message of a pass over `active` of the `objects` known objects, in variant 0
// or 1. Each run of ten messages concerns one object, as a server's traffic does: a create
// (the object comes back into view), four positions, two motion updates, a stat update of
// it, one of the player, and a line it says. The active objects are spread over the world.
GameMessage stream_message(std::uint32_t k, std::uint32_t objects, std::uint32_t variant) {
    const std::uint32_t index = static_cast<std::uint32_t>(std::uint64_t{k / 10} * 7919 % objects);
    const float shift = variant == 0 ? 0.0f : 0.5f;
    switch (k % 10) {
        case 0: return object_create(index, shift);
        case 1: return position(index, shift + 0.1f);
        case 2: return motion(index, variant == 1);
        case 3: return position(index, shift + 0.2f);
        case 4: return object_stat(index, static_cast<std::int32_t>(variant + 10));
        case 5: return position(index, shift + 0.3f);
        case 6: return player_vital(100 + variant);
        case 7: return motion(index, variant == 0);
        case 8: return position(index, shift + 0.4f);
        default: return speech(index);
    }
}

GameMessage decode(const Bytes& payload) {
    Reader r(payload);
    auto m = GameMessage::unpack(r);
    if (!m) std::abort();  // every message of the benchmarks must be decodable
    return std::move(*m);
}

// A runtime in the world with the player placed and no other object known.
std::unique_ptr<ClientRuntime> runtime_in_world() {
    vornacle_common::set_log_level(spdlog::level::off);
    std::unique_ptr<ClientRuntime> runtime(
        new ClientRuntime(vornacle_core::client::build_test_client(ClientState{ClientState::InWorld{}})));
    runtime->world.player.guid = kPlayer;
    vornacle_world::Entity player;
    player.guid = kPlayer;
    player.position = object_position(0, 0.25f);
    runtime->world.add_entity(player);
    return runtime;
}

// A runtime in the world with the player placed and `objects` objects known, and the
// payloads of one pass over `active` of them in both variants (so that every message
// changes what it names), with their decoded messages. `next` is the payload the scene's
// benchmark takes next: each run of it carries on the stream where the last one stopped.
struct Scene {
    std::unique_ptr<ClientRuntime> held = runtime_in_world();
    ClientRuntime& runtime = *held;
    std::vector<Bytes> payloads;
    std::vector<GameMessage> decoded;
    std::size_t payload_bytes = 0;
    double heap_bytes_per_object = 0;
    std::size_t next = 0;

    Scene(std::uint32_t objects, std::uint32_t active) {
        const std::int64_t heap_before = bench::live_bytes.load();
        WorldEvents events;
        for (std::uint32_t i = 0; i < objects; ++i) {
            events.clear();
            runtime.world.handle_message(object_create(i, 0.0f), events);
        }
        heap_bytes_per_object = static_cast<double>(bench::live_bytes.load() - heap_before) / objects;
        if (runtime.world.entities.size() != objects + 1) std::abort();

        for (std::uint32_t variant = 0; variant < 2; ++variant) {
            for (std::uint32_t k = 0; k < active * 10; ++k) {
                payloads.push_back(to_bytes(stream_message(k, objects, variant)));
                payload_bytes += payloads.back().size();
                decoded.push_back(decode(payloads.back()));
            }
        }
    }
};

// The scene of the benchmark `name` with arguments objects known and objects the traffic
// concerns. Every benchmark changes the world it runs on, so each has its own; it is kept
// across the runs of that benchmark (building 100,000 objects is slow next to a
// measurement) and dropped when another benchmark asks for one.
Scene& scene(const benchmark::State& state, const char* name) {
    static std::tuple<const char*, std::int64_t, std::int64_t> key;
    static std::unique_ptr<Scene> held;
    const std::tuple<const char*, std::int64_t, std::int64_t> wanted{name, state.range(0), state.range(1)};
    if (!held || key != wanted) {
        held.reset();
        held = std::make_unique<Scene>(static_cast<std::uint32_t>(state.range(0)), static_cast<std::uint32_t>(state.range(1)));
        key = wanted;
    }
    return *held;
}

// The same traffic (1,000 active objects) into a small and a large world, and traffic that
// churns through 10,000 objects of the large one, which no cache holds.
void sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"objects", "active"});
    b->Args({1'000, 1'000})->Args({100'000, 1'000})->Args({100'000, 10'000});
}

void report(benchmark::State& state, const Scene& s, std::size_t allocations) {
    const auto n = static_cast<double>(state.iterations());
    state.counters["allocs/msg"] = static_cast<double>(allocations) / n;
    state.counters["bytes/msg"] = static_cast<double>(s.payload_bytes) / static_cast<double>(s.payloads.size());
    state.counters["heap B/object"] = s.heap_bytes_per_object;
}

// What handle_message's caller and its decoding step do: each payload in turn copied into
// the vector the runtime takes and decoded into one message kept with a scratch, as the
// runtime keeps them; `then(scene, decoded)` does the rest. Set-up checks that this decode
// gives every payload's message as a new decode does.
template <class Then>
void run_decoded(benchmark::State& state, const char* name, Then then) {
    Scene& s = scene(state, name);
    GameMessage m;
    GameMessage::Scratch scratch;
    for (std::size_t k = 0; k < s.payloads.size(); ++k) {
        Reader r(s.payloads[k]);
        if (!GameMessage::unpack_into(r, m, &scratch) || !(m == s.decoded[k])) {
            return state.SkipWithError("decoding into a kept message differs from a new decode");
        }
    }
    const std::size_t before = bench::allocations.load();
    for (auto _ : state) {
        const Bytes& bytes = s.payloads[s.next];
        std::vector<std::uint8_t> payload(bytes.begin(), bytes.end());
        Reader r(payload);
        if (!GameMessage::unpack_into(r, m, &scratch)) std::abort();
        then(s, m);
        if (++s.next == s.payloads.size()) s.next = 0;
    }
    report(state, s, bench::allocations.load() - before);
}

// Baseline: the decoding alone.
void BM_DecodeOnly(benchmark::State& state) {
    run_decoded(state, "decode", [](Scene&, GameMessage& m) { benchmark::DoNotOptimize(m); });
}
BENCHMARK(BM_DecodeOnly)->Apply(sizes);

// The world's share: the same messages, already decoded, applied by the world alone, its
// events into a buffer kept from message to message as the runtime keeps it.
void BM_WorldHandleMessage(benchmark::State& state) {
    Scene& s = scene(state, "world");
    WorldEvents events;
    const std::size_t before = bench::allocations.load();
    for (auto _ : state) {
        events.clear();
        s.runtime.world.handle_message(s.decoded[s.next], events);
        benchmark::DoNotOptimize(events);
        if (++s.next == s.decoded.size()) s.next = 0;
    }
    report(state, s, bench::allocations.load() - before);
}
BENCHMARK(BM_WorldHandleMessage)->Apply(sizes);

// Baseline of the runtime without subscribers: the copy and decode of BM_DecodeOnly, then
// the world of BM_WorldHandleMessage, in one loop.
void BM_DecodeAndWorld(benchmark::State& state) {
    WorldEvents events;
    run_decoded(state, "decode and world", [&](Scene& s, GameMessage& m) {
        events.clear();
        s.runtime.world.handle_message(m, events);
        benchmark::DoNotOptimize(events);
    });
}
BENCHMARK(BM_DecodeAndWorld)->Apply(sizes);

// The whole road: copy, decode, the world, the view events, the runtime's reactions.
// `subscribed` adds a front end that drains the view events after every message.
// "allocs/msg" counts everything; "runtime allocs/msg" leaves out the payload copies.
void run_runtime(benchmark::State& state, bool subscribed) {
    Scene& s = scene(state, subscribed ? "runtime subscribed" : "runtime");
    std::optional<vornacle_core::client::ViewEventReceiver> front_end;
    if (subscribed) front_end.emplace(s.runtime.subscribe_client_view_events());
    std::size_t failures = 0;
    std::size_t view_events = 0;
    std::size_t allocations = 0;
    std::size_t payload_copies = 0;

    asio::io_context io;
    auto drive = [&]() -> asio::awaitable<void> {
        const std::size_t before = bench::allocations.load();
        for (auto _ : state) {
            const Bytes& bytes = s.payloads[s.next];
            // The front end's copy of the payload into the vector the runtime takes, counted
            // on its own as it is made (one allocation per message); moving it in allocates
            // nothing, so the rest of the count is the runtime's own.
            const std::size_t before_copy = bench::allocations.load();
            std::vector<std::uint8_t> payload(bytes.begin(), bytes.end());
            payload_copies += bench::allocations.load() - before_copy;
            auto events = co_await s.runtime.handle_message(std::move(payload));
            if (!events) ++failures;
            benchmark::DoNotOptimize(events);
            if (front_end) {
                while (front_end->try_recv().index() == 0) ++view_events;
            }
            if (++s.next == s.payloads.size()) s.next = 0;
        }
        allocations = bench::allocations.load() - before;
    };
    asio::co_spawn(io, drive(), asio::detached);
    io.run();
    if (failures != 0) state.SkipWithError("handle_message failed");
    report(state, s, allocations);
    state.counters["runtime allocs/msg"] =
        static_cast<double>(allocations - payload_copies) / static_cast<double>(state.iterations());
    if (subscribed) state.counters["views/msg"] = static_cast<double>(view_events) / static_cast<double>(state.iterations());
}

void BM_RuntimeHandleMessage(benchmark::State& state) { run_runtime(state, false); }
BENCHMARK(BM_RuntimeHandleMessage)->Apply(sizes);

void BM_RuntimeHandleMessageSubscribed(benchmark::State& state) { run_runtime(state, true); }
BENCHMARK(BM_RuntimeHandleMessageSubscribed)->Apply(sizes);

// --- Creates of objects the world does not know yet ------------------------------------

constexpr std::uint32_t kCreateBatch = 1'000;

// The decoded creates of objects 0 to 999, as the stream's creates describe them.
const std::vector<GameMessage>& new_object_creates() {
    static const std::vector<GameMessage> creates = [] {
        std::vector<GameMessage> out;
        for (std::uint32_t i = 0; i < kCreateBatch; ++i) out.push_back(decode(to_bytes(object_create(i, 0.0f))));
        return out;
    }();
    return creates;
}

// One iteration is one create into a store (made by `make`, owned by a unique_ptr) that
// does not know the object. Each batch of 1,000 creates starts from a new store, built and
// torn down outside the timing, so the store never holds more than a world of 1,000. The
// allocations and the heap kept are counted over whole batches, so they include the
// store's growth from empty. The figure is a create into warm memory: the heap the last
// store gave back. A heap handing it to the system would make each batch fault in about
// 250 fresh pages, four times the time of the creates themselves; that cost is the
// kernel's and the allocator's, so it is not reported.
template <class Make, class Create>
void run_creates(benchmark::State& state, Make make, Create create) {
    const auto& creates = new_object_creates();
    decltype(make()) store;
    std::size_t next = creates.size();
    std::size_t allocations = 0;
    std::int64_t heap = 0;
    std::size_t allocations_before = 0;
    std::int64_t heap_before = 0;
    const auto close_batch = [&] {
        if (!store) return;
        allocations += bench::allocations.load() - allocations_before;
        heap += bench::live_bytes.load() - heap_before;
    };
    for (auto _ : state) {
        if (next == creates.size()) {
            state.PauseTiming();
            close_batch();
            store.reset();
            store = make();
            next = 0;
            allocations_before = bench::allocations.load();
            heap_before = bench::live_bytes.load();
            state.ResumeTiming();
        }
        create(*store, creates[next++]);
    }
    close_batch();
    const auto n = static_cast<double>(state.iterations());
    state.counters["allocs/create"] = static_cast<double>(allocations) / n;
    state.counters["heap B/object"] = static_cast<double>(heap) / n;
}

void BM_WorldObjectCreate(benchmark::State& state) {
    WorldEvents events;
    run_creates(state, runtime_in_world, [&](ClientRuntime& runtime, const GameMessage& create) {
        events.clear();
        runtime.world.handle_message(create, events);
        benchmark::DoNotOptimize(events);
    });
}
BENCHMARK(BM_WorldObjectCreate);

// Baseline: what a create says, kept under the object's guid in a node per object; the
// least any store of objects keyed by guid allocates and keeps.
struct PlainObject {
    WorldPosition position;
    Vector3 velocity;
    std::string name;
    std::uint32_t wcid = 0;
    std::uint32_t icon_id = 0;
};
using PlainObjects = std::unordered_map<Guid, PlainObject>;

void BM_PlainMapObjectCreate(benchmark::State& state) {
    run_creates(
        state, [] { return std::make_unique<PlainObjects>(); },
        [](PlainObjects& objects, const GameMessage& create) {
            const ObjectDescriptionData& d = *std::get<GameMessage::ObjectCreate>(create.value).data;
            PlainObject& o = objects[d.public_weenie_desc.guid];
            o.position = d.pos.value_or(WorldPosition{});
            o.velocity = d.velocity.value_or(Vector3{});
            o.name = d.public_weenie_desc.name.value_or("Unknown");
            o.wcid = d.public_weenie_desc.wcid;
            o.icon_id = d.public_weenie_desc.icon_id;
            benchmark::DoNotOptimize(o);
        });
}
BENCHMARK(BM_PlainMapObjectCreate);

}  // namespace
