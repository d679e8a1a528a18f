/*
 * Writes archive files in one pass. First comes a placeholder header, then each entry's bytes as
 * they are added (zstd-compressed only when that shrinks them). At finish it writes the sorted
 * span table and index, then writes the real header back over offset 0. `write_fd` retries partial
 * and interrupted writes, and `BufferedRecords` batches the small span and index records.
 * `VnaStreamWriter` tracks the file position itself and takes each entry's offset from it;
 * `VnaWriter` keeps entries in a key-ordered map and replays them through a stream writer.
 */
#include "vornacle_dat/archive/writer.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <tuple>
#include <limits>

#include <fcntl.h>
#include <unistd.h>
#include <zstd.h>

#include "vornacle_common/log.hpp"

namespace vornacle_dat {
namespace {

constexpr int kCompressionLevel = 3;
constexpr std::size_t kWriteBufferSize = 8192;

const vornacle_common::Logger& archive_log() {
    static const vornacle_common::Logger log{"vornacle_dat::archive"};
    return log;
}

// The record writer's failures are reported as the binary record error they stand for.
std::unexpected<DatError> record_error(const DatError& error, std::uint64_t position) {
    // An I/O failure contributes only its own message; any other error contributes its full text.
    const auto* inner = error.get_if<DatError::Io>();
    return dat_fail(vornacle_common::BinReadError{inner ? inner->error.to_string() : error.to_string(), position, {}});
}

std::expected<void, IoError> write_fd(int fd, std::span<const std::uint8_t> bytes) {
    // Loops because write may accept fewer bytes than asked; EINTR restarts the same slice.
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(IoError::from_errno(errno));
        }
        // A zero-byte write would loop forever, so it is reported as an error.
        if (put == 0) return std::unexpected(IoError::write_zero());
        bytes = bytes.subspan(static_cast<std::size_t>(put));
    }
    return {};
}

// Collects small records into 8 KiB writes.
class BufferedRecords {
public:
    explicit BufferedRecords(int fd) : fd_(fd) { buffer_.reserve(kWriteBufferSize); }

    std::expected<void, IoError> write(std::span<const std::uint8_t> record) {
        // Flushes first so the buffer stays within 8 KiB; a single record larger than that still
        // goes whole into the emptied buffer.
        if (buffer_.size() + record.size() > kWriteBufferSize) {
            if (auto flushed = flush(); !flushed) return flushed;
        }
        buffer_.insert(buffer_.end(), record.begin(), record.end());
        return {};
    }
    std::expected<void, IoError> flush() {
        // The buffer is cleared even when the write fails, and an empty buffer makes write_fd
        // return at once.
        auto written = write_fd(fd_, buffer_);
        buffer_.clear();
        return written;
    }

private:
    int fd_;
    std::vector<std::uint8_t> buffer_;
};

}  // namespace

void VnaStreamWriter::CCtxDeleter::operator()(void* ctx) const { ZSTD_freeCCtx(static_cast<ZSTD_CCtx*>(ctx)); }

DatResult<VnaStreamWriter> VnaStreamWriter::create(const std::filesystem::path& path, bool compress) {
    int fd;
    // Retries open when a signal interrupts it; mode 0666 is still narrowed by the process umask.
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return io_failure(IoError::from_errno(errno));
    // The writer owns fd from here, so an early return below closes it through the destructor.
    VnaStreamWriter writer(fd, compress);
    // The zero counts and offsets mark the file unfinished until finish overwrites this header;
    // position_ already starts past it.
    const VnaHeader placeholder{kVnaMagic, kVnaVersion, 0, 0, 0};
    if (auto put = write_fd(fd, placeholder.serialize()); !put) return record_error(put.error(), 0);
    return writer;
}

