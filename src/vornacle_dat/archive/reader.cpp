#include "vornacle_dat/archive/reader.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include <zstd.h>

namespace vornacle_dat {
namespace {

// No zstd frame yields more than this per stored byte: the smallest block (3 header
// bytes and one repeated byte) expands to at most one full block.
constexpr std::uint64_t kMaxExpansion = ZSTD_BLOCKSIZE_MAX / 4;
// Where an index record holds its file id.
constexpr std::size_t kFileIdOffset = 32;

struct DCtxDeleter {
    void operator()(ZSTD_DCtx* ctx) const { ZSTD_freeDCtx(ctx); }
};

// One decompression context per thread: lookups stay lock-free and allocation-free.
ZSTD_DCtx* thread_dctx() {
    thread_local std::unique_ptr<ZSTD_DCtx, DCtxDeleter> ctx{ZSTD_createDCtx()};
    return ctx.get();
}

std::uint64_t load_le(const std::uint8_t* at, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) value |= std::uint64_t{at[i]} << (8 * i);
    return value;
}

// The most bytes a run of zstd frames can produce, found from its frame and block
// headers alone: raw and repeated blocks state what they produce, a compressed block
// produces at most one block's worth. A frame that states its content size must fit
// within that; its content size is then the answer. No value when the headers do not
// walk cleanly to the end of the input, so garbage fails before anything is sized from it.
std::optional<std::uint64_t> output_bound(std::span<const std::uint8_t> in) {
    constexpr std::uint32_t kFrameMagic = 0xFD2FB528;
    constexpr std::uint32_t kSkippableMagic = 0x184D2A50;  // through ...5F
    std::uint64_t total = 0;
    std::size_t at = 0;
    const auto left = [&] { return in.size() - at; };
    while (at < in.size()) {
        if (left() < 4) return std::nullopt;
        const auto magic = static_cast<std::uint32_t>(load_le(&in[at], 4));
        at += 4;
        if ((magic & 0xFFFFFFF0u) == kSkippableMagic) {
            if (left() < 4) return std::nullopt;
            const std::uint64_t length = load_le(&in[at], 4);
            at += 4;
            if (length > left()) return std::nullopt;
            at += static_cast<std::size_t>(length);
            continue;
        }
        if (magic != kFrameMagic || left() < 1) return std::nullopt;
        const std::uint8_t descriptor = in[at++];
        const bool single_segment = (descriptor & 0x20) != 0;
        const bool checksum = (descriptor & 0x04) != 0;
        if ((descriptor & 0x08) != 0) return std::nullopt;  // reserved bit
        const std::size_t dict_width = std::array<std::size_t, 4>{0, 1, 2, 4}[descriptor & 3];
        const std::size_t fcs_code = descriptor >> 6;
        const std::size_t fcs_width = fcs_code == 0 ? (single_segment ? 1 : 0) : std::size_t{1} << fcs_code;
        std::uint64_t window = 0;
        if (!single_segment) {
            if (left() < 1) return std::nullopt;
            const std::uint8_t w = in[at++];
            const std::uint64_t base = std::uint64_t{1} << (10 + (w >> 3));
            window = base + (base / 8) * (w & 7);
        }
        if (left() < dict_width + fcs_width) return std::nullopt;
        at += dict_width;
        std::optional<std::uint64_t> content;
        if (fcs_width != 0) content = load_le(&in[at], fcs_width) + (fcs_width == 2 ? 256 : 0);
        at += fcs_width;
        if (single_segment) window = *content;
        const std::uint64_t block_max = std::min<std::uint64_t>(window, ZSTD_BLOCKSIZE_MAX);

        std::uint64_t produced = 0;  // at most
        for (bool last = false; !last;) {
            if (left() < 3) return std::nullopt;
            const auto block = static_cast<std::uint32_t>(load_le(&in[at], 3));
            at += 3;
            last = (block & 1) != 0;
            const std::uint32_t type = (block >> 1) & 3;
            const std::uint32_t size = block >> 3;
            if (size > block_max) return std::nullopt;
            switch (type) {
                case 0:  // raw
                    if (size > left()) return std::nullopt;
                    at += size;
                    produced += size;
                    break;
                case 1:  // one byte repeated
                    if (left() < 1) return std::nullopt;
                    at += 1;
                    produced += size;
                    break;
                case 2:  // compressed
                    if (size > left()) return std::nullopt;
                    at += size;
                    produced += block_max;
                    break;
                default:
                    return std::nullopt;
            }
        }
        if (checksum) {
            if (left() < 4) return std::nullopt;
            at += 4;
        }
        if (content) {
            if (*content > produced) return std::nullopt;  // the header claims more than its blocks can hold
            produced = *content;
        }
        total += produced;
    }
    return total;
}

std::unexpected<DatError> io(IoError error) { return std::unexpected(DatError(std::move(error))); }

}  // namespace

