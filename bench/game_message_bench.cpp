// Decoding and re-encoding a mixed stream of received messages (object creates,
// movement, chat, stat updates, a player description) beside memcpy of the same bytes.
#include <cstdlib>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "vornacle_common/log.hpp"
#include "vornacle_protocol/messages/game_message.hpp"

namespace {

using namespace vornacle_protocol;
using vornacle_common::Vector3;
using vornacle_common::WorldPosition;

GameMessage object_create(std::uint32_t guid) {
    ObjectDescriptionData d;
    d.physics_flags = PhysicsDescriptionFlag::POSITION | PhysicsDescriptionFlag::VELOCITY;
    d.pos = WorldPosition{0x12340011, {10, 20, 30}, {1, 0, 0, 0}};
    d.velocity = Vector3{1, 0, 0};
    d.public_weenie_desc.guid = Guid{guid};
    d.public_weenie_desc.name = "Rusty Sword";
    d.public_weenie_desc.wcid = 0x1234;
    d.public_weenie_desc.icon_id = 0x06001234;
    return GameMessage{GameMessage::ObjectCreate{d}};
}

GameMessage position(std::uint32_t guid) {
    UpdatePositionData p;
    p.guid = Guid{guid};
    p.pos.pos = WorldPosition{0x12340011, {11, 21, 30}, {1, 0, 0, 0}};
    return GameMessage{GameMessage::UpdatePosition{p}};
}

GameMessage speech(std::uint32_t guid) {
    return GameMessage{GameMessage::HearSpeech{HearSpeechData{"Well met, traveller!", guid, "Guard", 2}}};
}

GameMessage vital(std::uint8_t sequence) {
    UpdateVitalCurrent v;
    v.sequence = sequence;
    v.vital = 2;
    v.current = 120;
    return GameMessage{GameMessage::PrivateUpdateVitalCurrent{v}};
}

GameMessage description() {
    PlayerDescriptionEventData d;
    d.guid = Guid{0x50000001};
    for (std::uint32_t i = 1; i <= 60; ++i) d.properties.apply_raw_int(i, static_cast<std::int32_t>(i * 3));
    for (std::uint32_t i = 0; i < 40; ++i) d.inventory.push_back({Guid{0x80000000 + i}, 0});
    return GameMessage{GameMessage::GameEvent{GameEventMessage{d.guid, 1, GameEvent{GameEvent::PlayerDescription{d}}}}};
}

// Each message in its own buffer, as the session hands them over.
struct Stream {
    std::vector<Bytes> messages;
    std::size_t bytes = 0;

    Stream() {
        vornacle_common::set_log_level(spdlog::level::off);
        messages.push_back(to_bytes(description()));
        for (std::uint32_t i = 0; i < 200; ++i) {
            const std::uint32_t guid = 0x80001000 + i;
            for (const GameMessage& m : {object_create(guid), position(guid), speech(guid), vital(std::uint8_t(i))}) {
                messages.push_back(to_bytes(m));
            }
        }
        for (const Bytes& b : messages) {
            Reader r(b);
            if (!GameMessage::unpack(r)) std::abort();  // the stream must be all decodable
            bytes += b.size();
        }
    }
};

const Stream& stream() {
    static const Stream s;
    return s;
}

void BM_DecodeMessages(benchmark::State& state) {
    const Stream& s = stream();
    for (auto _ : state) {
        for (const Bytes& b : s.messages) {
            Reader r(b);
            auto m = GameMessage::unpack(r);
            benchmark::DoNotOptimize(m);
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.bytes));
    state.counters["messages/s"] = benchmark::Counter(static_cast<double>(state.iterations() * s.messages.size()),
                                                      benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeMessages);

void BM_EncodeMessages(benchmark::State& state) {
    const Stream& s = stream();
    std::vector<GameMessage> decoded;
    for (const Bytes& b : s.messages) {
        Reader r(b);
        decoded.push_back(*GameMessage::unpack(r));
    }
    Bytes out;
    for (auto _ : state) {
        for (const GameMessage& m : decoded) {
            out.clear();
            Writer w(out);
            w.write(m);
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.bytes));
    state.counters["messages/s"] = benchmark::Counter(static_cast<double>(state.iterations() * s.messages.size()),
                                                      benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EncodeMessages);

// Dispatch alone: finding the reader of an opcode.
void BM_OpcodeLookup(benchmark::State& state) {
    const std::uint32_t opcodes[] = {0xF745, 0xF748, 0x2BB, 0x2E9, 0xF7B0, 0x12345678};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(envelope::Table<GameMessage::Value>::find(opcodes[i++ % 6]));
    }
}
BENCHMARK(BM_OpcodeLookup);

// Baseline: copying the same message buffers.
void BM_MemcpyMessages(benchmark::State& state) {
    const Stream& s = stream();
    Bytes out(65536);
    for (auto _ : state) {
        for (const Bytes& b : s.messages) {
            std::memcpy(out.data(), b.data(), b.size());
            benchmark::ClobberMemory();
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.bytes));
}
BENCHMARK(BM_MemcpyMessages);

}  // namespace
