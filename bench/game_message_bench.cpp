// Decoding and re-encoding a mixed stream of received messages (object creates,
// movement, chat, stat updates, a player description) beside three baselines on the same
// bytes: memcpy, a minimal hand-written parser that returns owned strings and vectors,
// and a minimal hand-written encoder of what that parser returns. The parser runs in the
// two forms decode has: into new output per message, and into output kept across
// messages. Every benchmark counts its heap allocations per message.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <benchmark/benchmark.h>

#include "heap_counter.hpp"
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

// Throughput over the stream, and the heap allocations per message since `allocations_before`.
void report(benchmark::State& state, std::size_t allocations_before) {
    const Stream& s = stream();
    const auto messages = static_cast<double>(state.iterations() * s.messages.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.bytes));
    state.counters["messages/s"] = benchmark::Counter(messages, benchmark::Counter::kIsRate);
    state.counters["allocs/msg"] = static_cast<double>(bench::allocations.load() - allocations_before) / messages;
}

void BM_DecodeMessages(benchmark::State& state) {
    const Stream& s = stream();
    const std::size_t before = bench::allocations.load();
    for (auto _ : state) {
        for (const Bytes& b : s.messages) {
            Reader r(b);
            auto m = GameMessage::unpack(r);
            benchmark::DoNotOptimize(m);
        }
    }
    report(state, before);
}
BENCHMARK(BM_DecodeMessages);

// The same stream decoded into one message the caller keeps, beside the scratch that keeps
// the last record of each kind the stream meets.
void BM_DecodeMessagesIntoReused(benchmark::State& state) {
    const Stream& s = stream();
    GameMessage m;
    GameMessage::Scratch scratch;
    const std::size_t before = bench::allocations.load();
    for (auto _ : state) {
        for (const Bytes& b : s.messages) {
            Reader r(b);
            benchmark::DoNotOptimize(GameMessage::unpack_into(r, m, &scratch));
            benchmark::DoNotOptimize(m);
        }
    }
    report(state, before);
}
BENCHMARK(BM_DecodeMessagesIntoReused);

void BM_EncodeMessages(benchmark::State& state) {
    const Stream& s = stream();
    std::vector<GameMessage> decoded;
    for (const Bytes& b : s.messages) {
        Reader r(b);
        decoded.push_back(*GameMessage::unpack(r));
    }
    Bytes out;
    const std::size_t before = bench::allocations.load();
    for (auto _ : state) {
        for (const GameMessage& m : decoded) {
            out.clear();
            Writer w(out);
            w.write(m);
            benchmark::DoNotOptimize(out.data());
        }
    }
    report(state, before);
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
    const std::size_t before = bench::allocations.load();
    for (auto _ : state) {
        for (const Bytes& b : s.messages) {
            std::memcpy(out.data(), b.data(), b.size());
            benchmark::ClobberMemory();
        }
    }
    report(state, before);
}
BENCHMARK(BM_MemcpyMessages);

// --- Baselines: a minimal hand-written parser and encoder of this stream --------------
// They know only the shapes this stream holds, check only that bytes remain, and keep
// what a caller would want owned (texts as strings, tables as vectors). The parser writes
// into the caller's message, reusing the storage of a message of the same kind, as
// unpack_into does. Setup checks that it consumes every message exactly, into new and
// into reused output, and that the encoder writes it back byte for byte.
namespace minimal {

struct Cursor {
    const std::uint8_t* p;
    const std::uint8_t* begin;
    const std::uint8_t* end;
    bool ok = true;

