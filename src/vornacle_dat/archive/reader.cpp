#include "vornacle_dat/archive/reader.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <utility>

#include <zstd.h>

namespace vornacle_dat {
namespace {

// No zstd frame yields more than this per stored byte: the smallest block (3 header
// bytes and one repeated byte) expands to at most one full block.
constexpr std::uint64_t kMaxExpansion = ZSTD_BLOCKSIZE_MAX / 4;
// Where an index record holds its file id.
constexpr std::size_t kFileIdOffset = 32;
// An entry whose stored bytes and output both fit this is read whole and decoded in one
// call into a buffer of its full size. A larger one is read a window at a time, and its
// buffer's pages fill only as the frames really produce bytes: headers can promise a
// full block for a handful of stored bytes, and a frame that goes bad midway then costs
// what it produced, not what it promised. The decoder's own window (2 MiB for our
// writer's large frames) is the price of that.
constexpr std::size_t kOneCallLimit = std::size_t{4} << 20;
constexpr std::size_t kOutputStep = std::size_t{256} << 10;
constexpr std::size_t kStoredWindow = std::size_t{256} << 10;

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

// The stored bytes of one entry, in memory already or read from the archive one window
// at a time as the header walk and the decoder move through them.
class StoredBytes {
public:
    explicit StoredBytes(std::span<const std::uint8_t> bytes) : size_(bytes.size()), window_(bytes) {}
    StoredBytes(const RandomAccessSource& source, std::uint64_t offset, std::uint64_t size)
        : source_(&source), offset_(offset), size_(size),
          buffer_(static_cast<std::size_t>(size <= kOneCallLimit ? size : kStoredWindow)) {}

    std::uint64_t size() const { return size_; }
    // All of it, when it is in memory or fits one window.
    std::optional<std::span<const std::uint8_t>> whole() {
        if (source_ != nullptr && (size_ > buffer_.size() || !load(0))) return std::nullopt;
        return window_;
    }
    // `width` (at most 8) bytes at `at` as a little-endian number; none past the end.
    std::optional<std::uint64_t> le(std::uint64_t at, std::size_t width) {
        if (at > size_ || width > size_ - at) return std::nullopt;
        if (width == 0) return 0;
        if (at < start_ || at + width > start_ + window_.size()) {
            if (!load(at) || width > window_.size()) return std::nullopt;
        }
        return load_le(window_.data() + (at - start_), width);
    }
    // The bytes from `at` on that are at hand: at least one, up to a window.
    std::optional<std::span<const std::uint8_t>> from(std::uint64_t at) {
        if (at >= size_) return std::nullopt;
        if (at < start_ || at >= start_ + window_.size()) {
            if (!load(at)) return std::nullopt;
        }
        return window_.subspan(static_cast<std::size_t>(at - start_));
    }
    // The failed read that cut the bytes short, if one did.
    std::optional<IoError> take_error() { return std::exchange(error_, std::nullopt); }

private:
    bool load(std::uint64_t at) {
        if (source_ == nullptr) return false;  // in memory, the window is all there is
        if (at == start_ && !window_.empty()) return true;
        const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(buffer_.size(), size_ - at));
        const auto into = std::span(buffer_).first(length);
        if (auto read = source_->read_exact_at(into, offset_ + at); !read) {
            error_ = std::move(read.error());
            window_ = {};
            return false;
        }
        start_ = at;
        window_ = into;
        return true;
    }

