// Building blocks of the game-data table readers: the two length-prefixed string forms, the
// pad step, hashed lists, and `RecordReader`, which reads a record field by field in
// declaration order and names the failing field in the error.
//
//     return RecordReader<SkillFormula>(r, "SkillFormula")
//         .scalar("w", &SkillFormula::w)
//         .field("name", &Skill::name, read_pstring16)
//         .finish();
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "vornacle_common/binary_reader.hpp"

namespace vornacle_dat::utils {

using vornacle_common::BinaryReader;
using vornacle_common::BinReadError;
using vornacle_common::BinResult;

// A text with a little-endian length prefix of `length_width` bytes (1, 2 or 4), decoded by
// its byte-order mark (UTF-8, UTF-16LE/BE) or else as Windows-1252. Never pads.
BinResult<std::string> read_pstring(BinaryReader& r, std::size_t length_width);
inline BinResult<std::string> read_pstring16(BinaryReader& r) { return read_pstring(r, 2); }

// A text with a 2-byte length whose bytes have their 4-bit halves exchanged.
BinResult<std::string> read_obfuscated_string(BinaryReader& r);

// Advances to the next multiple of `alignment` counted from the start of the asset without
// looking at the skipped bytes; it may move past the end, where the next read fails.
inline void pad(BinaryReader& r, std::size_t alignment = 4) {
    r.set_position((r.position() + alignment - 1) / alignment * alignment);
}

// A signed list length as a count: "count -4 out of range of usize" when negative.
BinResult<std::size_t> count_to_size(const BinaryReader& r, std::int64_t count);

// A hashed list: u16 entry count, u16 bucket count (read and ignored), then the entries.
// `read_entry(r)` gives one (key, value) pair; a later equal key replaces the earlier one.
// `min_entry_size` bounds the room reserved by the bytes that remain.
template <class Map, class ReadEntry>
BinResult<Map> read_hashed_list(BinaryReader& r, std::size_t min_entry_size, ReadEntry&& read_entry) {
    const auto start = r.position();
    const auto fail = [&](BinReadError error) -> BinResult<Map> {
        r.set_position(start);
        return std::unexpected(std::move(error));
    };
    auto count = r.read<std::uint16_t>();
    if (!count) return fail(std::move(count.error()));
    if (auto buckets = r.read<std::uint16_t>(); !buckets) return fail(std::move(buckets.error()));
    Map map;
    if constexpr (requires { map.reserve(std::size_t{}); }) map.reserve(r.reserve_bound(*count, min_entry_size));
    for (std::uint16_t i = 0; i < *count; ++i) {
        auto entry = std::invoke(read_entry, r);
        if (!entry) return fail(std::move(entry.error()));
        map.insert_or_assign(std::move(entry->first), std::move(entry->second));
    }
    return map;
}

// A field reader for a hashed list whose entries are a u32 key followed by one value that
// `read_value(r)` reads; `min_entry_size` counts the key.
template <class Map, class ReadValue>
auto u32_keyed_hashed_list(std::size_t min_entry_size, ReadValue read_value) {
    using Value = typename Map::mapped_type;
    return [=](BinaryReader& r) {
        return read_hashed_list<Map>(r, min_entry_size, [&](BinaryReader& r) -> BinResult<std::pair<std::uint32_t, Value>> {
            auto key = r.read<std::uint32_t>();
            if (!key) return std::unexpected(std::move(key.error()));
            auto value = std::invoke(read_value, r);
            if (!value) return std::unexpected(std::move(value.error()));
            return std::pair{*key, std::move(*value)};
        });
    };
}

// Reads a record's fields in order into a default-constructed `Record`. After the first
// failure the remaining steps do nothing, and `finish` puts the position back to the record's
// start and gives the error.
template <class Record>
class RecordReader {
public:
    RecordReader(BinaryReader& r, std::string_view record) : r_(r), record_(record), start_(r.position()) {}

    // A little-endian scalar field.
    template <vornacle_common::WireScalar T>
    RecordReader& scalar(std::string_view name, T Record::*member) {
        if (!error_) store(r_.read_field<T>(name, record_), member);
        return *this;
    }

    // A compound field read by `read(r)`, or `read(r, fields_so_far)` when it depends on them.
    template <class T, class F>
    RecordReader& field(std::string_view name, T Record::*member, F&& read) {
        if (error_) return *this;
        if constexpr (std::invocable<F&, BinaryReader&, const Record&>) {
            store(r_.read_field(name, record_, [&](BinaryReader& r) { return std::invoke(read, r, value_); }), member);
        } else {
            store(r_.read_field(name, record_, read), member);
        }
        return *this;
    }

    // A list of `count(fields_so_far)` scalars read as one block. A negative count fails
    // before the field, without the field's context.
    template <vornacle_common::WireScalar T, class Count>
    RecordReader& list(std::string_view name, std::vector<T> Record::*member, Count&& count) {
        if (error_) return *this;
        auto size = count_to_size(r_, std::invoke(count, std::as_const(value_)));
        if (!size) {
            error_ = std::move(size.error());
            return *this;
        }
        store(r_.read_field(name, record_, [&](BinaryReader& r) { return r.read_array<T>(*size); }), member);
        return *this;
    }

    // A pad step to the next multiple of 4 from the start of the asset.
    RecordReader& pad(std::string_view /*name*/) {
        if (!error_) utils::pad(r_);
        return *this;
    }

    BinResult<Record> finish() {
        if (error_) {
            r_.set_position(start_);
            return std::unexpected(std::move(*error_));
        }
        return std::move(value_);
    }

private:
    template <class T, class U>
    void store(BinResult<U>&& result, T Record::*member) {
        if (result) {
            value_.*member = std::move(*result);
        } else {
            error_ = std::move(result.error());
        }
    }

    BinaryReader& r_;
    std::string_view record_;
    std::size_t start_;
    Record value_{};
    std::optional<BinReadError> error_;
};

}  // namespace vornacle_dat::utils