std::optional<std::vector<std::uint8_t>> decompress_zstd(std::span<const std::uint8_t> stored, std::uint32_t size) {
    // The declared size is outside input: it may size a buffer only once the stored
    // bytes could possibly hold it.
    if (size > stored.size() * kMaxExpansion) return std::nullopt;
    // The output is sized once, from what the frame itself can produce, and filled in
    // one pass: no growth, no second copy. A frame that produces more than `size`
    // overruns that buffer and fails.
    const auto bound = output_bound(stored);
    if (!bound) return std::nullopt;
    ZSTD_DCtx* dctx = thread_dctx();
    if (dctx == nullptr) return std::nullopt;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(std::min<std::uint64_t>(*bound, size)));
    std::uint8_t empty = 0;
    const auto got = ZSTD_decompressDCtx(dctx, out.empty() ? &empty : out.data(), out.size(), stored.data(),
                                         stored.size());
    if (ZSTD_isError(got)) return std::nullopt;
    out.resize(got);
    return out;
}

DatResult<VnaReader> VnaReader::open(const std::filesystem::path& path) {
    auto file = PositionalFile::open(path);
    if (!file) return dat_fail(DatError::PathError{path.string(), std::move(file.error())});
    return from_source(std::make_unique<PositionalFile>(std::move(*file)));
}

DatResult<VnaReader> VnaReader::from_source(std::unique_ptr<const RandomAccessSource> source) {
    std::array<std::uint8_t, kVnaHeaderSize> raw{};
    if (auto read = source->read_exact_at(raw, 0); !read) return io(std::move(read.error()));
    const auto header = VnaHeader::parse(raw);
    if (header.magic != kVnaMagic) return dat_fail(DatError::InvalidMagic{"VNA"});
    if (header.version != kVnaVersion) return dat_fail(DatError::UnsupportedVersion{header.version});
    const auto file_len = source->len();
    if (!file_len) return io(std::move(file_len.error()));

    if (header.entry_count > kVnaMaxEntries) return corruption("VNA index size overflow");
    const std::uint64_t index_size = std::uint64_t{header.entry_count} * kVnaEntrySize;
    if (header.index_offset > std::numeric_limits<std::uint64_t>::max() - index_size) {
        return corruption("VNA index range overflow");
    }
    const std::uint64_t index_end = header.index_offset + index_size;
    if (index_end > *file_len) {
        return corruption(fmt::format("VNA index extends beyond file size ({} > {})", index_end, *file_len));
    }
    if (header.index_offset < header.metadata_size) return corruption("VNA metadata offset underflow");
    const std::uint64_t metadata_offset = header.index_offset - header.metadata_size;
    if (metadata_offset < kVnaHeaderSize) {
        return corruption(fmt::format("VNA metadata offset {} is within header area", metadata_offset));
    }
    if (header.entry_count != 0 && header.metadata_size == 0) {
        return corruption("VNA v2 archives with entries must include namespace metadata");
    }
    auto spans = read_namespace_spans(*source, metadata_offset, header.metadata_size, header.entry_count);
    if (!spans) return std::unexpected(std::move(spans.error()));
    VnaReader reader(header, *file_len, std::move(source), std::move(*spans));
    if (auto fence = reader.build_fence(); !fence) return std::unexpected(std::move(fence.error()));
    return reader;
}

