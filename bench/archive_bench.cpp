// Reading every entry of a large archive (10,000 entries of 10,000 bytes, ~100 MB),
// stored and compressed, beside a plain read of the same bytes and zstd decompression
// alone. Entries are read by key (the repository's path: span search, fence search, one
// index block read, data read) and by a scan of the index (data read alone). Lookups by
// key also report their positional reads per lookup, and open reports the heap bytes a
// reader keeps.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>
#include <zstd.h>

#include "vornacle_dat/archive/reader.hpp"
#include "vornacle_dat/archive/writer.hpp"

#include "heap_counter.hpp"

namespace {

using namespace vornacle_dat;

// A file read through pread, counting the reads.
class CountingFile final : public RandomAccessSource {
public:
    // Takes the positional file by move, so the counting source becomes its only owner.
    explicit CountingFile(PositionalFile file) : file_(std::move(file)) {}
    std::expected<std::uint64_t, IoError> len() const override { return file_.len(); }
    std::expected<void, IoError> read_exact_at(std::span<std::uint8_t> buffer, std::uint64_t offset) const override {
        // Counts before delegating, so a read that fails still adds one; relaxed order is enough
        // because the total is only loaded after the benchmark loop ends.
        reads.fetch_add(1, std::memory_order_relaxed);
        return file_.read_exact_at(buffer, offset);
    }
    // Mutable so the const read path can bump it. The benchmarks read it through a raw pointer
    // taken before the source is moved into the reader.
    mutable std::atomic<std::uint64_t> reads{0};

private:
    PositionalFile file_;
};
using Bytes = std::vector<std::uint8_t>;

// Together with kEntrySize this gives 10,000 × 10,000 = 100,000,000 entry bytes per pass, the
// figure set_totals reports for each iteration.
constexpr std::uint32_t kEntries = 10'000;
constexpr std::size_t kEntrySize = 10'000;
// Every entry sits under this one label, so writers, lookups and the index scan all name it.
constexpr std::string_view kLabel = "eor/portal";

// Ids step by three from a fixed base: i = 0 gives the base and i = 2 gives base + 6. They rise
// strictly, so the 10,000 keys are distinct, and the largest offset, 29,997, cannot overflow.
std::uint32_t id_of(std::uint32_t i) { return 0x0E000000u + i * 3; }

// Text-like data from a small vocabulary: zstd at level 3 shrinks it about threefold.
Bytes entry_data(std::mt19937& rng) {
    static const char* const kWords[] = {"skill", "spell", "stamina", "mana", "health", "vitae", "focus",
                                         "coordination", "quickness", "self", "strength", "endurance",
                                         "portal", "recall", "lifestone", "burden", "pyreal", "trade"};
    // Each round appends a word, one separator byte among ' ', '!' and '"', and one digit.
    Bytes out;
    out.reserve(kEntrySize);
    while (out.size() < kEntrySize) {
        const char* w = kWords[rng() % std::size(kWords)];
        out.insert(out.end(), w, w + std::strlen(w));
        out.push_back(static_cast<std::uint8_t>(' ' + rng() % 3));
        out.push_back(static_cast<std::uint8_t>('0' + rng() % 10));
    }
    // The last round can pass the target; for example, 9,995 bytes plus "coordination" and two
    // bytes gives 10,009, cut back to exactly 10,000.
    out.resize(kEntrySize);
    return out;
}

// Built once and shared by every benchmark. It holds the same entries written stored and
// compressed, each archive's index in id order, and the compressed archive's per-entry bytes for
// the zstd baseline.
struct Fixture {
    std::filesystem::path dir;
    std::filesystem::path stored_path;
    std::filesystem::path compressed_path;
    std::vector<VnaEntry> stored_index;
    std::vector<VnaEntry> compressed_index;
    std::vector<Bytes> frames;  // the compressed archive's stored bytes, in memory

