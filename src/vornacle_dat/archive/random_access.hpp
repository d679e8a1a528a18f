// Byte sources the archive reader can open: anything with a length and positional exact
// reads. `PositionalFile` reads a file with pread, which never moves a shared position,
// so one open file serves several threads without a lock.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <utility>
#include <vector>

#include "vornacle_dat/error.hpp"

namespace vornacle_dat {

class RandomAccessSource {
public:
    virtual ~RandomAccessSource() = default;
    virtual std::expected<std::uint64_t, IoError> len() const = 0;
    // Fills the whole buffer from `offset`, or fails with "failed to fill whole buffer"
    // when the source ends first. An empty buffer succeeds without reading.
    virtual std::expected<void, IoError> read_exact_at(std::span<std::uint8_t> buffer, std::uint64_t offset) const = 0;
};

class PositionalFile final : public RandomAccessSource {
public:
    static std::expected<PositionalFile, IoError> open(const std::filesystem::path& path);

    PositionalFile(PositionalFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    PositionalFile& operator=(PositionalFile&& other) noexcept;
    PositionalFile(const PositionalFile&) = delete;
    PositionalFile& operator=(const PositionalFile&) = delete;
    ~PositionalFile() override;

    std::expected<std::uint64_t, IoError> len() const override;
    std::expected<void, IoError> read_exact_at(std::span<std::uint8_t> buffer, std::uint64_t offset) const override;

private:
    explicit PositionalFile(int fd) : fd_(fd) {}
    int fd_;
};

// An archive held in memory, for archives that never touch the disk (tests, fuzzing).
class MemorySource final : public RandomAccessSource {
public:
    explicit MemorySource(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

    std::expected<std::uint64_t, IoError> len() const override { return bytes_.size(); }
    std::expected<void, IoError> read_exact_at(std::span<std::uint8_t> buffer, std::uint64_t offset) const override;

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace vornacle_dat
