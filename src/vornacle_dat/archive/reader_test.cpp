/*
 * Exercises VnaReader end to end on archives that are either written by VnaWriter into a temporary
 * directory or assembled byte by byte, then opened from disk or from a MemorySource through
 * from_source. Header and span validation is checked by comparing exact error texts, lookups by
 * comparing bytes against the deterministic pattern generator, and corruption by patching single
 * index records in a copy of a written archive. Hand-built zstd frames probe zstd_output_bound and
 * the decompression limits, while peak_growth forks a child process to measure how much resident
 * memory a read really touches. A read counter and a multithreaded test check the two-read lookup
 * and the sharing of one reader.
 */
#include "vornacle_dat/archive/reader.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "vornacle_dat/archive/testing/temp_dir.hpp"
#include "vornacle_dat/archive/writer.hpp"

namespace vornacle_dat {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

// Wraps the bytes in a MemorySource so an archive can be opened without touching the filesystem.
DatResult<VnaReader> open_bytes(Bytes bytes) {
    return VnaReader::from_source(std::make_unique<MemorySource>(std::move(bytes)));
}

// Turns a failed open into its error text so the tests can compare messages as strings; a
// successful open reads as "<opened>", which never equals an expected error.
std::string error_text(const DatResult<VnaReader>& r) { return r ? "<opened>" : r.error().to_string(); }

// Copies the fixed-size serialized header into a growable vector so tests can append metadata
// after it or pad it.
Bytes header_bytes(const VnaHeader& h) {
    auto raw = h.serialize();
    return {raw.begin(), raw.end()};
}

// Copies the label's bytes into namespace_bytes, so the label must fit that array; the bytes after
// it keep whatever the default-constructed record holds.
VnaNamespaceIndexEntry span(std::string_view label, std::uint32_t start, std::uint32_t count) {
    VnaNamespaceIndexEntry s;
    std::memcpy(s.namespace_bytes.data(), label.data(), label.size());
    s.start_index = start;
    s.entry_count = count;
    return s;
}

// Header, span metadata and an index of `entry_count` zeroed records, laid out as the writers do.
Bytes archive_with_spans(const std::vector<VnaNamespaceIndexEntry>& spans, std::uint32_t entry_count) {
    // The metadata opens with a 4-byte span count, copied in host byte order, followed by each
    // serialized span; with one span that is 4 + 40 = 44 bytes.
    Bytes metadata(4);
    const auto count = static_cast<std::uint32_t>(spans.size());
    std::memcpy(metadata.data(), &count, 4);
    for (const auto& s : spans) {
        auto raw = s.serialize();
        metadata.insert(metadata.end(), raw.begin(), raw.end());
    }
    VnaHeader h;
    h.entry_count = entry_count;
    h.metadata_size = static_cast<std::uint32_t>(metadata.size());
    // The index starts right after the metadata, so index_offset minus metadata_size lands on
    // kVnaHeaderSize, where the metadata was placed.
    h.index_offset = kVnaHeaderSize + metadata.size();
    Bytes out = header_bytes(h);
    out.insert(out.end(), metadata.begin(), metadata.end());
    // Zeroed records give the index the length that entry_count records need, so the file-length
    // checks pass and only the span rules are under test.
    out.resize(out.size() + std::size_t{entry_count} * kVnaEntrySize);
    return out;
}

// A linear congruential sequence seeded from `seed`, each step picking one of eight letters from
// bits 16 and up, so equal size and seed always give equal bytes.
Bytes pattern(std::size_t size, std::uint32_t seed) {
    Bytes out(size);
    std::uint32_t x = seed * 2654435761u + 1;
    for (auto& b : out) {
        x = x * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>("abcdefgh"[(x >> 16) % 8]);
    }
    return out;
}

// Counts the positional reads made through it.
class CountingSource final : public RandomAccessSource {
public:
    // The counter is shared rather than owned, so the test can still read it after the source has
    // been moved into the reader; it is atomic because one reader may serve several threads.
    CountingSource(Bytes bytes, std::shared_ptr<std::atomic<int>> reads)
        : inner_(std::move(bytes)), reads_(std::move(reads)) {}
    std::expected<std::uint64_t, IoError> len() const override { return inner_.len(); }
    std::expected<void, IoError> read_exact_at(std::span<std::uint8_t> buffer, std::uint64_t offset) const override {
        // Counts every call, a failing one included, before passing it to the in-memory source.
        ++*reads_;
        return inner_.read_exact_at(buffer, offset);
    }

private:
    MemorySource inner_;
    std::shared_ptr<std::atomic<int>> reads_;
};

// One zstd frame of `blocks` blocks, each a byte repeated 128 KiB times: 4 stored bytes
// per 128 KiB produced. `content_size` is written into the frame header when given.
Bytes repeated_byte_frame(std::uint32_t blocks, std::optional<std::uint64_t> content_size) {
    Bytes out{0x28, 0xB5, 0x2F, 0xFD};
    if (content_size) {
        out.push_back(0xC0);  // an 8-byte content size, a window descriptor follows
        out.push_back(0x38);  // a 128 MiB window
        for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(*content_size >> (8 * i)));
    } else {
        // A header byte with no content-size field, then the same window descriptor, so the frame
        // leaves its output size unstated.
        out.push_back(0x00);
        out.push_back(0x38);
    }
    for (std::uint32_t b = 0; b < blocks; ++b) {
        // Each block header is three little-endian bytes: the block size shifted left by three,
        // block type 1 (one byte repeated) in bits 1 and 2, and the last-block flag in bit 0, set
        // only on the final block; the fourth byte is the repeated byte, cycling 'a' to 'z'.
        const std::uint32_t header = (std::uint32_t{128} << 10 << 3) | (1u << 1) | (b + 1 == blocks ? 1u : 0u);
        out.insert(out.end(), {static_cast<std::uint8_t>(header), static_cast<std::uint8_t>(header >> 8),
                               static_cast<std::uint8_t>(header >> 16), static_cast<std::uint8_t>('a' + b % 26)});
    }
    return out;
}