    const RandomAccessSource* source_ = nullptr;
    std::uint64_t offset_ = 0;
    std::uint64_t size_;
    std::vector<std::uint8_t> buffer_;
    std::uint64_t start_ = 0;
    std::span<const std::uint8_t> window_;
    std::optional<IoError> error_;
};

// The most one compressed block (`size` bytes from `at`) can produce, read from the
// headers of its two sections. Its literals are stated: stored as is (and then present),
// one byte repeated, or Huffman-coded at one bit or more each. Without sequences the
// block is its literals; a single sequence can copy a whole block's worth. None when
// the headers do not fit the block, which the decoder rejects too.
std::optional<std::uint64_t> compressed_block_bound(StoredBytes& in, std::uint64_t at, std::uint64_t size,
                                                    std::uint64_t block_max) {
    const auto first = size == 0 ? std::nullopt : in.le(at, 1);
    if (!first) return std::nullopt;
    const unsigned type = *first & 3u;
    const unsigned format = (*first >> 2) & 3u;
    std::uint64_t literals = 0;
    std::uint64_t section = 0;  // the literals section's length
    if (type < 2) {             // stored or repeated
        const std::size_t header = format == 1 ? 2 : format == 3 ? 3 : 1;
        const auto bits = header > size ? std::nullopt : in.le(at, header);
        if (!bits) return std::nullopt;
        literals = header == 1 ? *bits >> 3 : *bits >> 4;
        section = header + (type == 0 ? literals : 1);
    } else {  // Huffman-coded
        const std::size_t header = format <= 1 ? 3 : format == 2 ? 4 : 5;
        const unsigned width = format <= 1 ? 10 : format == 2 ? 14 : 18;
        const auto bits = header > size ? std::nullopt : in.le(at, header);
        if (!bits) return std::nullopt;
        const std::uint64_t sizes = *bits >> 4;
        const std::uint64_t mask = (std::uint64_t{1} << width) - 1;
        const std::uint64_t compressed = (sizes >> width) & mask;
        literals = std::min(sizes & mask, compressed * 8);
        section = header + compressed;
    }
    if (section >= size) return std::nullopt;  // no room for the sequences header
    const auto sequences = in.le(at + section, 1);
    if (!sequences) return std::nullopt;
    return *sequences == 0 ? std::min(literals, block_max) : block_max;
}

std::optional<std::uint64_t> frames_output_bound(StoredBytes& in) {
    constexpr std::uint32_t kFrameMagic = 0xFD2FB528;
    constexpr std::uint32_t kSkippableMagic = 0x184D2A50;  // through ...5F
    std::uint64_t total = 0;
    std::uint64_t at = 0;
    const auto left = [&] { return in.size() - at; };
    // Reads `width` bytes and moves past them.
    const auto take = [&](std::size_t width) {
        auto value = in.le(at, width);
        if (value) at += width;
        return value;
    };
    while (at < in.size()) {
        const auto magic = take(4);
        if (!magic) return std::nullopt;
        if ((*magic & 0xFFFFFFF0u) == kSkippableMagic) {
            const auto length = take(4);
            if (!length || *length > left()) return std::nullopt;
            at += *length;
            continue;
        }
        const auto descriptor_byte = take(1);
        if (*magic != kFrameMagic || !descriptor_byte) return std::nullopt;
        const auto descriptor = static_cast<std::uint8_t>(*descriptor_byte);
        const bool single_segment = (descriptor & 0x20) != 0;
        const bool checksum = (descriptor & 0x04) != 0;
        if ((descriptor & 0x08) != 0) return std::nullopt;  // reserved bit
        const std::size_t dict_width = std::array<std::size_t, 4>{0, 1, 2, 4}[descriptor & 3];
        const std::size_t fcs_code = descriptor >> 6;
        const std::size_t fcs_width = fcs_code == 0 ? (single_segment ? 1 : 0) : std::size_t{1} << fcs_code;
        std::uint64_t window = 0;
        if (!single_segment) {
            const auto w = take(1);
            if (!w) return std::nullopt;
            const std::uint64_t base = std::uint64_t{1} << (10 + (*w >> 3));
            window = base + (base / 8) * (*w & 7);
        }
        if (!take(dict_width)) return std::nullopt;
        std::optional<std::uint64_t> content;
        if (fcs_width != 0) {
            content = take(fcs_width);
            if (!content) return std::nullopt;
            if (fcs_width == 2) *content += 256;
        }
        if (single_segment) window = *content;
        const std::uint64_t block_max = std::min<std::uint64_t>(window, ZSTD_BLOCKSIZE_MAX);

        std::uint64_t produced = 0;  // at most
        for (bool last = false; !last;) {
            const auto block = take(3);
            if (!block) return std::nullopt;
            last = (*block & 1) != 0;
            const std::uint64_t type = (*block >> 1) & 3;
            const std::uint64_t size = *block >> 3;
            if (size > block_max) return std::nullopt;
            switch (type) {
                case 0:  // raw
                    if (size > left()) return std::nullopt;
                    produced += size;
                    at += size;
                    break;
                case 1:  // one byte repeated
                    if (left() < 1) return std::nullopt;
                    produced += size;
                    at += 1;
                    break;
                case 2: {  // compressed
                    if (size > left()) return std::nullopt;
                    const auto most = compressed_block_bound(in, at, size, block_max);
                    if (!most) return std::nullopt;
                    produced += *most;
                    at += size;
                    break;
                }
                default:
                    return std::nullopt;
            }
        }
        if (checksum && !take(4)) return std::nullopt;
        if (content) {
            if (*content > produced) return std::nullopt;  // the header claims more than its blocks can hold
            produced = *content;
        }
        total += produced;
    }
    return total;
}

std::optional<std::vector<std::uint8_t>> decompress_as_produced(StoredBytes& stored, std::size_t capacity) {
    // A context of its own, so its window goes when the entry is out. It accepts any
    // window the format allows, as a one-call decode does.
    std::unique_ptr<ZSTD_DCtx, DCtxDeleter> dctx{ZSTD_createDCtx()};
    if (!dctx) return std::nullopt;
    const ZSTD_bounds windows = ZSTD_dParam_getBounds(ZSTD_d_windowLogMax);
    if (ZSTD_isError(windows.error) ||
        ZSTD_isError(ZSTD_DCtx_setParameter(dctx.get(), ZSTD_d_windowLogMax, windows.upperBound))) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> out;
    out.reserve(capacity);  // address space: a page counts once something is written to it
    ZSTD_inBuffer in{nullptr, 0, 0};
    std::uint64_t fed = 0;  // stored bytes handed to the decoder so far
    std::size_t filled = 0;
    for (;;) {
        if (in.pos == in.size && fed < stored.size()) {
            const auto chunk = stored.from(fed);
            if (!chunk) return std::nullopt;
            in = {chunk->data(), chunk->size(), 0};
            fed += chunk->size();
        }
        if (filled == out.size() && out.size() < capacity) out.resize(std::min(capacity, out.size() + kOutputStep));
        ZSTD_outBuffer sink{out.data(), out.size(), filled};
        const std::size_t consumed = in.pos;
        const std::size_t left = ZSTD_decompressStream(dctx.get(), &sink, &in);
        if (ZSTD_isError(left)) return std::nullopt;
        const bool moved = sink.pos != filled || in.pos != consumed;
        filled = sink.pos;
        if (left == 0 && in.pos == in.size && fed == stored.size()) break;  // every frame decoded and handed out
        // Stuck: the input ends inside a frame, or the frames hold more than `capacity`.
        if (!moved) return std::nullopt;
    }
    out.resize(filled);
    return out;
}

std::optional<std::vector<std::uint8_t>> decompress_stored(StoredBytes& stored, std::uint32_t size) {
    // The declared size is outside input: it may size a buffer only once the stored
    // bytes could possibly hold it.
    if (size > stored.size() * kMaxExpansion) return std::nullopt;
    // No buffer is sized beyond what the frames' own headers say they can produce; a
    // frame that produces more than `size` overruns the buffer and fails.
    const auto bound = frames_output_bound(stored);
    if (!bound) return std::nullopt;
    const auto capacity = static_cast<std::size_t>(std::min<std::uint64_t>(*bound, size));
    const auto whole = capacity <= kOneCallLimit && stored.size() <= kOneCallLimit ? stored.whole() : std::nullopt;
    if (!whole) return decompress_as_produced(stored, capacity);
    // Small enough to fill in one call: sized once, no growth, no second copy.
    ZSTD_DCtx* dctx = thread_dctx();
    if (dctx == nullptr) return std::nullopt;
    std::vector<std::uint8_t> out(capacity);
    std::uint8_t empty = 0;
    const auto got =
        ZSTD_decompressDCtx(dctx, out.empty() ? &empty : out.data(), out.size(), whole->data(), whole->size());
    if (ZSTD_isError(got)) return std::nullopt;
    out.resize(got);
    return out;
}

}  // namespace