// The source's fd becomes -1 so its destructor will not close the descriptor now owned here.
VnaStreamWriter::VnaStreamWriter(VnaStreamWriter&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      compress_(other.compress_),
      position_(other.position_),
      cctx_(std::move(other.cctx_)),
      compressed_(std::move(other.compressed_)),
      entries_(std::move(other.entries_)),
      keys_(std::move(other.keys_)) {}

VnaStreamWriter::~VnaStreamWriter() {
    if (fd_ >= 0) ::close(fd_);
}

DatResult<void> VnaStreamWriter::add(std::string_view label, std::uint32_t file_id, std::uint32_t type_id,
                                     std::span<const std::uint8_t> data) {
    return write_entry(label, file_id, type_id, data, false);
}

DatResult<void> VnaStreamWriter::add_pruned(std::string_view label, std::uint32_t file_id, std::uint32_t type_id,
                                            std::span<const std::uint8_t> data) {
    return write_entry(label, file_id, type_id, data, true);
}

DatResult<void> VnaStreamWriter::write_all(std::span<const std::uint8_t> bytes) {
    if (auto put = write_fd(fd_, bytes); !put) return io_failure(std::move(put.error()));
    position_ += bytes.size();
    return {};
}

DatResult<void> VnaStreamWriter::write_entry(std::string_view label, std::uint32_t file_id, std::uint32_t type_id,
                                             std::span<const std::uint8_t> data, bool pruned) {
    // Label, size and count checks run before anything is recorded or written, so an entry refused
    // by them leaves its key free and the file unchanged.
    auto ns = ResourceNamespace::create(label);
    if (!ns) return std::unexpected(std::move(ns.error()));
    // Refuse what the format cannot represent rather than truncate a size or a count.
    if (data.size() > std::numeric_limits<std::uint32_t>::max()) {
        return dat_fail(DatError::Other{fmt::format("entry {}:0x{:08X} is {} bytes, more than an archive entry can hold",
                                                    label, file_id, data.size())});
    }
    if (entries_.size() >= kVnaMaxEntries) {
        return dat_fail(DatError::Other{fmt::format("an archive holds at most {} entries", kVnaMaxEntries)});
    }
    if (!keys_.emplace(*ns, file_id).second) return dat_fail(DatError::DuplicateNamespacedId{std::string(label), file_id});

    // offset is the current end of file, where this entry's bytes will start; comp_size is filled
    // in once the stored form is known.
    VnaEntry entry{.namespace_bytes = ns->bytes(),
                   .file_id = file_id,
                   .type_id = type_id,
                   .offset = position_,
                   .size = static_cast<std::uint32_t>(data.size()),
                   .comp_size = 0,
                   .flags = pruned ? kVnaFlagPruned : std::uint8_t{0}};
    std::span<const std::uint8_t> stored = data;
    if (compress_) {
        // The context and the output buffer are created once and reused for later entries.
        if (!cctx_) cctx_.reset(ZSTD_createCCtx());
        if (!cctx_) {
            archive_log().warn("Compression failed for {}:0x{:08X}: {}", label, file_id,
                               "cannot allocate a compression context");
        } else {
            // ZSTD_compressBound is the worst-case output size, so compression cannot run out of
            // room.
            compressed_.resize(ZSTD_compressBound(data.size()));
            const std::size_t got = ZSTD_compressCCtx(static_cast<ZSTD_CCtx*>(cctx_.get()), compressed_.data(),
                                                      compressed_.size(), data.data(), data.size(), kCompressionLevel);
            // A compression failure is logged and the entry is stored raw instead of failing the
            // add.
            if (ZSTD_isError(got)) {
                archive_log().warn("Compression failed for {}:0x{:08X}: {}", label, file_id, ZSTD_getErrorName(got));
            } else if (got < data.size()) {
                stored = std::span(compressed_).first(got);
                entry.flags |= kVnaFlagCompressed;
            }
        }
    }
    // comp_size is the length actually written, so the next entry's offset is this offset plus
    // comp_size.
    entry.comp_size = static_cast<std::uint32_t>(stored.size());
    if (auto put = write_all(stored); !put) return put;
    entries_.push_back(entry);
    return {};
}

DatResult<void> VnaStreamWriter::finish() && {
    // Keys are unique, so a plain sort is already a total, stable order.
    std::sort(entries_.begin(), entries_.end(), [](const VnaEntry& a, const VnaEntry& b) {
        return std::tie(a.namespace_bytes, a.file_id) < std::tie(b.namespace_bytes, b.file_id);
    });
    std::vector<VnaNamespaceIndexEntry> spans;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        // Entries of one namespace are contiguous after sorting, so a span opens at each namespace
        // change. For example, keys eor/1, three eor/portal ids and one vornacle/core id give
        // spans (start 0, count 1), (1, 3), (4, 1).
        if (i == 0 || entries_[i].namespace_bytes != entries_[i - 1].namespace_bytes) {
            spans.push_back({entries_[i].namespace_bytes, static_cast<std::uint32_t>(i), 0});
        }
        ++spans.back().entry_count;
    }

    const std::uint64_t metadata_offset = position_;
    BufferedRecords metadata(fd_);
    const auto span_count = static_cast<std::uint32_t>(spans.size());
    // The span count is copied in the machine's native byte order.
    std::array<std::uint8_t, 4> count_bytes{};
    std::memcpy(count_bytes.data(), &span_count, 4);
    // Errors here report position_, which is the start of the metadata block, because position_ is
    // only advanced after the flush.
    if (auto put = metadata.write(count_bytes); !put) return record_error(put.error(), position_);
    for (const auto& span : spans) {
        if (auto put = metadata.write(span.serialize()); !put) return record_error(put.error(), position_);
    }
    if (auto put = metadata.flush(); !put) return io_failure(std::move(put.error()));
    // Advances by the metadata size: 4 bytes of count plus one span record per namespace, e.g. 4 +
    // 3 × 40 = 124 for three namespaces.
    position_ += 4 + spans.size() * kVnaSpanSize;

    // The index follows the metadata directly; position_ is not advanced past it because nothing
    // is written after it.
    const std::uint64_t index_offset = position_;
    BufferedRecords index(fd_);
    for (const auto& entry : entries_) {
        if (auto put = index.write(entry.serialize()); !put) return record_error(put.error(), position_);
    }
    if (auto put = index.flush(); !put) return io_failure(std::move(put.error()));

    // Seeks back to overwrite the placeholder header now that the counts and offsets are known.
    if (::lseek(fd_, 0, SEEK_SET) < 0) return io_failure(IoError::from_errno(errno));
    const VnaHeader header{kVnaMagic, kVnaVersion, static_cast<std::uint32_t>(entries_.size()), index_offset,
                           static_cast<std::uint32_t>(index_offset - metadata_offset)};
    if (auto put = write_fd(fd_, header.serialize()); !put) return record_error(put.error(), 0);
    // fd_ is cleared before close so the destructor never closes the descriptor a second time,
    // even when close fails.
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) return io_failure(IoError::from_errno(errno));
    return {};
}