// One zstd frame of `blocks` compressed blocks, each holding `body` as is, in a 128 KiB
// window; `content_size` is written into the frame header when given.
Bytes compressed_blocks_frame(std::uint32_t blocks, const Bytes& body, std::optional<std::uint64_t> content_size) {
    // Asking for zero blocks yields only the frame header, so the compressed blocks appended below
    // are the frame's whole content.
    Bytes out = repeated_byte_frame(0, content_size);
    for (std::uint32_t b = 0; b < blocks; ++b) {
        // The same three-byte block header with type 2 (compressed) and the body's length as size,
        // which must fit in the 21 bits above the type and flag.
        const auto header = static_cast<std::uint32_t>(body.size() << 3) | (2u << 1) | (b + 1 == blocks ? 1u : 0u);
        out.insert(out.end(), {static_cast<std::uint8_t>(header), static_cast<std::uint8_t>(header >> 8),
                               static_cast<std::uint8_t>(header >> 16)});
        out.insert(out.end(), body.begin(), body.end());
    }
    return out;
}

// An archive of one compressed entry whose stored bytes and declared size are given as is.
Bytes archive_with_compressed_entry(const Bytes& stored, std::uint32_t declared_size) {
    // The writer stores the bytes uncompressed so they land in the file exactly as given; only
    // afterwards is the index record rewritten to claim compression.
    TempDir dir;
    VnaWriter writer;
    writer.set_compression(false);
    EXPECT_TRUE(writer.add("vornacle/core", 1, 0, stored));
    EXPECT_TRUE(std::move(writer).write(dir.file("one.vna")));
    Bytes bytes = read_file(dir.file("one.vna"));
    const auto header = VnaHeader::parse(std::span<const std::uint8_t, kVnaHeaderSize>(bytes.data(), kVnaHeaderSize));
    // With a single entry, its record is the first one at index_offset.
    auto* at = bytes.data() + header.index_offset;
    auto entry = VnaEntry::parse(std::span<const std::uint8_t, kVnaEntrySize>(at, kVnaEntrySize));
    // The flag and the overwritten size make the reader treat the given bytes as a zstd frame that
    // must yield exactly declared_size bytes.
    entry.flags |= kVnaFlagCompressed;
    entry.size = declared_size;
    const auto raw = entry.serialize();
    std::memcpy(at, raw.data(), raw.size());
    return bytes;
}

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer writes the shadow of every block it hands out (a byte per eight,
// whether or not the block is touched) and keeps books of its own.
constexpr double kShadowPerByte = 1.0 / 8;
// Headroom for the sanitizer's own allocations, added to the memory limits of the tests below.
constexpr std::uint64_t kSanitizerBooks = 8u << 20;
#else
constexpr double kShadowPerByte = 0;
constexpr std::uint64_t kSanitizerBooks = 0;
#endif

// How far resident memory rose above where it started while `work` ran, measured in a
// child process so nothing else the tests hold counts. No value where the kernel does
// not let a process reset its peak.
std::optional<std::uint64_t> peak_growth(const std::function<void()>& work) {
    // Reads a field given in kB, such as VmRSS or VmHWM, from the process's status file; 0 when
    // the field is absent.
    const auto status_kib = [](std::string_view field) -> std::uint64_t {
        std::ifstream in("/proc/self/status");
        for (std::string line; std::getline(in, line);) {
            if (line.starts_with(field)) return std::strtoull(line.c_str() + field.size(), nullptr, 10);
        }
        return 0;
    };
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return std::nullopt;
    // Forking gives the measurement a fresh process whose peak can be reset without the parent's
    // earlier allocations counting.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_fds[0]);
        // The thread's decompression context is made before the measure starts.
        (void)decompress_zstd(repeated_byte_frame(1, std::nullopt), 128 << 10);
        // All ones marks "no measurement", whether the reset failed or nothing came through the
        // pipe.
        std::uint64_t growth = ~std::uint64_t{0};
        std::ofstream reset("/proc/self/clear_refs");
        // Writing 5 to clear_refs resets the peak resident size (VmHWM) to the current size; a
        // kernel that refuses leaves the stream failed, which is checked below.
        reset << "5" << std::flush;
        const std::uint64_t before = status_kib("VmRSS:");
        if (reset.good() && before != 0) {
            work();
            // Peak minus the starting resident size, converted from KiB to bytes.
            growth = (status_kib("VmHWM:") - before) * 1024;
        }
        (void)::write(pipe_fds[1], &growth, sizeof growth);
        ::_exit(0);
    }
    ::close(pipe_fds[1]);
    std::uint64_t growth = ~std::uint64_t{0};
    // A child that exits or dies inside work writes nothing, so a short read leaves no value.
    const bool got = ::read(pipe_fds[0], &growth, sizeof growth) == sizeof growth;
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!got || growth == ~std::uint64_t{0}) return std::nullopt;
    return growth;
}

