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
        if (n == 0) return vornacle_common::fail("failed to write capture record: write zero");
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return {};
}

std::uint64_t wall_clock_millis() {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    if (since_epoch.count() < 0) return 0;
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count());
}

}  // namespace

std::string address_text(const SocketAddress& address) {
    const auto ip = address.address();
    if (ip.is_v6()) return fmt::format("[{}]:{}", ip.to_string(), address.port());
    return fmt::format("{}:{}", ip.to_string(), address.port());
}

Result<CaptureWriter> CaptureWriter::create(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return vornacle_common::fail("failed to open capture file {}: {}", path.string(), std::strerror(errno));
    return CaptureWriter(fd);
}

CaptureWriter& CaptureWriter::operator=(CaptureWriter&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

CaptureWriter::~CaptureWriter() {
    if (fd_ >= 0) ::close(fd_);
}

Result<void> CaptureWriter::write_entry(std::uint8_t direction, const SocketAddress& peer,
                                        std::span<const std::uint8_t> datagram) {
    const std::string address = address_text(peer);
    std::vector<std::uint8_t> head;
    vornacle_common::BinaryWriter w(head);
    w.write(direction);
    w.write(wall_clock_millis());
    w.write(static_cast<std::uint16_t>(address.size()));
    if (auto r = write_all(fd_, head); !r) return r;
    if (auto r = write_all(fd_, {reinterpret_cast<const std::uint8_t*>(address.data()), address.size()}); !r) return r;
    head.clear();
    w.write(static_cast<std::uint32_t>(datagram.size()));
    if (auto r = write_all(fd_, head); !r) return r;
    return write_all(fd_, datagram);
}

}  // namespace vornacle_session