std::optional<std::uint64_t> zstd_output_bound(std::span<const std::uint8_t> in) {
    StoredBytes stored(in);
    return frames_output_bound(stored);
}

std::optional<std::vector<std::uint8_t>> decompress_zstd(std::span<const std::uint8_t> stored, std::uint32_t size) {
    StoredBytes bytes(stored);
    return decompress_stored(bytes, size);
}

DatResult<VnaReader> VnaReader::open(const std::filesystem::path& path) {
    auto file = PositionalFile::open(path);
    if (!file) return dat_fail(DatError::PathError{path.string(), std::move(file.error())});
    return from_source(std::make_unique<PositionalFile>(std::move(*file)));
}

DatResult<VnaReader> VnaReader::from_source(std::unique_ptr<const RandomAccessSource> source) {
    std::array<std::uint8_t, kVnaHeaderSize> raw{};
    if (auto read = source->read_exact_at(raw, 0); !read) return io_failure(std::move(read.error()));
    const auto header = VnaHeader::parse(raw);
    if (header.magic != kVnaMagic) return dat_fail(DatError::InvalidMagic{"VNA"});
    if (header.version != kVnaVersion) return dat_fail(DatError::UnsupportedVersion{header.version});
    const auto file_len = source->len();
    if (!file_len) return io_failure(std::move(file_len.error()));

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
                    return io_failure(std::move(read.error()));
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
    if (auto read = source.read_exact_at(raw, metadata_offset); !read) return io_failure(std::move(read.error()));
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
        return io_failure(std::move(read.error()));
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
    if (!entry.compressed()) {
        std::vector<std::uint8_t> stored(entry.comp_size);
        if (auto read = source_->read_exact_at(stored, entry.offset); !read) return io_failure(std::move(read.error()));
        return stored;
    }
    StoredBytes stored(*source_, entry.offset, entry.comp_size);
    auto data = decompress_stored(stored, entry.size);
    if (auto error = stored.take_error()) return io_failure(std::move(*error));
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