TEST(DatArchiveOpen, HeaderFailuresInOrder) {
    // Builds a header with one field changed and pads the file to at least file_len bytes, so each
    // case isolates one check.
    const auto with = [](auto change, std::size_t file_len) {
        VnaHeader h;
        change(h);
        Bytes out = header_bytes(h);
        out.resize(std::max(out.size(), file_len));
        return out;
    };
    // The cases follow the order in which the checks run, each passing all earlier ones: magic,
    // version, index size and range, file length, metadata offset, metadata presence, the metadata
    // read, then the metadata contents.
    const struct {
        Bytes bytes;
        std::string text;
    } cases[] = {
        {with([](VnaHeader& h) { h.magic[2] = 'B'; }, 28), "Invalid magic for format: VNA"},
        {with([](VnaHeader& h) { h.version = 1; }, 28), "Unsupported version: 1"},
        {with([](VnaHeader& h) { h.entry_count = 71582789; }, 28), "Corruption detected: VNA index size overflow"},
        {with([](VnaHeader& h) { h.entry_count = 1, h.index_offset = ~std::uint64_t{0} - 10; }, 28),
         "Corruption detected: VNA index range overflow"},
        {with([](VnaHeader& h) { h.index_offset = 100; }, 28),
         "Corruption detected: VNA index extends beyond file size (100 > 28)"},
        {with([](VnaHeader& h) { h.index_offset = 24, h.metadata_size = 28; }, 28),
         "Corruption detected: VNA metadata offset underflow"},
        {with([](VnaHeader& h) { h.index_offset = 27, h.metadata_size = 4; }, 28),
         "Corruption detected: VNA metadata offset 23 is within header area"},
        {with([](VnaHeader& h) { h.index_offset = 24, h.entry_count = 1; }, 84),
         "Corruption detected: VNA v2 archives with entries must include namespace metadata"},
        {with([](VnaHeader& h) { h.index_offset = 26, h.metadata_size = 2; }, 26),
         "Binary read error: failed to fill whole buffer at 0x0"},
        {[&] {
             // index_offset 32 minus metadata_size 8 puts the metadata at byte 24, so b[24] is the
             // low byte of the span count.
             auto b = with([](VnaHeader& h) { h.index_offset = 32, h.metadata_size = 8; }, 32);
             // A count of one requires 4 + 40 = 44 bytes of metadata, against the 8 the header
             // states.
             b[24] = 1;
             return b;
         }(),
         "Corruption detected: VNA metadata size mismatch: header says 8, metadata contents require 44"},
        {[&] {  // a span count whose required size wraps in 32 bits
             auto b = with([](VnaHeader& h) { h.index_offset = 32, h.metadata_size = 8; }, 32);
             // A count of 0xFFFFFFFF requires 4 + 4294967295 × 40 = 171,798,691,804 bytes; the
             // expected text shows the sum is taken without wrapping to 32 bits.
             std::memset(&b[24], 0xFF, 4);
             return b;
         }(),
         "Corruption detected: VNA metadata size mismatch: header says 8, metadata contents require 171798691804"},
        // An abandoned stream writer leaves the placeholder header.
        {with([](VnaHeader&) {}, 24), "Corruption detected: VNA metadata offset 0 is within header area"},
    };
    for (const auto& c : cases) EXPECT_EQ(error_text(open_bytes(c.bytes)), c.text);
}

TEST(DatArchiveOpen, SpanFailures) {
    // Cases cover a duplicate label, descending labels, a gap between spans, a first span not at
    // zero, a span end past 32 bits, a span beyond the header's entry count, spans covering too
    // few entries, and malformed labels.
    const struct {
        std::vector<VnaNamespaceIndexEntry> spans;
        std::uint32_t entry_count;
        std::string text;
    } cases[] = {
        {{span("a", 0, 1), span("a", 1, 1)}, 2, "Corruption detected: VNA namespace metadata is not strictly sorted"},
        {{span("b", 0, 1), span("a", 1, 1)}, 2, "Corruption detected: VNA namespace metadata is not strictly sorted"},
        {{span("a", 0, 3), span("b", 4, 1)}, 5,
         "Corruption detected: VNA namespace metadata is not contiguous: expected start 3, found 4"},
        {{span("a", 1, 1)}, 2, "Corruption detected: VNA namespace metadata is not contiguous: expected start 0, found 1"},
        {{span("a", 0, 1), span("b", 1, 0xFFFFFFFF)}, 2, "Corruption detected: VNA namespace span overflow"},
        {{span("a", 0, 7)}, 6, "Corruption detected: VNA namespace span exceeds total entry count (7 > 6)"},
        {{span("a", 0, 2), span("b", 2, 3)}, 6,
         "Corruption detected: VNA namespace metadata covered 5 entries but header declares 6"},
        {{span("", 0, 1)}, 1, "Invalid namespace: namespace label cannot be empty"},
        {{span(std::string_view("a\0b", 3), 0, 1)}, 1,
         "Invalid namespace: namespace bytes must be zero-padded without embedded trailing data"},
    };
    // Each archive is well formed apart from its span list, so the text names the span rule that
    // failed.
    for (const auto& c : cases) EXPECT_EQ(error_text(open_bytes(archive_with_spans(c.spans, c.entry_count))), c.text);

    // An empty span passes open and finds nothing.
    auto reader = open_bytes(archive_with_spans({span("a", 0, 0), span("b", 0, 1)}, 1));
    ASSERT_TRUE(reader) << error_text(reader);
    EXPECT_EQ(reader->get_file_in_namespace("a", 0), dat_fail(DatError::NotFound{0}));
}

