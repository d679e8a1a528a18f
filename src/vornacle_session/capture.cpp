/*
 * Writes the session's capture file. Each record is assembled in a buffer the writer keeps and
 * written out with retries on short and interrupted writes. If the write fails, the record is cut
 * back off the file, so a reader only ever finds whole records. The writer owns one descriptor,
 * which it closes on destruction or when another writer is moved in.
 */
#include "vornacle_session/capture.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include <fmt/format.h>

#include "vornacle_common/binary_reader.hpp"

namespace vornacle_session {
namespace {

// Writes all of `bytes`: retried when interrupted, continued when short.
Result<void> write_all(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return vornacle_common::fail("failed to write capture record: {}", std::strerror(errno));
        }
        // A write of zero bytes for a non-empty buffer would make no progress and loop forever, so
        // it is reported as a failure instead.
        if (n == 0) return vornacle_common::fail("failed to write capture record: write zero");
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return {};
}

std::uint64_t wall_clock_millis() {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    // A clock set before the epoch is recorded as 0 rather than wrapping around in the unsigned
    // cast below.
    if (since_epoch.count() < 0) return 0;
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count());
}

}  // namespace

std::string address_text(const SocketAddress& address) {
    const auto ip = address.address();
    // IPv6 text holds colons, so the address is bracketed to keep the port apart from it.
    if (ip.is_v6()) return fmt::format("[{}]:{}", ip.to_string(), address.port());
    return fmt::format("{}:{}", ip.to_string(), address.port());
}

Result<CaptureWriter> CaptureWriter::create(const std::filesystem::path& path) {
    // O_TRUNC empties any existing file, so a capture always starts with its own first record; the
    // process umask further narrows the 0666 mode.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return vornacle_common::fail("failed to open capture file {}: {}", path.string(), std::strerror(errno));
    return CaptureWriter(fd);
}

CaptureWriter& CaptureWriter::operator=(CaptureWriter&& other) noexcept {
    if (this != &other) {
        // The descriptor this writer held is closed before the other's is taken, so it does not
        // leak. The other writer is left at -1 and closes nothing when destroyed.
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        record_ = std::move(other.record_);
    }
    return *this;
}

CaptureWriter::~CaptureWriter() {
    if (fd_ >= 0) ::close(fd_);
}

Result<void> CaptureWriter::write_entry(std::uint8_t direction, const SocketAddress& peer,
                                        std::span<const std::uint8_t> datagram) {
    const std::string address = address_text(peer);
    record_.clear();
    vornacle_common::BinaryWriter w(record_);
    w.write(direction);
    w.write(wall_clock_millis());
    w.write(static_cast<std::uint16_t>(address.size()));
    w.write_bytes({reinterpret_cast<const std::uint8_t*>(address.data()), address.size()});
    w.write(static_cast<std::uint32_t>(datagram.size()));
    w.write_bytes(datagram);

    // Where the record starts; a descriptor that cannot seek (a pipe) has nothing to cut.
    const off_t start = ::lseek(fd_, 0, SEEK_CUR);
    // write_all may need several write calls for one record, but it stops at the first failure,
    // and the cut below removes whatever part landed.
    auto written = write_all(fd_, record_);
    if (!written && start >= 0) {
        // Whatever part of the record reached the file goes, and the next record starts
        // where this one would have.
        if (::ftruncate(fd_, start) == 0) (void)::lseek(fd_, start, SEEK_SET);
    }
    return written;
}

}  // namespace vornacle_session
