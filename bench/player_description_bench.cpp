// Player description: decoding and encoding a full character (tables, skills, spells,
// enchantments, a 2 KB gameplay-options block found by search, 500 carried objects),
// beside memcpy of the same bytes. Decoding also counts its allocations.
#include <benchmark/benchmark.h>

#include <cstring>

#include "heap_counter.hpp"
#include "vornacle_protocol/messages/player/events.hpp"

namespace {

namespace vp = vornacle_protocol;
// Zero bytes placed ahead of the packed description. message() writes them and every reader starts
// at this offset, so the two must stay equal.
constexpr std::size_t kHeader = 16;

// Keys start at 1 in every table. Attributes 7 to 9 carry the optional extra value k * 10 (70, 80,
// 90), and the others leave it empty, so both forms get encoded.
vp::PlayerDescriptionEventData character() {
    vp::PlayerDescriptionEventData d;
    for (std::uint32_t k = 1; k < 200; ++k) d.properties.apply_raw_int(k, static_cast<std::int32_t>(k * 3));
    for (std::uint32_t k = 1; k < 60; ++k) d.properties.apply_raw_bool(k, k % 2 == 0);
    for (std::uint32_t k = 1; k < 40; ++k) d.properties.apply_raw_float(k, k * 0.5);
    for (std::uint32_t k = 1; k < 20; ++k) d.properties.apply_raw_string(k, "a property text of some length");
    for (std::uint32_t k = 1; k <= 9; ++k) d.attributes[k] = {k, 10, 1000, k >= 7 ? std::optional(k * 10) : std::nullopt};
    for (std::uint32_t k = 1; k <= 54; ++k) d.skills[k] = vp::CreatureSkill{.sk_type = k, .ranks = k, .status = 2};
    for (std::uint32_t k = 1; k <= 300; ++k) d.spells[k] = 2.0f;
    for (std::uint16_t k = 1; k <= 30; ++k) d.enchantments.push_back(vp::Enchantment{.spell_id = k, .duration = 3600});
    d.hotbar_spells.assign(8, {1, 2, 3, 4, 5});
    // 2,048 bytes of i * 37 + 0x80 truncated to eight bits: i = 0 gives 0x80 and i = 1 gives 0xA5.
    // The block is not one repeated byte.
    for (std::uint32_t i = 0; i < 2048; ++i) d.gameplay_options.push_back(static_cast<std::uint8_t>(i * 37 + 0x80));
    for (std::uint32_t i = 0; i < 500; ++i) d.inventory.push_back({vp::Guid{0x80000000 + i}, i % 3});
    for (std::uint32_t i = 0; i < 20; ++i) d.equipped_objects.push_back({vp::Guid{0x80001000 + i}, 1u << i, i});
    return d;
}

// The 16 header bytes come first and the packed character follows them. That is why decoding
// starts its reader at kHeader.
vp::Bytes message() {
    vp::Bytes out(kHeader, 0);
    vp::Writer w(out);
    character().pack(w);
    return out;
}

// A fresh Reader each pass, so every decode starts at the header's end. allocs/decode divides all
// allocations made during the loop by the iterations, and that includes the decoded object's own
// tables.
void BM_DecodePlayerDescription(benchmark::State& state) {
    const vp::Bytes bytes = message();
    const std::size_t before = bench::allocations.load();
    for (auto _ : state) {
        vp::Reader r(bytes, kHeader);
        auto d = vp::PlayerDescriptionEventData::unpack(r, vp::Guid{1}, 1);
        if (!d) state.SkipWithError("description did not decode");
        benchmark::DoNotOptimize(d);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    state.counters["allocs/decode"] =
        static_cast<double>(bench::allocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DecodePlayerDescription);

// Writes the character with no header, into a vector cleared each pass. Clearing keeps its
// capacity, so later passes grow nothing already grown.
void BM_EncodePlayerDescription(benchmark::State& state) {
    const auto d = character();
    vp::Bytes out;
    for (auto _ : state) {
        out.clear();
        vp::Writer w(out);
        w.write(d);
        benchmark::DoNotOptimize(out.data());
    }
    // out holds only the last pass's encoding, which is the same size every pass. It is 16 bytes
    // shorter than message().
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
}
BENCHMARK(BM_EncodePlayerDescription);

// copy is sized once before the loop, so the loop measures only the copy of the full message,
// header included. ClobberMemory keeps the writes from being dropped.
void BM_MemcpyBaseline(benchmark::State& state) {
    const vp::Bytes bytes = message();
    vp::Bytes copy(bytes.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_MemcpyBaseline);

}  // namespace