TEST(DatArchiveOpen, FileFailures) {
    TempDir dir;
    const auto missing = dir.file("missing.vna");
    // A missing file is reported with its path and the operating system's message.
    EXPECT_EQ(error_text(VnaReader::open(missing)),
              "Failed to open file at " + missing.string() + ": No such file or directory");
    write_file(dir.file("short.vna"), Bytes(23, 0));
    // A 23-byte file is too short for the header, so the very first read fails.
    EXPECT_EQ(error_text(VnaReader::open(dir.file("short.vna"))), "IO error: failed to fill whole buffer");
}

TEST(DatArchiveOpen, EmptyArchive) {
    TempDir dir;
    ASSERT_TRUE(VnaWriter{}.write(dir.file("empty.vna")));
    auto reader = VnaReader::open(dir.file("empty.vna"));
    ASSERT_TRUE(reader) << error_text(reader);
    // A writer given no entries still produces a 28-byte file that opens with no spans; lookups in
    // it report NotFound with the requested id.
    EXPECT_EQ(reader->file_len(), 28u);
    EXPECT_TRUE(reader->spans().empty());
    EXPECT_FALSE(reader->has_namespace("eor/portal"));
    EXPECT_EQ(reader->get_file_in_namespace("eor/portal", 0x0E000004), dat_fail(DatError::NotFound{0x0E000004}));
}

class DatArchiveRead : public ::testing::Test {
protected:
    void SetUp() override {
        VnaWriter writer;
        // Four ids in one namespace with sizes 3000 + id % 64: 0x0E000004 gives 3004 bytes,
        // 0x0E000007 gives 3007 and 0x0E000018 gives 3024.
        for (std::uint32_t id : {0x0E000004u, 0x0E000007u, 0x0E00000Eu, 0x0E000018u}) {
            ASSERT_TRUE(writer.add("eor/portal", id, 0x0E, pattern(3000 + id % 64, id)));
        }
        // A second namespace holds a 5000-byte entry and a 3-byte one; CorruptEntries relies on
        // the first namespace's entry being stored compressed and the 3-byte one stored raw.
        ASSERT_TRUE(writer.add("vornacle/core", 0x4D4F544B, 0xFFFFFF01, pattern(5000, 9)));
        ASSERT_TRUE(writer.add("vornacle/core", 0x0E000005, 0x0E, {1, 2, 3}));
        ASSERT_TRUE(std::move(writer).write(path_));
    }

    VnaReader open() {
        // Each call opens path_ afresh, so a test can hold several independent readers.
        auto reader = VnaReader::open(path_);
        EXPECT_TRUE(reader) << error_text(reader);
        return std::move(*reader);
    }

    // The archive with one index record changed, opened from memory.
    DatResult<VnaReader> patched(std::string_view label, std::uint32_t file_id, auto change) {
        // Locates the target's record through a fresh reader, then rewrites every record in the
        // file copy equal to it; change receives the record and the whole byte buffer, so it can
        // damage the entry's data too.
        auto bytes = read_file(path_);
        const auto entry = open().find_entry_in_namespace(label, file_id);
        EXPECT_TRUE(entry);
        const auto header = VnaHeader::parse(std::span<const std::uint8_t, kVnaHeaderSize>(bytes.data(), kVnaHeaderSize));
        for (std::size_t i = 0; i < header.entry_count; ++i) {
            auto* at = bytes.data() + header.index_offset + i * kVnaEntrySize;
            auto record = VnaEntry::parse(std::span<const std::uint8_t, kVnaEntrySize>(at, kVnaEntrySize));
            if (record != *entry) continue;
            change(record, bytes);
            const auto raw = record.serialize();
            std::memcpy(at, raw.data(), raw.size());
        }
        // The patched copy is opened from memory, leaving the file on disk intact for other
        // readers.
        return open_bytes(std::move(bytes));
    }

    TempDir dir_;
    std::filesystem::path path_ = dir_.file("two.vna");
};

