#include "vornacle_dat/archive/reader.hpp"

#include <cstdlib>
#include <cstring>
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

DatResult<VnaReader> open_bytes(Bytes bytes) {
    return VnaReader::from_source(std::make_unique<MemorySource>(std::move(bytes)));
}

std::string error_text(const DatResult<VnaReader>& r) { return r ? "<opened>" : r.error().to_string(); }

Bytes header_bytes(const VnaHeader& h) {
    auto raw = h.serialize();
    return {raw.begin(), raw.end()};
}

VnaNamespaceIndexEntry span(std::string_view label, std::uint32_t start, std::uint32_t count) {
    VnaNamespaceIndexEntry s;
    std::memcpy(s.namespace_bytes.data(), label.data(), label.size());
    s.start_index = start;
    s.entry_count = count;
    return s;
}

// Header, span metadata and an index of `entry_count` zeroed records, laid out as the writers do.
Bytes archive_with_spans(const std::vector<VnaNamespaceIndexEntry>& spans, std::uint32_t entry_count) {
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
    h.index_offset = kVnaHeaderSize + metadata.size();
    Bytes out = header_bytes(h);
    out.insert(out.end(), metadata.begin(), metadata.end());
    out.resize(out.size() + std::size_t{entry_count} * kVnaEntrySize);
    return out;
}

Bytes pattern(std::size_t size, std::uint32_t seed) {
    Bytes out(size);
    std::uint32_t x = seed * 2654435761u + 1;
    for (auto& b : out) {
        x = x * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>("abcdefgh"[(x >> 16) % 8]);
    }
    return out;
}

