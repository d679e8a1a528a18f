// Decoding and re-encoding a mixed stream of received messages (object creates,
// movement, chat, stat updates, a player description) beside three baselines on the same
// bytes: memcpy, a minimal hand-written parser that returns owned strings and vectors,
// and a minimal hand-written encoder of what that parser returns. The parser runs in the
// two forms decode has: into new output per message, and into output kept across
// messages with the same storage per kind as the decode's scratch. The encoder writes into
// one kept vector, as the encode side does. Set-up checks that each pair agrees: both
// decoders read values that write back to the stream's bytes, and both encoders write the
// same bytes. Every benchmark counts its heap allocations per message.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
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
    // One spell bar, flagged as such: a description without the flag still reads the bar
    // that follows and writes the flag back, so its bytes would not read back to themselves.
    d.hotbar_spells.emplace_back();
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

// Our encoder's bytes for the decoded stream, each checked against the message it came
// from; empty when one differs.
std::vector<Bytes> encoded_by_us() {
    const Stream& s = stream();
    std::vector<Bytes> out;
    for (const Bytes& b : s.messages) {
        Reader r(b);
        out.push_back(to_bytes(*GameMessage::unpack(r)));
        if (out.back() != b) return {};
    }
    return out;
}

// Decoding into one message with the scratch gives, message by message, what a new
// decode gives.
bool reused_decode_matches() {
    GameMessage m;
    GameMessage::Scratch scratch;
    for (const Bytes& b : stream().messages) {
        Reader r(b), again(b);
        if (!GameMessage::unpack_into(r, m, &scratch) || !(m == *GameMessage::unpack(again))) return false;
    }
    return true;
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
    if (!reused_decode_matches()) return state.SkipWithError("decoding into a kept message differs from a new decode");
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

bool encoders_agree();

void BM_EncodeMessages(benchmark::State& state) {
    if (!encoders_agree()) return state.SkipWithError("the encoders' bytes differ from each other or the stream");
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
// into the message a caller keeps: one message, or one message per kind (as the decode's
// scratch keeps one record per kind), reusing the storage of the message it overwrites.
// The encoder appends to the caller's vector, as the writer does.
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
// One message per kind, at the kind's index.
using Kinds = std::array<Message, std::variant_size_v<Message>>;

// The message's alternative T, kept when it already holds one, else made afresh.
template <class T>
T& reuse(Message& out) {
    if (T* held = std::get_if<T>(&out)) return *held;
    return out.emplace<T>();
}

template <class T, std::size_t I = 0>
constexpr std::size_t kind_of() {
    if constexpr (std::is_same_v<T, std::variant_alternative_t<I, Message>>) {
        return I;
    } else {
        return kind_of<T, I + 1>();
    }
}

// Reads `b` into the record `place(std::type_identity<T>{})` gives for the opcode's kind.
template <class Place>
bool parse_at(const Bytes& b, Place place) {
    Cursor c{b.data(), b.data(), b.data() + b.size()};
    switch (c.get<std::uint32_t>()) {
    case 0xF745: {
        Object& o = place(std::type_identity<Object>{});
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
        Position& p = place(std::type_identity<Position>{});
        p.guid = c.get<std::uint32_t>();
        p.flags = c.get<std::uint32_t>();
        p.cell = c.get<std::uint32_t>();
        for (float& f : p.frame) f = c.get<float>();
        for (auto& s : p.sequences) s = c.get<std::uint16_t>();
        break;
    }
    case 0x2BB: {
        Speech& s = place(std::type_identity<Speech>{});
        c.text(s.message);
        c.text(s.sender_name);
        s.sender = c.get<std::uint32_t>();
        s.type = c.get<std::uint32_t>();
        break;
    }
    case 0x2E9: {
        Vital& v = place(std::type_identity<Vital>{});
        v.sequence = c.get<std::uint8_t>();
        v.vital = c.get<std::uint32_t>();
        v.current = c.get<std::uint32_t>();
        break;
    }
    case 0xF7B0: {
        Description& d = place(std::type_identity<Description>{});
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

// Into one message.
bool parse(const Bytes& b, Message& out) {
    return parse_at(b, [&out]<class T>(std::type_identity<T>) -> T& { return reuse<T>(out); });
}

// Into the message of its kind; `kind` tells which.
bool parse(const Bytes& b, Kinds& kinds, std::size_t& kind) {
    return parse_at(b, [&]<class T>(std::type_identity<T>) -> T& {
        kind = kind_of<T>();
        return reuse<T>(kinds[kind]);
    });
}

// Stores at a pointer, with no check, into bytes the caller has sized exactly and zeroed.
struct Out {
    std::uint8_t* p;
    std::uint8_t* begin;
    template <class T>
    void put(T v) {
        std::memcpy(p, &v, sizeof(T));
        p += sizeof(T);
    }
    // Up to the next multiple of 4 from the start; the padding is zero already.
    void align() { p += (0 - (p - begin)) & 3; }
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

// Counts the bytes Out would store.
struct Size {
    std::size_t n = 0;
    template <class T>
    void put(T) {
        n += sizeof(T);
    }
    void align() { n = (n + 3) & ~std::size_t{3}; }
    void text(const std::string& s) {
        n += 2 + s.size();
        align();
    }
    void packed(std::uint32_t v) { n += v > 0x7FFF ? 4 : 2; }
};

// The record `v` in wire order, into an Out or a Size.
template <class O, class T>
void store(O& o, const T& v) {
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
}

// Appends `m` to `bytes`: sized exactly, then stored straight into the vector. A vector
// grows only by bytes it zeroes, so the message's bytes are zeroed once (an upper bound is
// not); the vector keeps its capacity from message to message, as the writer's does.
void encode(const Message& m, Bytes& bytes) {
    std::visit(
        [&bytes](const auto& v) {
            Size size;
            store(size, v);
            const std::size_t at = bytes.size();
            bytes.resize(at + size.n);
            Out o{bytes.data() + at, bytes.data()};
            store(o, v);
        },
        m);
}

}  // namespace minimal

// The minimal parser's messages, each checked at set-up: read exactly, written back byte
// for byte, and read again into a message kept per kind with nothing of the message it
// overwrote remaining. Empty when a check fails.
std::vector<minimal::Message> minimal_decoded_checked() {
    std::vector<minimal::Message> out;
    minimal::Kinds kinds;
    Bytes again;
    for (const Bytes& b : stream().messages) {
        minimal::Message m;
        std::size_t kind = 0;
        if (!minimal::parse(b, m)) return {};
        again.clear();
        minimal::encode(m, again);
        if (again != b) return {};
        if (!minimal::parse(b, kinds, kind) || kind != m.index()) return {};
        again.clear();
        minimal::encode(kinds[kind], again);
        if (again != b) return {};
        out.push_back(std::move(m));
    }
    return out;
}

const std::vector<minimal::Message>& minimal_decoded() {
    static const std::vector<minimal::Message> decoded = minimal_decoded_checked();
    return decoded;
}

// Both encoders write each message of the stream as it came.
bool encoders_agree() {
    static const bool agree = [] {
        const std::vector<Bytes> ours = encoded_by_us();
        const auto& decoded = minimal_decoded();
        if (ours.size() != stream().messages.size() || decoded.size() != ours.size()) return false;
        Bytes theirs;
        for (std::size_t i = 0; i < ours.size(); ++i) {
            theirs.clear();
            minimal::encode(decoded[i], theirs);
            if (theirs != ours[i]) return false;
        }
        return true;
    }();
    return agree;
}

// Beside BM_DecodeMessages: new output for each message.
void BM_MinimalOwnedParser(benchmark::State& state) {
    if (minimal_decoded().empty()) return state.SkipWithError("the minimal parser does not read the stream back");
    const Stream& s = stream();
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

// Beside BM_DecodeMessagesIntoReused: one message per kind the caller keeps, as the
// scratch keeps one record per kind.
void BM_MinimalOwnedParserIntoReused(benchmark::State& state) {
    if (minimal_decoded().empty()) return state.SkipWithError("the minimal parser does not read the stream back");
    const Stream& s = stream();
    minimal::Kinds kinds;
    std::size_t kind = 0;
    const std::size_t before = bench::allocations.load();
    for (auto _ : state) {
        for (const Bytes& b : s.messages) {
            benchmark::DoNotOptimize(minimal::parse(b, kinds, kind));
            benchmark::DoNotOptimize(kinds[kind]);
        }
    }
    report(state, before);
}
BENCHMARK(BM_MinimalOwnedParserIntoReused);

// Beside BM_EncodeMessages: one vector the caller keeps, cleared before each message.
void BM_MinimalEncoder(benchmark::State& state) {
    if (!encoders_agree()) return state.SkipWithError("the encoders' bytes differ from each other or the stream");
    const auto& decoded = minimal_decoded();
    Bytes out;
    const std::size_t before = bench::allocations.load();
    for (auto _ : state) {
        for (const minimal::Message& m : decoded) {
            out.clear();
            minimal::encode(m, out);
            benchmark::DoNotOptimize(out.data());
        }
    }
    report(state, before);
}
BENCHMARK(BM_MinimalEncoder);

}  // namespace
