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
// Declared sizes up to this are trusted for one allocation in advance; above it the
// buffer grows only as the frame really produces bytes.
constexpr std::size_t kUpfrontLimit = std::size_t{16} << 20;
// Index ranges up to this size are read whole during a lookup.
constexpr std::uint64_t kIndexWindowBytes = 32 * 1024;

struct DCtxDeleter {
    void operator()(ZSTD_DCtx* ctx) const { ZSTD_freeDCtx(ctx); }
};

// One decompression context per thread: lookups stay lock-free and allocation-free.
ZSTD_DCtx* thread_dctx() {
    thread_local std::unique_ptr<ZSTD_DCtx, DCtxDeleter> ctx{ZSTD_createDCtx()};
    return ctx.get();
}

std::optional<std::vector<std::uint8_t>> decompress_growing(ZSTD_DCtx* dctx, std::span<const std::uint8_t> stored,
                                                            std::uint32_t size) {
    ZSTD_DCtx_reset(dctx, ZSTD_reset_session_only);
    std::vector<std::uint8_t> out(kUpfrontLimit);
    std::uint8_t overflow_probe = 0;
    ZSTD_inBuffer in{stored.data(), stored.size(), 0};
    ZSTD_outBuffer o{out.data(), out.size(), 0};
    bool probing = false;  // the output holds `size` bytes; any more means the frame is too long
    std::size_t pending = 1;
    while (in.pos < in.size || pending != 0) {
        if (!probing && o.pos == o.size) {
            if (out.size() == size) {
                probing = true;
                o = ZSTD_outBuffer{&overflow_probe, 1, 0};
            } else {
                out.resize(static_cast<std::size_t>(std::min<std::uint64_t>(size, std::uint64_t{out.size()} * 2)));
                o = ZSTD_outBuffer{out.data(), out.size(), o.pos};
            }
        }
        const auto in_before = in.pos;
        const auto out_before = o.pos;
        pending = ZSTD_decompressStream(dctx, &o, &in);
        if (ZSTD_isError(pending)) return std::nullopt;
        if (probing && o.pos > 0) return std::nullopt;
        if (in.pos == in_before && o.pos == out_before) return std::nullopt;  // truncated frame
    }
    if (!probing) out.resize(o.pos);
    return out;
}

std::unexpected<DatError> io(IoError error) { return std::unexpected(DatError(std::move(error))); }

}  // namespace

std::optional<std::vector<std::uint8_t>> decompress_zstd(std::span<const std::uint8_t> stored, std::uint32_t size) {
    // The declared size is outside input: it may size a buffer only once the stored
    // bytes could possibly hold it.
    if (size > stored.size() * kMaxExpansion) return std::nullopt;
    ZSTD_DCtx* dctx = thread_dctx();
    if (dctx == nullptr) return std::nullopt;
    if (size > kUpfrontLimit) return decompress_growing(dctx, stored, size);
    std::vector<std::uint8_t> out(size);
    const auto got = ZSTD_decompressDCtx(dctx, out.data(), out.size(), stored.data(), stored.size());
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
    return VnaReader(header, *file_len, std::move(source), std::move(*spans));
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
    // Spans were validated at open to end within `entry_count`, so positions stay 32-bit.
    std::uint64_t lo = span->start_index;
    std::uint64_t hi = std::uint64_t{span->start_index} + span->entry_count - 1;
    // The probes are those of a plain binary search over 60-byte reads. Once the
    // remaining range fits a small window it is read in one go and the same probes are
    // answered from it: a lookup then costs a handful of reads instead of log2(n).
    std::vector<std::uint8_t> window;
    std::uint64_t window_first = 0;
    std::array<std::uint8_t, kVnaEntrySize> raw{};
    while (lo <= hi) {
        const std::uint64_t mid = lo + (hi - lo) / 2;
        const std::uint8_t* record = raw.data();
        if (window.empty() && (hi - lo + 1) * kVnaEntrySize <= kIndexWindowBytes) {
            window.resize(static_cast<std::size_t>((hi - lo + 1) * kVnaEntrySize));
            window_first = lo;
            if (auto read = source_->read_exact_at(window, header_.index_offset + lo * kVnaEntrySize); !read) {
                return io(std::move(read.error()));
            }
        }
        if (!window.empty()) {
            record = window.data() + (mid - window_first) * kVnaEntrySize;
        } else if (auto read = source_->read_exact_at(raw, header_.index_offset + mid * kVnaEntrySize); !read) {
            return io(std::move(read.error()));
        }
        auto entry = VnaEntry::parse(std::span<const std::uint8_t, kVnaEntrySize>(record, kVnaEntrySize));
        if (entry.file_id == file_id) return entry;
        if (entry.file_id < file_id) {
            lo = mid + 1;
        } else {
            if (mid == span->start_index) break;
            hi = mid - 1;
        }
    }
    return dat_fail(DatError::NotFound{file_id});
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