    Fixture() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vornacle-archive-bench-XXXXXX").string();
        // mkdtemp rewrites the XXXXXX in place, which is why it gets the string's mutable buffer.
        // Without a directory nothing can run, so failure aborts.
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        dir = pattern;
        stored_path = dir / "stored.vna";
        compressed_path = dir / "compressed.vna";
        // A fixed seed makes the data the same on every run.
        std::mt19937 rng(12345);
        VnaWriter stored;
        VnaWriter compressed;
        stored.set_compression(false);
        for (std::uint32_t i = 0; i < kEntries; ++i) {
            auto data = entry_data(rng);
            // The stored writer gets a copy first; `||` sequences the calls, so the move into the
            // compressed writer happens only after that copy is made, and a failed stored add
            // aborts before it.
            if (!stored.add(kLabel, id_of(i), 0x0E, data) || !compressed.add(kLabel, id_of(i), 0x0E, std::move(data))) {
                std::abort();
            }
        }
        if (!std::move(stored).write(stored_path) || !std::move(compressed).write(compressed_path)) std::abort();
        // The index is gathered by lookup in id order, so entry i of each vector describes
        // id_of(i).
        stored_index = read_index(stored_path);
        compressed_index = read_index(compressed_path);
        const int fd = ::open(compressed_path.c_str(), O_RDONLY);
        for (const auto& e : compressed_index) {
            Bytes frame(e.comp_size);
            // Each entry's comp_size bytes are read from its offset, and a short read aborts.
            // These are the frames BM_ZstdDecompressAlone feeds to zstd.
            if (::pread(fd, frame.data(), frame.size(), static_cast<off_t>(e.offset)) != static_cast<ssize_t>(frame.size())) {
                std::abort();
            }
            frames.push_back(std::move(frame));
        }
        ::close(fd);
    }
    ~Fixture() {
        // The error_code overload keeps the destructor from throwing if removal fails.
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    static std::vector<VnaEntry> read_index(const std::filesystem::path& path) {
        auto reader = VnaReader::open(path);
        if (!reader) std::abort();
        std::vector<VnaEntry> index;
        for (std::uint32_t i = 0; i < kEntries; ++i) index.push_back(*reader->find_entry_in_namespace(kLabel, id_of(i)));
        return index;
    }
};

Fixture& fixture() {
    // A function-local static, built on the first call. That call comes before any timed loop, so
    // building the archives is never measured; the directory is removed at program exit.
    static Fixture f;
    return f;
}

void set_totals(benchmark::State& state) {
    // Bytes are the uncompressed entry bytes for every benchmark, including the compressed ones
    // and the whole-file read. Rates then compare the same logical data.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kEntries * kEntrySize);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kEntries);
}

// Baseline: each entry's bytes read with one pread into an owned buffer.
void BM_PlainReadEntries(benchmark::State& state) {
    auto& f = fixture();
    const int fd = ::open(f.stored_path.c_str(), O_RDONLY);
    for (auto _ : state) {
        for (const auto& e : f.stored_index) {
            // A fresh buffer per entry, so the allocation is part of the figure.
            Bytes out(e.comp_size);
            benchmark::DoNotOptimize(::pread(fd, out.data(), out.size(), static_cast<off_t>(e.offset)));
            benchmark::DoNotOptimize(out.data());
        }
    }
    ::close(fd);
    set_totals(state);
}
BENCHMARK(BM_PlainReadEntries)->Unit(benchmark::kMillisecond);

// Baseline: the whole file read front to back in 1 MiB chunks into one buffer.
void BM_PlainReadWholeFile(benchmark::State& state) {
    auto& f = fixture();
    const int fd = ::open(f.stored_path.c_str(), O_RDONLY);
    // The buffer is reused and overwritten by every chunk.
    Bytes buffer(1 << 20);
    for (auto _ : state) {
        off_t at = 0;
        ssize_t got;
        while ((got = ::pread(fd, buffer.data(), buffer.size(), at)) > 0) at += got;
        benchmark::DoNotOptimize(at);
    }
    ::close(fd);
    set_totals(state);
}
BENCHMARK(BM_PlainReadWholeFile)->Unit(benchmark::kMillisecond);

void BM_ReaderStoredByKey(benchmark::State& state) {
    auto file = std::make_unique<CountingFile>(*PositionalFile::open(fixture().stored_path));
    // The pointer is taken before ownership passes to the reader, so reads can still be counted
    // afterwards.
    const auto* counter = file.get();
    auto reader = VnaReader::from_source(std::move(file));
    // Taken after from_source, so reads made while opening are left out of reads/lookup.
    const auto before = counter->reads.load();
    for (auto _ : state) {
        for (std::uint32_t i = 0; i < kEntries; ++i) benchmark::DoNotOptimize(reader->get_file_in_namespace(kLabel, id_of(i)));
    }
    set_totals(state);
    // Reads during the loop divided by lookups: for example, 4 reads per lookup over 2 iterations
    // gives 80,000 / 20,000 = 4.
    state.counters["reads/lookup"] = static_cast<double>(counter->reads.load() - before) /
                                     static_cast<double>(state.iterations() * kEntries);
}
BENCHMARK(BM_ReaderStoredByKey)->Unit(benchmark::kMillisecond);

void BM_ReaderStoredScan(benchmark::State& state) {
    auto& f = fixture();
    auto reader = VnaReader::open(f.stored_path);
    for (auto _ : state) {
        // Entries come straight from the fixture's index, so no key search happens, only the data
        // read.
        for (const auto& e : f.stored_index) benchmark::DoNotOptimize(reader->read_entry_data(e));
    }
    set_totals(state);
}
BENCHMARK(BM_ReaderStoredScan)->Unit(benchmark::kMillisecond);

// Baseline: zstd alone, frames already in memory, each into an owned buffer of its size.
void BM_ZstdDecompressAlone(benchmark::State& state) {
    auto& f = fixture();
    // One context is reused for all frames and iterations, so its creation is not in the timing.
    ZSTD_DCtx* dctx = ZSTD_createDCtx();
    for (auto _ : state) {
        for (const auto& frame : f.frames) {
            // Sized to kEntrySize because every entry was written at exactly that length.
            Bytes out(kEntrySize);
            benchmark::DoNotOptimize(ZSTD_decompressDCtx(dctx, out.data(), out.size(), frame.data(), frame.size()));
            benchmark::DoNotOptimize(out.data());
        }
    }
    ZSTD_freeDCtx(dctx);
    set_totals(state);
}
BENCHMARK(BM_ZstdDecompressAlone)->Unit(benchmark::kMillisecond);

void BM_ReaderCompressedByKey(benchmark::State& state) {
    auto file = std::make_unique<CountingFile>(*PositionalFile::open(fixture().compressed_path));
    const auto* counter = file.get();
    auto reader = VnaReader::from_source(std::move(file));
    const auto before = counter->reads.load();
    for (auto _ : state) {
        for (std::uint32_t i = 0; i < kEntries; ++i) benchmark::DoNotOptimize(reader->get_file_in_namespace(kLabel, id_of(i)));
    }
    set_totals(state);
    state.counters["reads/lookup"] = static_cast<double>(counter->reads.load() - before) /
                                     static_cast<double>(state.iterations() * kEntries);
}
BENCHMARK(BM_ReaderCompressedByKey)->Unit(benchmark::kMillisecond);

void BM_ReaderCompressedScan(benchmark::State& state) {
    auto& f = fixture();
    auto reader = VnaReader::open(f.compressed_path);
    for (auto _ : state) {
        for (const auto& e : f.compressed_index) benchmark::DoNotOptimize(reader->read_entry_data(e));
    }
    set_totals(state);
}
BENCHMARK(BM_ReaderCompressedScan)->Unit(benchmark::kMillisecond);

// What an open reader keeps on the heap (spans and fence), beside its own fields.
void BM_OpenMemory(benchmark::State& state) {
    auto& f = fixture();
    std::int64_t kept = 0;
    for (auto _ : state) {
        // The gap in live heap bytes around open is what the reader keeps. The reader dies at the
        // end of each iteration, so every measurement starts from the same baseline, and `kept`
        // ends up holding the last one.
        const auto before = bench::live_bytes.load();
        auto reader = VnaReader::open(f.compressed_path);
        kept = bench::live_bytes.load() - before;
        benchmark::DoNotOptimize(reader);
    }
    // A separate reader opened after the loop supplies the header's entry count.
    auto reader = VnaReader::open(f.compressed_path);
    state.counters["entries"] = static_cast<double>(reader->header().entry_count);
    state.counters["heap_bytes_after_open"] = static_cast<double>(kept);
    // Only the object itself; its heap share is heap_bytes_after_open.
    state.counters["reader_object_bytes"] = static_cast<double>(sizeof(VnaReader));
}
BENCHMARK(BM_OpenMemory)->Unit(benchmark::kMicrosecond);

}  // namespace