DatResult<void> VnaWriter::insert(std::string_view label, std::uint32_t file_id, std::uint32_t type_id,
                                  std::vector<std::uint8_t> data, bool pruned) {
    auto ns = ResourceNamespace::create(label);
    if (!ns) return std::unexpected(std::move(ns.error()));
    if (data.size() > std::numeric_limits<std::uint32_t>::max()) {
        return dat_fail(DatError::Other{fmt::format("entry {}:0x{:08X} is {} bytes, more than an archive entry can hold",
                                                    label, file_id, data.size())});
    }
    auto key = std::make_pair(*ns, file_id);
    // Unlike the stream writer, this checks for a duplicate before the entry-count limit.
    if (entries_.contains(key)) return dat_fail(DatError::DuplicateNamespacedId{std::string(label), file_id});
    if (entries_.size() >= kVnaMaxEntries) {
        return dat_fail(DatError::Other{fmt::format("an archive holds at most {} entries", kVnaMaxEntries)});
    }
    entries_.emplace(std::move(key), Stored{type_id, std::move(data), pruned});
    return {};
}

DatResult<void> VnaWriter::write(const std::filesystem::path& path) && {
    // Compression follows set_compression, and the stream writer rechecks every entry as it is
    // added.
    auto stream = VnaStreamWriter::create(path, compress_);
    if (!stream) return std::unexpected(std::move(stream.error()));
    // The map is ordered by (namespace bytes, file id): the key order of the index.
    for (const auto& [key, stored] : entries_) {
        const auto label = key.first.as_str();
        // Map order means the stream writes data in index order, so offsets ascend along the
        // index.
        auto added = stored.pruned ? stream->add_pruned(label, key.second, stored.type_id, stored.data)
                                   : stream->add(label, key.second, stored.type_id, stored.data);
        // The first failure returns at once; the stream's destructor closes the file, leaving an
        // unfinished archive behind.
        if (!added) return added;
    }
    return std::move(*stream).finish();
}

}  // namespace vornacle_dat