DatResult<void> VnaReader::build_fence() {
    // Every span's first id of each block of 32, read from the index front to back in
    // large pieces; the pieces are dropped once the fence is built.
    std::size_t blocks = 0;
    for (const auto& span : spans_) blocks += (std::size_t{span.entry_count} + kFenceStride - 1) / kFenceStride;
    fence_.reserve(blocks);
    fence_starts_.reserve(spans_.size() + 1);
    constexpr std::uint32_t kPieceEntries = 1024;
    std::vector<std::uint8_t> piece;
    std::uint64_t piece_first = 0;
    std::uint64_t piece_end = 0;  // entries [piece_first, piece_end) are in `piece`
    for (const auto& span : spans_) {
        fence_starts_.push_back(static_cast<std::uint32_t>(fence_.size()));
        for (std::uint64_t i = span.start_index; i < std::uint64_t{span.start_index} + span.entry_count;
             i += kFenceStride) {
            if (i >= piece_end) {
                piece_first = i;
                piece_end = std::min<std::uint64_t>(header_.entry_count, i + kPieceEntries);
                piece.resize(static_cast<std::size_t>((piece_end - piece_first) * kVnaEntrySize));
                if (auto read = source_->read_exact_at(piece, header_.index_offset + piece_first * kVnaEntrySize); !read) {
                    return io(std::move(read.error()));
                }
            }
            std::uint32_t id;
            std::memcpy(&id, piece.data() + (i - piece_first) * kVnaEntrySize + kFileIdOffset, 4);
            fence_.push_back(id);
        }
    }
    fence_starts_.push_back(static_cast<std::uint32_t>(fence_.size()));
    return {};
}

DatResult<std::vector<VnaNamespaceIndexEntry>> read_namespace_spans(const RandomAccessSource& source,
                                                                    std::uint64_t metadata_offset,
                                                                    std::uint32_t metadata_size,
                                                                    std::uint32_t entry_count) {
    std::vector<VnaNamespaceIndexEntry> spans;
    if (metadata_size == 0) return spans;
    // Open has already checked that these bytes lie inside the file.
    std::vector<std::uint8_t> raw(metadata_size);
    if (auto read = source.read_exact_at(raw, metadata_offset); !read) return io(std::move(read.error()));
    if (raw.size() < 4) {
        return dat_fail(vornacle_common::BinReadError{std::string(vornacle_common::kEndOfData), 0, {}});
    }
    std::uint32_t count;
    std::memcpy(&count, raw.data(), 4);
    const std::uint64_t required = 4 + std::uint64_t{count} * kVnaSpanSize;
    if (required != metadata_size) {
        return corruption(fmt::format("VNA metadata size mismatch: header says {}, metadata contents require {}",
                                      metadata_size, required));
    }
    spans.reserve(count);
    std::uint32_t expected_start = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto record = std::span(raw).subspan(4 + std::size_t{i} * kVnaSpanSize).first<kVnaSpanSize>();
        const auto span = VnaNamespaceIndexEntry::parse(record);
        if (auto ns = ResourceNamespace::from_bytes(span.namespace_bytes); !ns) {
            return std::unexpected(std::move(ns.error()));
        }
        if (!spans.empty() && spans.back().namespace_bytes >= span.namespace_bytes) {
            return corruption("VNA namespace metadata is not strictly sorted");
        }
        if (span.start_index != expected_start) {
            return corruption(fmt::format("VNA namespace metadata is not contiguous: expected start {}, found {}",
                                          expected_start, span.start_index));
        }
        if (span.entry_count > std::numeric_limits<std::uint32_t>::max() - span.start_index) {
            return corruption("VNA namespace span overflow");
        }
        const std::uint32_t end = span.start_index + span.entry_count;
        if (end > entry_count) {
            return corruption(fmt::format("VNA namespace span exceeds total entry count ({} > {})", end, entry_count));
        }
        spans.push_back(span);
        expected_start = end;
    }
    if (expected_start != entry_count) {
        return corruption(fmt::format("VNA namespace metadata covered {} entries but header declares {}",
                                      expected_start, entry_count));
    }
    return spans;
}

const VnaNamespaceIndexEntry* VnaReader::find_span(const ResourceNamespace& ns) const {
    if (spans_.empty()) return nullptr;
    std::size_t base = 0;
    std::size_t size = spans_.size();
    while (size > 1) {
        const std::size_t half = size / 2;
        const std::size_t probe = base + half;
        if (!(spans_[probe].namespace_bytes > ns.bytes())) base = probe;
        size -= half;
    }
    return spans_[base].namespace_bytes == ns.bytes() ? &spans_[base] : nullptr;
}