TEST_F(DatArchiveRead, FindsEntriesByNamespaceAndId) {
    const auto reader = open();
    EXPECT_EQ(reader.spans().size(), 2u);
    EXPECT_EQ(reader.get_file_in_namespace("eor/portal", 0x0E000004), pattern(3004, 0x0E000004));
    EXPECT_EQ(reader.get_file_in_namespace("eor/portal", 0x0E000018), pattern(3024, 0x0E000018));
    EXPECT_EQ(reader.get_file_by_key({"vornacle/core", 0x4D4F544B}), pattern(5000, 9));
    EXPECT_EQ(reader.get_file_by_key({"vornacle/core", 0x0E000005}), (Bytes{1, 2, 3}));
    EXPECT_EQ(reader.find_entry_in_namespace("vornacle/core", 0x4D4F544B)->type_id, 0xFFFFFF01u);

    for (const ResourceKey key : {ResourceKey{"eor/portal", 0x0E000005}, ResourceKey{"vornacle/core", 0x0E000004},
                                  ResourceKey{"eor/portal", 0x0E000003}, ResourceKey{"eor/portal", 0x0E000019},
                                  ResourceKey{"eor/portal", 0}, ResourceKey{"eor/portal", 0xFFFFFFFF},
                                  ResourceKey{"eor", 0x0E000004}, ResourceKey{"vornacle/core", 0}}) {
        EXPECT_EQ(reader.get_file_by_key(key), dat_fail(DatError::NotFound{key.file_id}));
        EXPECT_EQ(reader.get_metadata_by_key(key), std::nullopt);
        EXPECT_FALSE(reader.exists_by_key(key));
    }
    EXPECT_EQ(reader.get_metadata_by_key({"eor/portal", 0x0E000007}), (ResourceMetadata{0x0E000007, 3007, false}));
    EXPECT_TRUE(reader.has_namespace("eor/portal"));
    EXPECT_TRUE(reader.has_namespace("vornacle/core"));
    EXPECT_FALSE(reader.has_namespace("eor"));
    EXPECT_FALSE(reader.has_namespace("eor/portal/"));
}

TEST_F(DatArchiveRead, InvalidLabelInLookups) {
    const auto reader = open();
    const std::string long_label(33, 'a');
    const auto read = reader.get_file_by_key({long_label, 1});
    ASSERT_FALSE(read);
    EXPECT_TRUE(read.error().is<DatError::InvalidNamespace>());
    EXPECT_EQ(reader.get_metadata_by_key({long_label, 1}), std::nullopt);
    EXPECT_FALSE(reader.has_namespace(long_label));
    EXPECT_FALSE(reader.has_namespace(""));
}

TEST_F(DatArchiveRead, CorruptEntries) {
    const auto reader = open();
    const auto raw_entry = *reader.find_entry_in_namespace("vornacle/core", 0x0E000005);
    const auto packed = *reader.find_entry_in_namespace("eor/portal", 0x0E000004);
    ASSERT_FALSE(raw_entry.compressed());
    ASSERT_TRUE(packed.compressed());
    const auto file_len = reader.file_len();

    // Gives the open error, the read error, or "<N bytes>" for a successful read, so each case
    // compares one string.
    const auto read = [&](std::string_view label, std::uint32_t id, auto change) {
        auto patched_reader = patched(label, id, change);
        if (!patched_reader) return patched_reader.error().to_string();
        auto data = patched_reader->get_file_in_namespace(label, id);
        return data ? fmt::format("<{} bytes>", data->size()) : data.error().to_string();
    };
    // An offset one byte before the end makes offset + comp_size pass file_len without wrapping: a
    // bounds failure.
    EXPECT_EQ(read("eor/portal", 0x0E000004, [&](VnaEntry& e, Bytes&) { e.offset = file_len - 1; }),
              fmt::format("Corruption detected: Entry range out of bounds for 0x0E000004: offset {} + comp_size {} > "
                          "file_len {}",
                          file_len - 1, packed.comp_size, file_len));
    // An offset of 2^64 − 3 makes adding comp_size wrap, which is reported as an overflow instead
    // of a bounds failure.
    EXPECT_EQ(read("eor/portal", 0x0E000004, [&](VnaEntry& e, Bytes&) { e.offset = ~std::uint64_t{0} - 2; }),
              fmt::format("Corruption detected: Entry offset overflow for 0x0E000004: offset {} + comp_size {}",
                          ~std::uint64_t{0} - 2, packed.comp_size));
    // The frame holds fewer bytes than declared.
    EXPECT_EQ(read("eor/portal", 0x0E000004, [](VnaEntry& e, Bytes&) { e.size += 1; }),
              "Corruption detected: Decompressed size mismatch for 0x0E000004: expected 3005, got 3004");
    // The frame holds more bytes than declared, or is damaged.
    EXPECT_EQ(read("eor/portal", 0x0E000004, [](VnaEntry& e, Bytes&) { e.size -= 1; }),
              "Failed to recover compressed file 0E000004");
    // Flipping every bit of the first stored byte damages the frame from its start.
    EXPECT_EQ(read("eor/portal", 0x0E000004, [](VnaEntry& e, Bytes& b) { b[e.offset] ^= 0xFF; }),
              "Failed to recover compressed file 0E000004");
    // Dropping eight stored bytes truncates the frame.
    EXPECT_EQ(read("eor/portal", 0x0E000004, [](VnaEntry& e, Bytes&) { e.comp_size -= 8; }),
              "Failed to recover compressed file 0E000004");
    // A declared size no frame of this length could hold never sizes a buffer.
    EXPECT_EQ(read("eor/portal", 0x0E000004, [](VnaEntry& e, Bytes&) { e.size = 0xFFFFFFFF; }),
              "Failed to recover compressed file 0E000004");
    // A large declared size that the stored length could hold: the buffer grows only as
    // the frame really produces bytes.
    EXPECT_EQ(read("eor/portal", 0x0E000004, [](VnaEntry& e, Bytes&) { e.size = 40'000'000; }),
              "Corruption detected: Decompressed size mismatch for 0x0E000004: expected 40000000, got 3004");
    // Stored entries return their stored bytes whatever `size` says.
    EXPECT_EQ(read("vornacle/core", 0x0E000005, [](VnaEntry& e, Bytes&) { e.size = 0xFFFFFFFF; }), "<3 bytes>");
    EXPECT_EQ(read("vornacle/core", 0x0E000005, [](VnaEntry& e, Bytes&) { e.size = 1; }), "<3 bytes>");

    // Failures leave the reader usable.
    EXPECT_TRUE(reader.get_file_in_namespace("eor/portal", 0x0E000004));
}

