// CaptureWriter: appends every datagram the session sends to a file, one record each:
// u8 direction, u64 wall-clock milliseconds, u16 + address text, u32 + datagram bytes.
// No file header; records follow one another without padding. Each record reaches the
// file in one write of one buffer, and a write that fails is cut back off the file, so
// the file only ever holds whole records even on a full disk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <utility>
#include <vector>

#include "vornacle_session/transport.hpp"

namespace vornacle_session {

class CaptureWriter {
public:
    // Creates (or truncates) the file at `path`.
    static Result<CaptureWriter> create(const std::filesystem::path& path);
    // Writes to a descriptor the writer then owns.
    explicit CaptureWriter(int fd) : fd_(fd) {}
    CaptureWriter(CaptureWriter&& other) noexcept
        : fd_(std::exchange(other.fd_, -1)), record_(std::move(other.record_)) {}
    CaptureWriter& operator=(CaptureWriter&& other) noexcept;
    CaptureWriter(const CaptureWriter&) = delete;
    CaptureWriter& operator=(const CaptureWriter&) = delete;
    ~CaptureWriter();

    // Appends one record. When the write fails the file is cut back to where the record
    // began, so the record is missing rather than partial.
    Result<void> write_entry(std::uint8_t direction, const SocketAddress& peer, std::span<const std::uint8_t> datagram);

private:
    int fd_ = -1;
    std::vector<std::uint8_t> record_;  // reused from record to record
};

// "127.0.0.1:9000", or "[::1]:9000" for IPv6.
std::string address_text(const SocketAddress& address);

}  // namespace vornacle_session
