/*
 * Exercises both archive writers by writing into a temporary directory and inspecting each file
 * two ways. One way parses raw bytes or index records straight from the file; the other goes
 * through the archive reader. The cases cover byte-for-byte determinism across insertion orders
 * and between the two writers, index order, offsets and compression flags. They also cover refusal
 * of duplicates, bad labels and oversized data, and the unfinished file an abandoned stream
 * leaves.
 */
#include "vornacle_dat/archive/writer.hpp"

#include <algorithm>
#include <cstring>
#include <random>

#include <sys/mman.h>

#include <gtest/gtest.h>

#include "vornacle_dat/archive/reader.hpp"
#include "vornacle_dat/archive/testing/temp_dir.hpp"

namespace vornacle_dat {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::read_file;
using testing::TempDir;

struct Item {
    std::string label;
    std::uint32_t file_id;
    std::uint32_t type_id;
    Bytes data;
    bool pruned = false;
};

// Covers three namespaces, file ids on either side of 0x80000000, a pruned entry, an empty
// payload, and both compressible and tiny data.
const std::vector<Item> kItems = {
    {"vornacle/core", 0x4D4F544B, 0xFFFFFF01, Bytes(4096, 'k')},
    {"eor/portal", 0x80000000, 0x0E, {1, 2, 3, 4}},
    {"eor/portal", 0x7FFFFFFF, 0x0E, Bytes(3000, 'x')},
    {"eor/portal", 0x0E000004, 0x0E, {9, 8, 7, 6, 5}, true},
    {"eor", 1, 0, {}},
};

std::vector<VnaEntry> index_of(const std::filesystem::path& path) {
    const auto bytes = read_file(path);
    // Reads the header, then entry_count fixed-size records starting at index_offset, with no
    // bounds checking of its own.
    const auto header = VnaHeader::parse(std::span<const std::uint8_t, kVnaHeaderSize>(bytes.data(), kVnaHeaderSize));
    std::vector<VnaEntry> entries;
    for (std::size_t i = 0; i < header.entry_count; ++i) {
        entries.push_back(VnaEntry::parse(std::span<const std::uint8_t, kVnaEntrySize>(
            bytes.data() + header.index_offset + i * kVnaEntrySize, kVnaEntrySize)));
    }
    return entries;
}

TEST(DatArchiveWriter, EmptyArchiveIs28Bytes) {
    TempDir dir;
    ASSERT_TRUE(VnaWriter{}.write(dir.file("empty.vna")));
    // The file is 24 header bytes plus a 4-byte zero span count; with no entries there is no data
    // and no index.
    const Bytes expected = {'V', 'N', 'A', 0, 2, 0, 0, 0, 0, 0, 0, 0, 28, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(read_file(dir.file("empty.vna")), expected);
}

TEST(DatArchiveWriter, SameBytesWhateverTheInsertionOrder) {
    TempDir dir;
    std::vector<Item> items = kItems;
    // A fixed seed makes the six shuffles the same on every run.
    std::mt19937 rng(7);
    Bytes first;
    for (int round = 0; round < 6; ++round) {
        std::shuffle(items.begin(), items.end(), rng);
        VnaWriter writer;
        for (const auto& i : items) ASSERT_TRUE(writer.insert(i.label, i.file_id, i.type_id, i.data, i.pruned));
        const auto path = dir.file(fmt::format("{}.vna", round));
        ASSERT_TRUE(std::move(writer).write(path));
        if (round == 0) first = read_file(path);
        EXPECT_EQ(read_file(path), first) << "round " << round;
    }

    // A stream writer fed in key order writes the same bytes.
    auto sorted = kItems;
    // A stream writer stores data in arrival order, so only input in key order can match the
    // buffered writer's layout.
    std::sort(sorted.begin(), sorted.end(), [](const Item& a, const Item& b) {
        return std::pair(*ResourceNamespace::create(a.label), a.file_id) <
               std::pair(*ResourceNamespace::create(b.label), b.file_id);
    });
    auto stream = VnaStreamWriter::create(dir.file("stream.vna"));
    ASSERT_TRUE(stream);
    for (const auto& i : sorted) {
        ASSERT_TRUE(i.pruned ? stream->add_pruned(i.label, i.file_id, i.type_id, i.data)
                             : stream->add(i.label, i.file_id, i.type_id, i.data));
    }
    ASSERT_TRUE(std::move(*stream).finish());
    EXPECT_EQ(read_file(dir.file("stream.vna")), first);
}

TEST(DatArchiveWriter, IndexSpansAndStorage) {
    TempDir dir;
    VnaWriter writer;
    for (const auto& i : kItems) ASSERT_TRUE(writer.insert(i.label, i.file_id, i.type_id, i.data, i.pruned));
    ASSERT_TRUE(std::move(writer).write(dir.file("a.vna")));

    const auto entries = index_of(dir.file("a.vna"));
    std::vector<std::pair<std::string, std::uint32_t>> keys;
    for (const auto& e : entries) {
        keys.emplace_back(std::string(ResourceNamespace::from_bytes(e.namespace_bytes)->as_str()), e.file_id);
    }
    const std::vector<std::pair<std::string, std::uint32_t>> expected_keys = {
        {"eor", 1}, {"eor/portal", 0x0E000004}, {"eor/portal", 0x7FFFFFFF}, {"eor/portal", 0x80000000},
        {"vornacle/core", 0x4D4F544B}};
    // Namespaces are ordered by their bytes, so eor precedes eor/portal; within a namespace, file
    // ids ascend as unsigned numbers, putting 0x7FFFFFFF before 0x80000000.
    EXPECT_EQ(keys, expected_keys);

    // Data lies in key order from offset 24; small entries stay raw, repetitive ones shrink.
    std::uint64_t offset = kVnaHeaderSize;
    // Each entry starts where the previous entry's stored bytes end, beginning right after the
    // 24-byte header.
    for (const auto& e : entries) {
        EXPECT_EQ(e.offset, offset);
        offset += e.comp_size;
        // write_entry never names storage_id or reserved, and both must come out zero.
        EXPECT_EQ(e.storage_id, 0);
        EXPECT_EQ(e.reserved, (std::array<std::uint8_t, 2>{}));
    }
    EXPECT_EQ(entries[3].flags, 0);  // 4 bytes would grow under compression
    EXPECT_EQ(entries[3].size, 4u);
    EXPECT_EQ(entries[3].comp_size, 4u);
    // The 5-byte pruned entry carries no compressed flag because compression did not make it
    // smaller.
    EXPECT_EQ(entries[1].flags, kVnaFlagPruned);
    EXPECT_EQ(entries[2].flags, kVnaFlagCompressed);
    EXPECT_EQ(entries[2].size, 3000u);
    EXPECT_LT(entries[2].comp_size, 100u);
    EXPECT_EQ(entries[4].type_id, 0xFFFFFF01u);

    auto reader = VnaReader::open(dir.file("a.vna"));
    ASSERT_TRUE(reader);
    ASSERT_EQ(reader->spans().size(), 3u);
    EXPECT_EQ(ResourceNamespace::from_bytes(reader->spans()[1].namespace_bytes)->as_str(), "eor/portal");
    EXPECT_EQ(reader->spans()[1].start_index, 1u);
    EXPECT_EQ(reader->spans()[1].entry_count, 3u);
    // Metadata is a 4-byte span count plus 40 bytes per span: 124 bytes for these three
    // namespaces.
    EXPECT_EQ(reader->header().metadata_size, 4u + 3 * 40);
    for (const auto& i : kItems) EXPECT_EQ(reader->get_file_in_namespace(i.label, i.file_id), i.data) << i.file_id;
    // Metadata reports the uncompressed size, 5, together with the pruned flag.
    EXPECT_EQ(reader->get_metadata_by_key({"eor/portal", 0x0E000004}), (ResourceMetadata{0x0E000004, 5, true}));
}

TEST(DatArchiveWriter, CompressionOffStoresEverythingRaw) {
    TempDir dir;
    VnaWriter writer;
    writer.set_compression(false);
    for (const auto& i : kItems) ASSERT_TRUE(writer.insert(i.label, i.file_id, i.type_id, i.data, i.pruned));
    ASSERT_TRUE(std::move(writer).write(dir.file("raw.vna")));
    for (const auto& e : index_of(dir.file("raw.vna"))) {
        EXPECT_FALSE(e.compressed());
        EXPECT_EQ(e.size, e.comp_size);
    }
}

TEST(DatArchiveWriter, DuplicatesAndInvalidLabelsAreRefused) {
    TempDir dir;
    // 33 characters is longer than a namespace label may be.
    const std::string long_label(33, 'n');
    const DatResult<void> duplicate = dat_fail(DatError::DuplicateNamespacedId{"eor/portal", 0x0E000007});

    VnaWriter writer;
    ASSERT_TRUE(writer.add("eor/portal", 0x0E000007, 0x0E, {1}));
    // A duplicate key is refused whatever its pruned flag, and the first value stays.
    EXPECT_EQ(writer.add("eor/portal", 0x0E000007, 0x0E, {2}), duplicate);
    EXPECT_EQ(writer.insert("eor/portal", 0x0E000007, 0x0E, {3}, true), duplicate);
    EXPECT_TRUE(writer.add(long_label, 1, 0, {1}).error().is<DatError::InvalidNamespace>());
    ASSERT_TRUE(std::move(writer).write(dir.file("w.vna")));
    // Only the first insert of the key reached the file.
    EXPECT_EQ(VnaReader::open(dir.file("w.vna"))->get_file_in_namespace("eor/portal", 0x0E000007), (Bytes{1}));

    auto stream = VnaStreamWriter::create(dir.file("s.vna"));
    ASSERT_TRUE(stream);
    const Bytes first{1}, second{2};
    ASSERT_TRUE(stream->add_pruned("eor/portal", 0x0E000007, 0x0E, first));
    EXPECT_EQ(stream->add("eor/portal", 0x0E000007, 0x0E, second), duplicate);
    // Refused adds write nothing, so the file holds only the first entry.
    EXPECT_TRUE(stream->add(long_label, 1, 0, second).error().is<DatError::InvalidNamespace>());
    ASSERT_TRUE(std::move(*stream).finish());
    auto reader = VnaReader::open(dir.file("s.vna"));
    EXPECT_EQ(reader->header().entry_count, 1u);
    EXPECT_EQ(reader->get_file_in_namespace("eor/portal", 0x0E000007), first);
    // The total is a 24-byte header, 1 data byte, 44 bytes of metadata (count plus one 40-byte
    // span) and one 60-byte index record.
    EXPECT_EQ(reader->file_len(), 24u + 1 + 44 + 60);
}

TEST(DatArchiveWriter, RefusesEntriesLargerThanTheFormatHolds) {
    TempDir dir;
    // Address space only: the pages are never touched, as the size check comes first.
    const std::size_t too_big = std::size_t{1} << 32;
    // 2^32 bytes is one more than a uint32_t size field can hold; MAP_NORESERVE avoids committing
    // memory for the mapping.
    void* pages = ::mmap(nullptr, too_big, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    auto stream = VnaStreamWriter::create(dir.file("big.vna"));
    ASSERT_TRUE(stream);
    const auto refused = stream->add("eor/portal", 1, 0, std::span(static_cast<const std::uint8_t*>(pages), too_big));
    ::munmap(pages, too_big);
    EXPECT_EQ(refused, dat_fail(DatError::Other{"entry eor/portal:0x00000001 is 4294967296 bytes, more than an "
                                                 "archive entry can hold"}));
    // Nothing was recorded: the same key can still be added.
    ASSERT_TRUE(stream->add("eor/portal", 1, 0, Bytes{1}));
    ASSERT_TRUE(std::move(*stream).finish());
}

TEST(DatArchiveWriter, AbandonedStreamLeavesAnUnfinishedFile) {
    TempDir dir;
    {
        auto stream = VnaStreamWriter::create(dir.file("u.vna"));
        ASSERT_TRUE(stream);
        // The stream goes out of scope without finish, so only the placeholder header and the data
        // reach the file.
        ASSERT_TRUE(stream->add("eor/portal", 1, 0, Bytes(100, 1)));
    }
    // The placeholder's zero offsets make the reader refuse the file.
    EXPECT_EQ(VnaReader::open(dir.file("u.vna")).error().to_string(),
              "Corruption detected: VNA metadata offset 0 is within header area");
    // open fails in a missing directory, and create reports that as an I/O error.
    EXPECT_TRUE(VnaStreamWriter::create(dir.file("no/such/dir.vna")).error().is<DatError::Io>());
}

}  // namespace
}  // namespace vornacle_dat