TEST(DatArchiveOpen, HeaderFailuresInOrder) {
    const auto with = [](auto change, std::size_t file_len) {
        VnaHeader h;
        change(h);
        Bytes out = header_bytes(h);
        out.resize(std::max(out.size(), file_len));
        return out;
    };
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
             auto b = with([](VnaHeader& h) { h.index_offset = 32, h.metadata_size = 8; }, 32);
             b[24] = 1;
             return b;
         }(),
         "Corruption detected: VNA metadata size mismatch: header says 8, metadata contents require 44"},
        {[&] {  // a span count whose required size wraps in 32 bits
             auto b = with([](VnaHeader& h) { h.index_offset = 32, h.metadata_size = 8; }, 32);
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
    for (const auto& c : cases) EXPECT_EQ(error_text(open_bytes(archive_with_spans(c.spans, c.entry_count))), c.text);

    // An empty span passes open and finds nothing.
    auto reader = open_bytes(archive_with_spans({span("a", 0, 0), span("b", 0, 1)}, 1));
    ASSERT_TRUE(reader) << error_text(reader);
    EXPECT_EQ(reader->get_file_in_namespace("a", 0), dat_fail(DatError::NotFound{0}));
}

TEST(DatArchiveOpen, FileFailures) {
    TempDir dir;
    const auto missing = dir.file("missing.vna");
    EXPECT_EQ(error_text(VnaReader::open(missing)),
              "Failed to open file at " + missing.string() + ": No such file or directory");
    write_file(dir.file("short.vna"), Bytes(23, 0));
    EXPECT_EQ(error_text(VnaReader::open(dir.file("short.vna"))), "IO error: failed to fill whole buffer");
}

TEST(DatArchiveOpen, EmptyArchive) {
    TempDir dir;
    ASSERT_TRUE(VnaWriter{}.write(dir.file("empty.vna")));
    auto reader = VnaReader::open(dir.file("empty.vna"));
    ASSERT_TRUE(reader) << error_text(reader);
    EXPECT_EQ(reader->file_len(), 28u);
    EXPECT_TRUE(reader->spans().empty());
    EXPECT_FALSE(reader->has_namespace("eor/portal"));
    EXPECT_EQ(reader->get_file_in_namespace("eor/portal", 0x0E000004), dat_fail(DatError::NotFound{0x0E000004}));
}

class DatArchiveRead : public ::testing::Test {
protected:
    void SetUp() override {
        VnaWriter writer;
        for (std::uint32_t id : {0x0E000004u, 0x0E000007u, 0x0E00000Eu, 0x0E000018u}) {
            ASSERT_TRUE(writer.add("eor/portal", id, 0x0E, pattern(3000 + id % 64, id)));
        }
        ASSERT_TRUE(writer.add("vornacle/core", 0x4D4F544B, 0xFFFFFF01, pattern(5000, 9)));
        ASSERT_TRUE(writer.add("vornacle/core", 0x0E000005, 0x0E, {1, 2, 3}));
        ASSERT_TRUE(std::move(writer).write(path_));
    }

    VnaReader open() {
        auto reader = VnaReader::open(path_);
        EXPECT_TRUE(reader) << error_text(reader);
        return std::move(*reader);
    }

    // The archive with one index record changed, opened from memory.
    DatResult<VnaReader> patched(std::string_view label, std::uint32_t file_id, auto change) {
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

    const auto read = [&](std::string_view label, std::uint32_t id, auto change) {
        auto patched_reader = patched(label, id, change);
        if (!patched_reader) return patched_reader.error().to_string();
        auto data = patched_reader->get_file_in_namespace(label, id);
        return data ? fmt::format("<{} bytes>", data->size()) : data.error().to_string();
    };
    EXPECT_EQ(read("eor/portal", 0x0E000004, [&](VnaEntry& e, Bytes&) { e.offset = file_len - 1; }),
              fmt::format("Corruption detected: Entry range out of bounds for 0x0E000004: offset {} + comp_size {} > "
                          "file_len {}",
                          file_len - 1, packed.comp_size, file_len));
    EXPECT_EQ(read("eor/portal", 0x0E000004, [&](VnaEntry& e, Bytes&) { e.offset = ~std::uint64_t{0} - 2; }),
              fmt::format("Corruption detected: Entry offset overflow for 0x0E000004: offset {} + comp_size {}",
                          ~std::uint64_t{0} - 2, packed.comp_size));
    // The frame holds fewer bytes than declared.
    EXPECT_EQ(read("eor/portal", 0x0E000004, [](VnaEntry& e, Bytes&) { e.size += 1; }),
              "Corruption detected: Decompressed size mismatch for 0x0E000004: expected 3005, got 3004");
    // The frame holds more bytes than declared, or is damaged.
    EXPECT_EQ(read("eor/portal", 0x0E000004, [](VnaEntry& e, Bytes&) { e.size -= 1; }),
              "Failed to recover compressed file 0E000004");
    EXPECT_EQ(read("eor/portal", 0x0E000004, [](VnaEntry& e, Bytes& b) { b[e.offset] ^= 0xFF; }),
              "Failed to recover compressed file 0E000004");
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
    writer.set_compression(false);
    constexpr std::uint32_t kCount = 3000;
    for (std::uint32_t i = 0; i < kCount; ++i) {
        ASSERT_TRUE(writer.add("eor/portal", 10 + i * 2, 0, {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8)}));
    }
    ASSERT_TRUE(writer.add("a", 11, 0, {1}));
    ASSERT_TRUE(writer.add("z", 11, 0, {2}));
    ASSERT_TRUE(std::move(writer).write(dir.file("large.vna")));
    auto reader = VnaReader::open(dir.file("large.vna"));
    ASSERT_TRUE(reader);
    for (std::uint32_t i = 0; i < kCount; ++i) {
        ASSERT_EQ(reader->get_file_in_namespace("eor/portal", 10 + i * 2),
                  (Bytes{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8)}));
        ASSERT_EQ(reader->get_metadata_by_key({"eor/portal", 11 + i * 2}), std::nullopt) << i;
    }
    for (std::uint32_t missing : {0u, 9u, 10 + kCount * 2, 0xFFFFFFFFu}) {
        EXPECT_EQ(reader->get_file_in_namespace("eor/portal", missing), dat_fail(DatError::NotFound{missing}));
    }
    EXPECT_EQ(reader->get_file_in_namespace("a", 11), (Bytes{1}));
    EXPECT_EQ(reader->get_file_in_namespace("z", 11), (Bytes{2}));
}

TEST(DatArchive, LargeEntryDecompressesBeyondTheUpfrontLimit) {
    TempDir dir;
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

TEST_F(DatArchiveRead, ConcurrentLookupsShareOneReader) {
    const auto reader = open();
    std::vector<std::thread> threads;
    std::atomic<int> mismatches{0};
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
    write_file(dir_.file("entry.zst"),
               Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(entry.offset),
                     bytes.begin() + static_cast<std::ptrdiff_t>(entry.offset + entry.comp_size)));
    const auto command = fmt::format("zstd -d -q -f '{}' -o '{}'", dir_.file("entry.zst").string(),
                                     dir_.file("entry.out").string());
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(read_file(dir_.file("entry.out")), pattern(5000, 9));
}

}  // namespace
}  // namespace vornacle_dat
