// `VnaReader`: opens and validates an asset archive, then serves its entries on demand.
// What stays in memory after open: the namespace spans (40 bytes each), and a fence of
// every 32nd file id of each namespace (4 bytes per 32 entries, plus 4 per namespace):
// about 1.3 KB for 10,000 entries in one namespace, beside the reader's own fields.
// A lookup by key costs two positional reads: the one block of at most 32 index records
// that the fence names, then the entry's data (a compressed entry of more than 4 MiB is
// read and decoded a window at a time, never held whole beside its output). Nothing is
// shared between lookups, so one reader serves several threads at once.
//
//     auto reader = VnaReader::open("assets.vna");
//     if (!reader) return reader.error();
//     auto skills = reader->get_file_in_namespace("eor/portal", 0x0E000004);
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "vornacle_dat/archive/format.hpp"
#include "vornacle_dat/archive/random_access.hpp"
#include "vornacle_dat/archive/resource_source.hpp"

namespace vornacle_dat {

class VnaReader final : public ResourceSource {
public:
    static DatResult<VnaReader> open(const std::filesystem::path& path);
    // Validates the archive held by any source with a length and positional reads.
    static DatResult<VnaReader> from_source(std::unique_ptr<const RandomAccessSource> source);

    // The entry's data, decompressed when stored compressed.
    DatResult<std::vector<std::uint8_t>> get_file_in_namespace(std::string_view label, std::uint32_t file_id) const;
    // The entry's index record, or `NotFound(file_id)`.
    DatResult<VnaEntry> find_entry_in_namespace(std::string_view label, std::uint32_t file_id) const;
    // Bounds-checks, reads and decompresses one entry found in this archive.
    DatResult<std::vector<std::uint8_t>> read_entry_data(const VnaEntry& entry) const;

    DatResult<std::vector<std::uint8_t>> get_file_by_key(const ResourceKey& key) const override;
    std::optional<ResourceMetadata> get_metadata_by_key(const ResourceKey& key) const override;
    bool has_namespace(std::string_view label) const override;

    const VnaHeader& header() const { return header_; }
    std::uint64_t file_len() const { return file_len_; }
    std::span<const VnaNamespaceIndexEntry> spans() const { return spans_; }

private:
    VnaReader(VnaHeader header, std::uint64_t file_len, std::unique_ptr<const RandomAccessSource> source,
              std::vector<VnaNamespaceIndexEntry> spans)
        : header_(header), file_len_(file_len), source_(std::move(source)), spans_(std::move(spans)) {}

    const VnaNamespaceIndexEntry* find_span(const ResourceNamespace& ns) const;
    DatResult<void> build_fence();

    static constexpr std::uint32_t kFenceStride = 32;

    VnaHeader header_;
    std::uint64_t file_len_;
    std::unique_ptr<const RandomAccessSource> source_;
    std::vector<VnaNamespaceIndexEntry> spans_;
    // The first file id of each block of 32 entries, span after span; span i's blocks
    // are fence_[fence_starts_[i], fence_starts_[i + 1]).
    std::vector<std::uint32_t> fence_;
    std::vector<std::uint32_t> fence_starts_;
};

// Validates the namespace spans stored at `metadata_offset`.
DatResult<std::vector<VnaNamespaceIndexEntry>> read_namespace_spans(const RandomAccessSource& source,
                                                                    std::uint64_t metadata_offset,
                                                                    std::uint32_t metadata_size,
                                                                    std::uint32_t entry_count);

// The most bytes a run of zstd frames can produce, read from their frame, block and
// block-section headers alone; a frame that states its content size must fit within it,
// and that size is then its share. None when the headers do not walk cleanly to the end
// of the input: garbage fails before anything is sized from it.
std::optional<std::uint64_t> zstd_output_bound(std::span<const std::uint8_t> in);

// Decompresses one stored entry that must hold exactly `size` bytes. A frame that holds
// more than `size` bytes, or that cannot hold that many for its length, gives nothing.
std::optional<std::vector<std::uint8_t>> decompress_zstd(std::span<const std::uint8_t> stored, std::uint32_t size);

}  // namespace vornacle_dat