DatResult<VnaEntry> VnaReader::find_entry_in_namespace(std::string_view label, std::uint32_t file_id) const {
    auto ns = ResourceNamespace::create(label);
    if (!ns) return std::unexpected(std::move(ns.error()));
    const auto* span = find_span(*ns);
    if (span == nullptr || span->entry_count == 0) return dat_fail(DatError::NotFound{file_id});
    // The fence names the one block of the span that can hold the id; that block is
    // the only part of the index read.
    const auto span_at = static_cast<std::size_t>(span - spans_.data());
    const auto fence = std::span(fence_).subspan(fence_starts_[span_at], fence_starts_[span_at + 1] - fence_starts_[span_at]);
    const auto after = std::upper_bound(fence.begin(), fence.end(), file_id);
    if (after == fence.begin()) return dat_fail(DatError::NotFound{file_id});
    const auto block = static_cast<std::uint32_t>(after - fence.begin() - 1);
    const std::uint32_t first = block * kFenceStride;
    const std::uint32_t count = std::min(kFenceStride, span->entry_count - first);
    std::array<std::uint8_t, kFenceStride * kVnaEntrySize> raw;
    const auto records = std::span(raw).first(std::size_t{count} * kVnaEntrySize);
    const std::uint64_t index = std::uint64_t{span->start_index} + first;
    if (auto read = source_->read_exact_at(records, header_.index_offset + index * kVnaEntrySize); !read) {
        return io(std::move(read.error()));
    }
    const auto id_at = [&](std::uint32_t i) {
        std::uint32_t id;
        std::memcpy(&id, records.data() + std::size_t{i} * kVnaEntrySize + kFileIdOffset, 4);
        return id;
    };
    std::uint32_t lo = 0;
    std::uint32_t hi = count;
    while (lo < hi) {
        const std::uint32_t mid = lo + (hi - lo) / 2;
        if (id_at(mid) < file_id) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    if (lo == count || id_at(lo) != file_id) return dat_fail(DatError::NotFound{file_id});
    return VnaEntry::parse(records.subspan(std::size_t{lo} * kVnaEntrySize).first<kVnaEntrySize>());
}

DatResult<std::vector<std::uint8_t>> VnaReader::read_entry_data(const VnaEntry& entry) const {
    if (entry.offset > std::numeric_limits<std::uint64_t>::max() - entry.comp_size) {
        return corruption(fmt::format("Entry offset overflow for 0x{:08X}: offset {} + comp_size {}", entry.file_id,
                                      entry.offset, entry.comp_size));
    }
    if (entry.offset + entry.comp_size > file_len_) {
        return corruption(fmt::format("Entry range out of bounds for 0x{:08X}: offset {} + comp_size {} > file_len {}",
                                      entry.file_id, entry.offset, entry.comp_size, file_len_));
    }
    std::vector<std::uint8_t> stored(entry.comp_size);
    if (auto read = source_->read_exact_at(stored, entry.offset); !read) return io(std::move(read.error()));
    if (!entry.compressed()) return stored;
    auto data = decompress_zstd(stored, entry.size);
    if (!data) return dat_fail(DatError::DecompressionFailed{entry.file_id});
    if (data->size() != entry.size) {
        return corruption(fmt::format("Decompressed size mismatch for 0x{:08X}: expected {}, got {}", entry.file_id,
                                      entry.size, data->size()));
    }
    return std::move(*data);
}

DatResult<std::vector<std::uint8_t>> VnaReader::get_file_in_namespace(std::string_view label,
                                                                     std::uint32_t file_id) const {
    auto entry = find_entry_in_namespace(label, file_id);
    if (!entry) return std::unexpected(std::move(entry.error()));
    return read_entry_data(*entry);
}

DatResult<std::vector<std::uint8_t>> VnaReader::get_file_by_key(const ResourceKey& key) const {
    return get_file_in_namespace(key.namespace_label, key.file_id);
}

std::optional<ResourceMetadata> VnaReader::get_metadata_by_key(const ResourceKey& key) const {
    auto entry = find_entry_in_namespace(key.namespace_label, key.file_id);
    if (!entry) return std::nullopt;
    return ResourceMetadata{entry->file_id, entry->size, entry->pruned()};
}

bool VnaReader::has_namespace(std::string_view label) const {
    auto ns = ResourceNamespace::create(label);
    return ns && find_span(*ns) != nullptr;
}

}  // namespace vornacle_dat