TEST(DatArchive, LookupsInALargeNamespace) {
    // Enough entries that a lookup probes the index record by record before it reads a window.
    TempDir dir;
    VnaWriter writer;
    // Entries are stored raw, so each 2-byte payload comes back as written; ids 10, 12, …, 6008
    // fill 94 fence blocks of 32, the last holding 24.
    writer.set_compression(false);
    constexpr std::uint32_t kCount = 3000;
    for (std::uint32_t i = 0; i < kCount; ++i) {
        ASSERT_TRUE(writer.add("eor/portal", 10 + i * 2, 0, {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8)}));
    }
    // "a" sorts before and "z" after "eor/portal", and spans must be sorted and contiguous, so the
    // large span starts at index 1 between two others.
    ASSERT_TRUE(writer.add("a", 11, 0, {1}));
    ASSERT_TRUE(writer.add("z", 11, 0, {2}));
    ASSERT_TRUE(std::move(writer).write(dir.file("large.vna")));
    auto reader = VnaReader::open(dir.file("large.vna"));
    ASSERT_TRUE(reader);
    for (std::uint32_t i = 0; i < kCount; ++i) {
        ASSERT_EQ(reader->get_file_in_namespace("eor/portal", 10 + i * 2),
                  (Bytes{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8)}));
        // The odd ids between stored ones fall inside fence blocks and must miss.
        ASSERT_EQ(reader->get_metadata_by_key({"eor/portal", 11 + i * 2}), std::nullopt) << i;
    }
    // 0 and 9 precede the first id, 10 + 3000 × 2 = 6010 follows the last (6008), and 0xFFFFFFFF
    // is the top of the range.
    for (std::uint32_t missing : {0u, 9u, 10 + kCount * 2, 0xFFFFFFFFu}) {
        EXPECT_EQ(reader->get_file_in_namespace("eor/portal", missing), dat_fail(DatError::NotFound{missing}));
    }
    EXPECT_EQ(reader->get_file_in_namespace("a", 11), (Bytes{1}));
    EXPECT_EQ(reader->get_file_in_namespace("z", 11), (Bytes{2}));
}

TEST(DatArchive, ALookupByKeyReadsTwice) {
    VnaWriter writer;
    // A thousand ids 7, 10, …, 3004 in one namespace.
    for (std::uint32_t i = 0; i < 1000; ++i) ASSERT_TRUE(writer.add("eor/portal", 7 + i * 3, 0, {static_cast<std::uint8_t>(i)}));
    TempDir dir;
    ASSERT_TRUE(std::move(writer).write(dir.file("a.vna")));
    auto reads = std::make_shared<std::atomic<int>>(0);
    // The counter travels with the source into the reader and is reset before each lookup.
    auto reader = VnaReader::from_source(std::make_unique<CountingSource>(read_file(dir.file("a.vna")), reads));
    ASSERT_TRUE(reader);
    for (std::uint32_t i = 0; i < 1000; i += 7) {
        *reads = 0;
        ASSERT_EQ(reader->get_file_in_namespace("eor/portal", 7 + i * 3), (Bytes{static_cast<std::uint8_t>(i)}));
        // Every seventh id is checked: at most one index-block read and one data read.
        ASSERT_LE(reads->load(), 2) << i;
    }
}

