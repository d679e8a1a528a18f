/*
 * Implements the two byte sources: a read-only file descriptor read with pread, and an in-memory
 * vector. Both report a source that ends before the buffer is full as `unexpected_eof` instead of
 * returning partial data. `PositionalFile` owns its descriptor, closing it on destruction or
 * move-assignment, and a moved-from object holds -1.
 */
#include "vornacle_dat/archive/random_access.hpp"

#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vornacle_dat {

// `open` is retried when interrupted by a signal.
std::expected<PositionalFile, IoError> PositionalFile::open(const std::filesystem::path& path) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return std::unexpected(IoError::from_errno(errno));
    return PositionalFile(fd);
}

// Without the self-check, self-assignment would close the descriptor it keeps.
PositionalFile& PositionalFile::operator=(PositionalFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

PositionalFile::~PositionalFile() {
    if (fd_ >= 0) ::close(fd_);
}

// `fstat` runs on each call, so the length is the file's current size.
std::expected<std::uint64_t, IoError> PositionalFile::len() const {
    struct stat st{};
    if (::fstat(fd_, &st) != 0) return std::unexpected(IoError::from_errno(errno));
    return static_cast<std::uint64_t>(st.st_size);
}

std::expected<void, IoError> PositionalFile::read_exact_at(std::span<std::uint8_t> buffer,
                                                           std::uint64_t offset) const {
    auto* at = buffer.data();
    std::size_t left = buffer.size();
    while (left > 0) {
        // An offset `pread` cannot express is treated as lying past the end.
        if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
            return std::unexpected(IoError::unexpected_eof());
        }
        // `pread` may return fewer bytes than asked; e.g. asking 10 and getting 6 makes the next
        // call ask for 4 at offset+6.
        const ssize_t got = ::pread(fd_, at, left, static_cast<off_t>(offset));
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(IoError::from_errno(errno));
        }
        if (got == 0) return std::unexpected(IoError::unexpected_eof());
        at += got;
        left -= static_cast<std::size_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
    return {};
}

std::expected<void, IoError> MemorySource::read_exact_at(std::span<std::uint8_t> buffer,
                                                         std::uint64_t offset) const {
    if (buffer.empty()) return {};
    // Comparing the offset first keeps the subtraction from wrapping; size 10, offset 8, buffer 3
    // fails since 2 < 3.
    if (offset > bytes_.size() || bytes_.size() - offset < buffer.size()) {
        return std::unexpected(IoError::unexpected_eof());
    }
    std::memcpy(buffer.data(), bytes_.data() + offset, buffer.size());
    return {};
}

}  // namespace vornacle_dat