    template <class T>
    T get() {
        T v{};
        if (end - p < static_cast<std::ptrdiff_t>(sizeof(T))) {
            ok = false;
            return v;
        }
        std::memcpy(&v, p, sizeof(T));
        p += sizeof(T);
        return v;
    }
    void align() { p = begin + ((p - begin + 3) & ~std::ptrdiff_t{3}); }
    void text(std::string& s) {
        std::size_t n = get<std::uint16_t>();
        if (n == 0xFFFF) n = get<std::uint32_t>();
        if (static_cast<std::size_t>(end - p) < n) {
            ok = false;
            return;
        }
        s.assign(reinterpret_cast<const char*>(p), n);
        p += n;
        align();
    }
    std::uint32_t packed(std::uint32_t base) {
        const std::uint16_t hi = get<std::uint16_t>();
        if (hi < 0x8000) return base + hi;
        return base + ((std::uint32_t{hi} & 0x3FFF) << 16) + get<std::uint16_t>();
    }
};

struct Object {
    std::uint32_t guid, model, physics_flags, physics_state;
    float pos[8], velocity[3];
    std::uint16_t sequences[9];
    std::uint32_t weenie_flags;
    std::string name;
    std::uint32_t wcid, icon, item_type, desc_flags;
};
struct Position {
    std::uint32_t guid, flags, cell;
    float frame[7];
    std::uint16_t sequences[4];
};
struct Speech {
    std::string message, sender_name;
    std::uint32_t sender, type;
};
struct Vital {
    std::uint8_t sequence;
    std::uint32_t vital, current;
};
struct Description {
    std::uint32_t target, sequence, property_flags, wee_type;
    std::uint16_t buckets;
    std::vector<std::pair<std::uint32_t, std::int32_t>> ints;
    std::uint32_t vector_flags, health, option_flags, options1;
    std::vector<std::vector<std::uint32_t>> spell_bars;  // the one bar a description without bar flags reads
    std::uint32_t filters, options2;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> inventory;
    std::uint32_t equipped;
};
using Message = std::variant<Object, Position, Speech, Vital, Description>;

// The message's alternative T, kept when it already holds one, else made afresh.
template <class T>
T& reuse(Message& out) {
    if (T* held = std::get_if<T>(&out)) return *held;
    return out.emplace<T>();
}

bool parse(const Bytes& b, Message& out) {
    Cursor c{b.data(), b.data(), b.data() + b.size()};
    switch (c.get<std::uint32_t>()) {
    case 0xF745: {
        Object& o = reuse<Object>(out);
        o.guid = c.get<std::uint32_t>();
        o.model = c.get<std::uint32_t>();  // a header without lists: four bytes
        o.physics_flags = c.get<std::uint32_t>();
        o.physics_state = c.get<std::uint32_t>();
        for (float& f : o.pos) f = c.get<float>();
        for (float& f : o.velocity) f = c.get<float>();
        for (auto& s : o.sequences) s = c.get<std::uint16_t>();
        c.align();
        o.weenie_flags = c.get<std::uint32_t>();
        c.text(o.name);
        o.wcid = c.packed(0);
        o.icon = c.packed(kIconIdBase);
        o.item_type = c.get<std::uint32_t>();
        o.desc_flags = c.get<std::uint32_t>();
        c.align();
        break;
    }
    case 0xF748: {
        Position& p = reuse<Position>(out);
        p.guid = c.get<std::uint32_t>();
        p.flags = c.get<std::uint32_t>();
        p.cell = c.get<std::uint32_t>();
        for (float& f : p.frame) f = c.get<float>();
        for (auto& s : p.sequences) s = c.get<std::uint16_t>();
        break;
    }
    case 0x2BB: {
        Speech& s = reuse<Speech>(out);
        c.text(s.message);
        c.text(s.sender_name);
        s.sender = c.get<std::uint32_t>();
        s.type = c.get<std::uint32_t>();
        break;
    }
    case 0x2E9: {
        Vital& v = reuse<Vital>(out);
        v.sequence = c.get<std::uint8_t>();
        v.vital = c.get<std::uint32_t>();
        v.current = c.get<std::uint32_t>();
        break;
    }
    case 0xF7B0: {
        Description& d = reuse<Description>(out);
        d.target = c.get<std::uint32_t>();
        d.sequence = c.get<std::uint32_t>();
        if (c.get<std::uint32_t>() != 0x13) return false;
        d.property_flags = c.get<std::uint32_t>();
        d.wee_type = c.get<std::uint32_t>();
        const std::uint16_t count = c.get<std::uint16_t>();
        d.buckets = c.get<std::uint16_t>();
        d.ints.clear();
        d.ints.reserve(std::min<std::size_t>(count, (c.end - c.p) / 8));
        for (std::uint16_t i = 0; i < count && c.ok; ++i) {
            const auto key = c.get<std::uint32_t>();
            d.ints.emplace_back(key, c.get<std::int32_t>());
        }
        d.vector_flags = c.get<std::uint32_t>();
        d.health = c.get<std::uint32_t>();
        d.option_flags = c.get<std::uint32_t>();
        d.options1 = c.get<std::uint32_t>();
        const std::uint32_t spells = c.get<std::uint32_t>();
        d.spell_bars.resize(1);
        std::vector<std::uint32_t>& bar = d.spell_bars.front();
        bar.clear();
        bar.reserve(std::min<std::size_t>(spells, (c.end - c.p) / 4));
        for (std::uint32_t i = 0; i < spells && c.ok; ++i) bar.push_back(c.get<std::uint32_t>());
        d.filters = c.get<std::uint32_t>();
        d.options2 = c.get<std::uint32_t>();
        const std::uint32_t items = c.get<std::uint32_t>();
        d.inventory.clear();
        d.inventory.reserve(std::min<std::size_t>(items, (c.end - c.p) / 8));
        for (std::uint32_t i = 0; i < items && c.ok; ++i) {
            const auto guid = c.get<std::uint32_t>();
            d.inventory.emplace_back(guid, c.get<std::uint32_t>());
        }
        d.equipped = c.get<std::uint32_t>();
        break;
    }
    default:
        return false;
    }
    return c.ok && c.p == c.end;
}

// Sized once per message, then every field stored without a check.
struct Out {
    std::uint8_t* p;
    std::uint8_t* begin;
    template <class T>
    void put(T v) {
        std::memcpy(p, &v, sizeof(T));
        p += sizeof(T);
    }
    void align() {
        while ((p - begin) % 4 != 0) *p++ = 0;
    }
    void text(const std::string& s) {
        put(static_cast<std::uint16_t>(s.size()));
        std::memcpy(p, s.data(), s.size());
        p += s.size();
        align();
    }
    void packed(std::uint32_t v) {
        if (v > 0x7FFF) {
            put(static_cast<std::uint16_t>((v >> 16) | 0x8000));
            put(static_cast<std::uint16_t>(v & 0xFFFF));
        } else {
            put(static_cast<std::uint16_t>(v));
        }
    }
};

void encode(const Message& m, Bytes& bytes) {
    std::size_t bound = 128;
    if (const auto* d = std::get_if<Description>(&m)) {
        bound += 8 * (d->ints.size() + d->inventory.size()) + 4 * d->spell_bars.front().size();
    }
    if (const auto* s = std::get_if<Speech>(&m)) bound += s->message.size() + s->sender_name.size();
    if (const auto* o = std::get_if<Object>(&m)) bound += o->name.size();
    bytes.resize(bound);
    Out o{bytes.data(), bytes.data()};
    std::visit(
        [&o](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, Object>) {
                o.put(std::uint32_t{0xF745});
                o.put(v.guid), o.put(v.model), o.put(v.physics_flags), o.put(v.physics_state);
                for (float f : v.pos) o.put(f);
                for (float f : v.velocity) o.put(f);
                for (auto s : v.sequences) o.put(s);
                o.align();
                o.put(v.weenie_flags);
                o.text(v.name);
                o.packed(v.wcid);
                o.packed(v.icon - kIconIdBase);
                o.put(v.item_type), o.put(v.desc_flags);
                o.align();
            } else if constexpr (std::is_same_v<T, Position>) {
                o.put(std::uint32_t{0xF748});
                o.put(v.guid), o.put(v.flags), o.put(v.cell);
                for (float f : v.frame) o.put(f);
                for (auto s : v.sequences) o.put(s);
            } else if constexpr (std::is_same_v<T, Speech>) {
                o.put(std::uint32_t{0x2BB});
                o.text(v.message);
                o.text(v.sender_name);
                o.put(v.sender), o.put(v.type);
            } else if constexpr (std::is_same_v<T, Vital>) {
                o.put(std::uint32_t{0x2E9});
                o.put(v.sequence), o.put(v.vital), o.put(v.current);
            } else {
                o.put(std::uint32_t{0xF7B0});
                o.put(v.target), o.put(v.sequence), o.put(std::uint32_t{0x13});
                o.put(v.property_flags), o.put(v.wee_type);
                o.put(static_cast<std::uint16_t>(v.ints.size())), o.put(v.buckets);
                for (const auto& [k, x] : v.ints) o.put(k), o.put(x);
                o.put(v.vector_flags), o.put(v.health), o.put(v.option_flags), o.put(v.options1);
                o.put(static_cast<std::uint32_t>(v.spell_bars.front().size()));
                for (std::uint32_t spell : v.spell_bars.front()) o.put(spell);
                o.put(v.filters), o.put(v.options2);
                o.put(static_cast<std::uint32_t>(v.inventory.size()));
                for (const auto& [g, t] : v.inventory) o.put(g), o.put(t);
                o.put(v.equipped);
            }
        },
        m);
    bytes.resize(static_cast<std::size_t>(o.p - bytes.data()));
}

}  // namespace minimal