TEST(DatArchive, DecompressionMemoryFollowsWhatTheFrameProduces) {
    // A frame's own headers bound what it can produce; garbage, and a header claiming
    // more than its blocks hold, fail before anything that large is allocated.
    const auto read = [](const Bytes& archive) {
        // Opening must succeed; the failure under test comes from reading the entry's data.
        auto reader = open_bytes(archive);
        EXPECT_TRUE(reader);
        return reader->get_file_in_namespace("vornacle/core", 1);
    };
    constexpr std::uint32_t k16MiB = 16u << 20;
    Bytes garbage = pattern(512, 3);
    // The archive is exactly 128 bytes larger than the 512 stored bytes, showing they went in
    // unchanged.
    EXPECT_EQ(archive_with_compressed_entry(garbage, k16MiB).size(), 640u);
    // One block of 128 KiB behind a header that claims 16 MiB.
    Bytes lying = repeated_byte_frame(1, k16MiB);
    lying.resize(512, 0x5A);  // the rest of a 16 MiB claim: bytes no block header accounts for
    // Garbage fails the header walk, lying leaves bytes after its last block, and two blocks yield
    // only 256 KiB against a stated 16 MiB; each must fail before a 16 MiB buffer is touched.
    for (const Bytes& stored : {garbage, lying, repeated_byte_frame(2, k16MiB)}) {
        const Bytes archive = archive_with_compressed_entry(stored, k16MiB);
        EXPECT_EQ(read(archive), dat_fail(DatError::DecompressionFailed{1}));
        const auto growth = peak_growth([&] { (void)read(archive); });
        if (!growth) GTEST_SKIP() << "peak resident memory cannot be reset here";
        EXPECT_LT(*growth, 4u << 20);  // the rest is code and data the child touches first
    }
    // Frames that really produce 16 MiB, with and without a stated content size.
    for (const Bytes& stored : {repeated_byte_frame(128, k16MiB), repeated_byte_frame(128, std::nullopt)}) {
        const auto data = read(archive_with_compressed_entry(stored, k16MiB));
        ASSERT_TRUE(data);
        ASSERT_EQ(data->size(), k16MiB);
        EXPECT_EQ((*data)[0], 'a');
        // The last block repeats 'a' + 127 % 26, which is 'x'.
        EXPECT_EQ(data->back(), 'a' + 127 % 26);
    }
}

TEST(DatArchive, CompressedBlocksPromiseOnlyWhatTheirSectionsCanHold) {
    // A compressed block produces its literals, as stated (and, stored as is, present;
    // Huffman-coded, at most eight per byte), and a whole block's worth once it has sequences.
    constexpr std::uint64_t kBlock = 128 << 10;
    const struct {
        Bytes body;
        std::optional<std::uint64_t> bound;
    } cases[] = {
        {{0x00, 0x00}, 0},                                  // no literals, no sequences
        {{0x18, 'a', 'b', 'c', 0x00}, 3},                   // three literals stored as is
        {{0x18, 'a', 'b', 0x00}, std::nullopt},             // ... that are not all there
        {{0xF5, 0xFF, 'x', 0x00}, 4095},                    // one literal repeated 4,095 times
        {{0xFD, 0xFF, 0xFF, 'x', 0x00}, kBlock},            // repeated past a block: a block
        {{0x82, 0xBE, 0x02, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0x00}, 80},  // "1,000" from 10 coded bytes
        {{0x00, 0x01, 0x00, 0xFF}, kBlock},                 // one sequence
        {{0x00}, std::nullopt},                             // no room for the sequences header
        {{}, std::nullopt},
    };
    for (const auto& c : cases) {
        // Each body becomes the single, final compressed block of a frame that states no content
        // size.
        EXPECT_EQ(zstd_output_bound(compressed_blocks_frame(1, c.body, std::nullopt)), c.bound)
            << ::testing::PrintToString(c.body);
    }

    const auto read = [](const Bytes& archive) {
        auto reader = open_bytes(archive);
        EXPECT_TRUE(reader);
        return reader->get_file_in_namespace("vornacle/core", 1);
    };
    constexpr std::uint32_t k1GiB = 1u << 30;
    // 8,192 one-byte "compressed" blocks declaring 1 GiB: nothing is sized from them.
    const Bytes crafted = compressed_blocks_frame(8192, {0x00}, k1GiB);
    EXPECT_EQ(zstd_output_bound(crafted), std::nullopt);
    // Blocks that do promise a block each, but whose sequences are junk: the buffer's pages
    // fill only as output really comes, so the read fails having produced nothing.
    const Bytes junk = compressed_blocks_frame(8192, {0x00, 0x01, 0x00, 0xFF}, k1GiB);
    // 8192 blocks × 128 KiB is exactly the declared 1 GiB, so the bound alone does not reject this
    // frame.
    EXPECT_EQ(zstd_output_bound(junk), k1GiB);
    for (const Bytes& stored : {crafted, junk}) {
        const Bytes archive = archive_with_compressed_entry(stored, k1GiB);
        EXPECT_EQ(read(archive), dat_fail(DatError::DecompressionFailed{1}));
        const auto growth = peak_growth([&] { (void)read(archive); });
        if (!growth) GTEST_SKIP() << "peak resident memory cannot be reset here";
        // Allowance: 4 MiB of first-touch code and data, the sanitizer's books, and one shadow
        // byte per eight of the 1 GiB buffer whose pages are never written.
        EXPECT_LT(static_cast<double>(*growth), (4u << 20) + kSanitizerBooks + kShadowPerByte * k1GiB);
    }
}

