// Wire codec throughput: a stream of game strings, packed ids and hashed tables read
// and written, beside memcpy of the same bytes.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "vornacle_protocol/codec.hpp"

namespace {

using vornacle_protocol::Bytes;
using vornacle_protocol::Reader;
using vornacle_protocol::Writer;

// One record of the codec stream; make_items sets each id as an offset from its protocol base, and
// sets a table only on some items.
struct Item {
    std::string name;
    std::uint32_t palette;
    std::uint32_t texture;
    std::uint32_t icon;
    std::uint32_t wclass;
    std::map<std::uint32_t, std::uint32_t> table;  // every eighth item
};

// Builds the same items for a given count on every call because the seed is fixed, so the write,
// read and memcpy benchmarks all measure identical bytes.
std::vector<Item> make_items(std::size_t count) {
    // The word list includes one word with a non-ASCII character, so string16 sees text that is
    // not plain ASCII.
    static const char* const kWords[] = {"Sword", "of", "the", "Northern", "Wastes", "Robe", "caf\u00E9", "Shield"};
    std::vector<Item> items(count);
    std::uint32_t seed = 12345;
    // A 32-bit linear congruential step whose unsigned wraparound is well defined; from 12345 the
    // first value is 87628868, and 87628868 % 5 = 3 gives the first name four words.
    const auto next = [&seed] { return seed = seed * 1664525 + 1013904223; };
    for (std::size_t i = 0; i < count; ++i) {
        Item& item = items[i];
        const std::size_t words = 1 + next() % 5;
        for (std::size_t k = 0; k < words; ++k) {
            if (k) item.name += ' ';
            item.name += kWords[next() % 8];
        }
        // Each id stays inside its base's range: palette offsets are below 0x200, textures below
        // 0x20000 and icons below 0x3000.
        item.palette = vornacle_protocol::kPaletteIdBase + next() % 0x200;
        item.texture = vornacle_protocol::kTextureIdBase + next() % 0x20000;
        item.icon = vornacle_protocol::kIconIdBase + next() % 0x3000;
        // Both branches draw twice, once to choose and once for the value: half the ids fall below
        // 0x8000, the rest run from 0x10000 up to 0x10FFFF.
        item.wclass = next() % 2 ? next() % 0x8000 : 0x10000 + next() % 0x100000;
        if (i % 8 == 0) {
            // Keys are taken mod 4096, so a repeated key overwrites its entry and a table can hold
            // fewer than 16 entries.
            for (std::uint32_t k = 0; k < 16; ++k) item.table[next() % 4096] = next();
        }
    }
    return items;
}

// The field order here is the wire layout that read_items mirrors; a change to one must be made in
// the other.
void write_items(Writer& w, const std::vector<Item>& items) {
    for (const Item& item : items) {
        vornacle_protocol::write_string16(w, item.name);
        vornacle_protocol::write_packed_data_id(w, item.palette, vornacle_protocol::kPaletteIdBase);
        vornacle_protocol::write_packed_data_id(w, item.texture, vornacle_protocol::kTextureIdBase);
        vornacle_protocol::write_packed_data_id(w, item.icon, vornacle_protocol::kIconIdBase);
        vornacle_protocol::write_packed_wclass_id(w, item.wclass);
        w.boolean<std::uint8_t>(!item.table.empty());
        // The flag byte leaves the writer unaligned, and the reader aligns at the same point
        // before it looks for a table.
        w.align4();
        if (!item.table.empty()) vornacle_protocol::write_hashed_table(w, item.table, 16);
    }
}

// The wire holds no item count, so `count` must equal the number of items written; every value
// goes through DoNotOptimize so the decode is not optimised away.
void read_items(Reader& r, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        auto name = vornacle_protocol::read_string16(r);
        benchmark::DoNotOptimize(name);
        benchmark::DoNotOptimize(vornacle_protocol::read_packed_data_id(r, vornacle_protocol::kPaletteIdBase));
        benchmark::DoNotOptimize(vornacle_protocol::read_packed_data_id(r, vornacle_protocol::kTextureIdBase));
        benchmark::DoNotOptimize(vornacle_protocol::read_packed_data_id(r, vornacle_protocol::kIconIdBase));
        benchmark::DoNotOptimize(vornacle_protocol::read_packed_wclass_id(r));
        // A flag that cannot be read counts as no table.
        const bool has_table = r.boolean<std::uint8_t>().value_or(false);
        r.align4();
        if (has_table) {
            auto table = vornacle_protocol::read_hashed_table<std::uint32_t, std::uint32_t>(r);
            benchmark::DoNotOptimize(table);
        }
    }
}

Bytes encode(const std::vector<Item>& items) {
    Bytes out;
    Writer w(out);
    write_items(w, items);
    return out;
}

void BM_CodecWrite(benchmark::State& state) {
    const auto items = make_items(static_cast<std::size_t>(state.range(0)));
    Bytes out;
    // Reserving one full encoding up front keeps vector growth out of the timed loop, and clear()
    // keeps that capacity.
    out.reserve(encode(items).size());
    for (auto _ : state) {
        out.clear();
        Writer w(out);
        write_items(w, items);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // Because `out` is cleared each pass, its final size is one full encoding.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
}

void BM_CodecRead(benchmark::State& state) {
    const auto items = make_items(static_cast<std::size_t>(state.range(0)));
    const Bytes wire = encode(items);
    for (auto _ : state) {
        // A fresh Reader each pass starts again at the first byte.
        Reader r(wire);
        read_items(r, items.size());
        benchmark::DoNotOptimize(r.cursor());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * wire.size()));
}

void BM_MemcpyBaseline(benchmark::State& state) {
    // The same items give the same wire bytes that the codec benchmarks process.
    const Bytes wire = encode(make_items(static_cast<std::size_t>(state.range(0))));
    Bytes copy(wire.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), wire.data(), wire.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * wire.size()));
}

// 1024 items are about 40 KiB of wire bytes (cache-resident); 65536 about 2.5 MiB.
BENCHMARK(BM_CodecWrite)->Arg(1024)->Arg(65536);
BENCHMARK(BM_CodecRead)->Arg(1024)->Arg(65536);
BENCHMARK(BM_MemcpyBaseline)->Arg(1024)->Arg(65536);

}  // namespace