const std::vector<minimal::Message>& minimal_decoded() {
    static const std::vector<minimal::Message> decoded = [] {
        std::vector<minimal::Message> out;
        // Reused output: the last message of each kind, so that every parse into it
        // overwrites a message of its own kind.
        std::array<minimal::Message, std::variant_size_v<minimal::Message>> last_of_kind;
        Bytes again;
        for (const Bytes& b : stream().messages) {
            minimal::Message m;
            if (!minimal::parse(b, m)) std::abort();  // the baseline must read the same stream
            minimal::encode(m, again);
            if (again != b) std::abort();  // and write it back exactly
            minimal::Message& reused = last_of_kind[m.index()];
            if (!minimal::parse(b, reused) || reused.index() != m.index()) std::abort();
            minimal::encode(reused, again);
            if (again != b) std::abort();  // nothing of the message it overwrote remains
            out.push_back(std::move(m));
        }
        return out;
    }();
    return decoded;
}

// Beside BM_DecodeMessages: new output for each message.
void BM_MinimalOwnedParser(benchmark::State& state) {
    const Stream& s = stream();
    minimal_decoded();
    const std::size_t before = bench::allocations.load();
    for (auto _ : state) {
        for (const Bytes& b : s.messages) {
            minimal::Message m;
            benchmark::DoNotOptimize(minimal::parse(b, m));
            benchmark::DoNotOptimize(m);
        }
    }
    report(state, before);
}
BENCHMARK(BM_MinimalOwnedParser);

// Beside BM_DecodeMessagesIntoReused: one message the caller keeps.
void BM_MinimalOwnedParserIntoReused(benchmark::State& state) {
    const Stream& s = stream();
    minimal_decoded();
    minimal::Message m;
    const std::size_t before = bench::allocations.load();
    for (auto _ : state) {
        for (const Bytes& b : s.messages) {
            benchmark::DoNotOptimize(minimal::parse(b, m));
            benchmark::DoNotOptimize(m);
        }
    }
    report(state, before);
}
BENCHMARK(BM_MinimalOwnedParserIntoReused);

void BM_MinimalEncoder(benchmark::State& state) {
    const auto& decoded = minimal_decoded();
    Bytes out;
    const std::size_t before = bench::allocations.load();
    for (auto _ : state) {
        for (const minimal::Message& m : decoded) {
            minimal::encode(m, out);
            benchmark::DoNotOptimize(out.data());
        }
    }
    report(state, before);
}
BENCHMARK(BM_MinimalEncoder);

}  // namespace
