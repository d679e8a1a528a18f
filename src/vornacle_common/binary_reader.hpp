// Little-endian binary records of the data files: a reader over borrowed bytes that
// reports where and in which field a read failed, and an appending writer.
//
// A failed read leaves the position where it was; `read_field` adds the context
// "While parsing field 'z' in Vector3" to the error of a failed field, scalar or compound.
// Counted reads check the count against the remaining bytes before allocating.
#pragma once

#include <bit>
#include <algorithm>
#include <concepts>
#include <functional>
#include <cstdint>
#include <cstring>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

namespace vornacle_common {

static_assert(std::endian::native == std::endian::little, "data files are little-endian, as is the host");

struct BinReadError {
    std::string message;
    std::uint64_t position = 0;
    std::vector<std::string> context;  // outermost first

    BinReadError& with_context(std::string text) & {
        context.insert(context.begin(), std::move(text));
        return *this;
    }
    BinReadError&& with_context(std::string text) && { return std::move(with_context(std::move(text))); }

    // Contexts outermost first, then the message and the position it happened at.
    std::string to_string() const;
};

template <class T>
using BinResult = std::expected<T, BinReadError>;

inline constexpr std::string_view kEndOfData = "failed to fill whole buffer";

template <class T>
concept WireScalar = std::is_arithmetic_v<T> && !std::same_as<T, bool>;

class BinaryReader {
public:
    explicit BinaryReader(std::span<const std::uint8_t> data, std::size_t position = 0)
        : data_(data), pos_(position) {}

    std::size_t position() const { return pos_; }
    void set_position(std::size_t position) { pos_ = position; }
    std::size_t size() const { return data_.size(); }
    std::size_t remaining() const { return pos_ < data_.size() ? data_.size() - pos_ : 0; }
    std::span<const std::uint8_t> data() const { return data_; }

    BinReadError error(std::string message) const { return BinReadError{std::move(message), pos_, {}}; }

    template <WireScalar T>
    BinResult<T> read() {
        if (remaining() < sizeof(T)) return std::unexpected(error(std::string(kEndOfData)));
        T value;
        std::memcpy(&value, data_.data() + pos_, sizeof(T));
        pos_ += sizeof(T);
        return value;
    }

    // `count` bytes, borrowed from the input.
    BinResult<std::span<const std::uint8_t>> read_bytes(std::size_t count) {
        if (remaining() < count) return std::unexpected(error(std::string(kEndOfData)));
        if (count == 0) return std::span<const std::uint8_t>{};  // the position may lie past the end
        auto bytes = data_.subspan(pos_, count);
        pos_ += count;
        return bytes;
    }

    // `count` scalars read as one block; fails without consuming anything when they do not fit.
    template <WireScalar T>
    BinResult<std::vector<T>> read_array(std::size_t count) {
        if (count > remaining() / sizeof(T)) return std::unexpected(error(std::string(kEndOfData)));
        std::vector<T> values(count);
        if (count != 0) std::memcpy(values.data(), data_.data() + pos_, count * sizeof(T));
        pos_ += count * sizeof(T);
        return values;
    }

    // Room worth reserving for `count` entries of at least `min_size` bytes each: never more
    // than the remaining bytes could hold, so a forged count cannot force a huge allocation.
    std::size_t reserve_bound(std::size_t count, std::size_t min_size) const {
        return std::min(count, remaining() / std::max<std::size_t>(min_size, 1));
    }

    // Moves the position up to a multiple of `alignment` counted from the start of the data.
    BinResult<void> align(std::size_t alignment) {
        const auto padding = (alignment - pos_ % alignment) % alignment;
        if (remaining() < padding) return std::unexpected(error(std::string(kEndOfData)));
        pos_ += padding;
        return {};
    }

    // Reads one scalar field, naming it and its record in the error.
    template <WireScalar T>
    BinResult<T> read_field(std::string_view field, std::string_view record) {
        auto value = read<T>();
        if (!value) value.error().with_context(fmt::format("While parsing field '{}' in {}", field, record));
        return value;
    }

    // Reads one compound field with `read(reader)`, which returns a BinResult; on failure the
    // position goes back to the field's start and the error names the field and its record.
    template <class F>
        requires std::invocable<F&, BinaryReader&>
    std::invoke_result_t<F&, BinaryReader&> read_field(std::string_view field, std::string_view record, F&& read) {
        const auto start = pos_;
        auto value = std::invoke(read, *this);
        if (!value) {
            pos_ = start;
            value.error().with_context(fmt::format("While parsing field '{}' in {}", field, record));
        }
        return value;
    }

private:
    std::span<const std::uint8_t> data_;
    std::size_t pos_;
};

class BinaryWriter {
public:
    explicit BinaryWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    template <WireScalar T>
    void write(T value) {
        const auto at = out_.size();
        out_.resize(at + sizeof(T));
        std::memcpy(out_.data() + at, &value, sizeof(T));
    }
    void write_bytes(std::span<const std::uint8_t> bytes) { out_.insert(out_.end(), bytes.begin(), bytes.end()); }
    std::size_t size() const { return out_.size(); }

private:
    std::vector<std::uint8_t>& out_;
};

}  // namespace vornacle_common