TEST(DatArchive, AGibibyteEntryPeaksNearItsOwnSize) {
    // 32 KB stored that inflate to 1 GiB, in a frame that does not state its size.
    constexpr std::uint32_t k1GiB = 1u << 30;
    // 8192 blocks of 4 stored bytes are 32,768 bytes, plus frame and archive headers, under
    // 33,000.
    const Bytes archive = archive_with_compressed_entry(repeated_byte_frame(8192, std::nullopt), k1GiB);
    EXPECT_LT(archive.size(), 33'000u);
    // Opening inside work puts the reader's own allocations into the measurement; a wrong result
    // exits the child with status 1.
    const auto growth = peak_growth([&] {
        auto reader = open_bytes(archive);
        const auto data = reader->get_file_in_namespace("vornacle/core", 1);
        // The last block's byte: 8191 % 26 = 1, so 'b'.
        if (!data || data->size() != k1GiB || (*data)[k1GiB - 1] != 'a' + 8191 % 26) ::_exit(1);
    });
    if (!growth) GTEST_SKIP() << "peak resident memory cannot be reset here";
    // More than the output itself but under 1.1 times it plus shadow and 8 MiB, which a second
    // copy of the growing buffer would exceed.
    EXPECT_LT(static_cast<double>(*growth), (1.1 + kShadowPerByte) * k1GiB + (8 << 20));
    EXPECT_GT(*growth, std::uint64_t{k1GiB});
}

TEST(DatArchive, LargeEntryDecompressesBeyondTheUpfrontLimit) {
    TempDir dir;
    // 20 MiB in runs of 4096 equal bytes, left for the writer to compress; the test asserts it
    // did.
    Bytes big(20u << 20);
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i / 4096);
    VnaWriter writer;
    ASSERT_TRUE(writer.add("vornacle/core", 1, 0, big));
    ASSERT_TRUE(std::move(writer).write(dir.file("big.vna")));
    auto reader = VnaReader::open(dir.file("big.vna"));
    ASSERT_TRUE(reader);
    EXPECT_TRUE(reader->find_entry_in_namespace("vornacle/core", 1)->compressed());
    EXPECT_EQ(reader->get_file_in_namespace("vornacle/core", 1), big);
}

TEST(DatArchive, ALargeEntryIsNotHeldWholeBesideItsOutput) {
    // Letters of eight kinds: the stored entry is more than a third of what it holds.
    constexpr std::size_t k48MiB = std::size_t{48} << 20;
    Bytes big(k48MiB);
    std::mt19937 rng(5);
    // Eight letters carry three bits per byte, so the stored entry keeps about 3/8 of the size,
    // above the third asserted below.
    for (auto& b : big) b = static_cast<std::uint8_t>('a' + rng() % 8);
    TempDir dir;
    VnaWriter writer;
    ASSERT_TRUE(writer.add("vornacle/core", 1, 0, big));
    ASSERT_TRUE(std::move(writer).write(dir.file("big.vna")));
    auto reader = VnaReader::open(dir.file("big.vna"));
    ASSERT_TRUE(reader);
    ASSERT_GT(reader->find_entry_in_namespace("vornacle/core", 1)->comp_size, k48MiB / 3);
    // The reader is opened before the fork, so only the read itself is measured.
    const auto growth = peak_growth([&] {
        const auto data = reader->get_file_in_namespace("vornacle/core", 1);
        if (!data || data->size() != k48MiB || data->back() != big.back()) ::_exit(1);
    });
    if (!growth) GTEST_SKIP() << "peak resident memory cannot be reset here";
    // The limit is 1.1 × 48 MiB ≈ 52.8 MiB; holding the more than 16 MiB of stored bytes whole
    // beside the 48 MiB output would pass it.
    EXPECT_LT(static_cast<double>(*growth), (1.1 + kShadowPerByte) * k48MiB + kSanitizerBooks);
}

TEST_F(DatArchiveRead, ConcurrentLookupsShareOneReader) {
    const auto reader = open();
    std::vector<std::thread> threads;
    std::atomic<int> mismatches{0};
    // Eight threads × 50 rounds × 4 ids make 1,600 reads on one const reader, each checked against
    // the pattern it was written from.
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int round = 0; round < 50; ++round) {
                for (std::uint32_t id : {0x0E000004u, 0x0E000007u, 0x0E00000Eu, 0x0E000018u}) {
                    if (reader.get_file_in_namespace("eor/portal", id) != pattern(3000 + id % 64, id)) ++mismatches;
                }
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(mismatches.load(), 0);
}

TEST_F(DatArchiveRead, EntriesAreStandardZstdFrames) {
    if (std::system("zstd --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "zstd command-line tool not installed";
    const auto entry = *open().find_entry_in_namespace("vornacle/core", 0x4D4F544B);
    ASSERT_TRUE(entry.compressed());
    const auto bytes = read_file(path_);
    // Cuts out exactly offset to offset + comp_size, the stored frame with none of the archive
    // around it.
    write_file(dir_.file("entry.zst"),
               Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(entry.offset),
                     bytes.begin() + static_cast<std::ptrdiff_t>(entry.offset + entry.comp_size)));
    const auto command = fmt::format("zstd -d -q -f '{}' -o '{}'", dir_.file("entry.zst").string(),
                                     dir_.file("entry.out").string());
    // The command-line tool must decode the cut bytes alone, showing the entry is a complete
    // standard frame.
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(read_file(dir_.file("entry.out")), pattern(5000, 9));
}

}  // namespace
}  // namespace vornacle_dat
