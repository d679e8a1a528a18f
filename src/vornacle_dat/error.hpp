// DatError: the one error type of the asset layer (archive reader, writers, namespaces,
// resolver). Each variant has a fixed display text; `Io`, `BinRead` and `PathError`
// also carry the inner error they were made from, reported by `source()`.
//
//     DatResult<Bytes> data = reader.get_file_in_namespace("eor/portal", 0x0E000004);
//     if (!data) log.warn("{}", data.error());   // "File ID 0E000004 not found in provider"
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "vornacle_common/binary_reader.hpp"
#include "vornacle_common/error.hpp"

namespace vornacle_dat {

// An operating-system I/O error, or one of the two end-of-data failures that
// positional reads and writes report themselves.
struct IoError {
    std::error_code code;  // empty for the end-of-data failures
    std::string message;

    static IoError from_errno(int error_number);
    static IoError unexpected_eof() { return {{}, "failed to fill whole buffer"}; }
    static IoError write_zero() { return {{}, "failed to write whole buffer"}; }

    const std::string& to_string() const { return message; }
    friend bool operator==(const IoError&, const IoError&) = default;
};

struct DatError {
    struct Io {
        IoError error;
        friend bool operator==(const Io&, const Io&) = default;
    };
    struct BinRead {
        vornacle_common::BinReadError error;
        friend bool operator==(const BinRead& a, const BinRead& b) {
            return a.error.message == b.error.message && a.error.position == b.error.position &&
                   a.error.context == b.error.context;
        }
    };
    struct NotFound {
        std::uint32_t file_id;
        friend bool operator==(const NotFound&, const NotFound&) = default;
    };
    struct DuplicateId {
        std::uint32_t file_id;
        friend bool operator==(const DuplicateId&, const DuplicateId&) = default;
    };
    struct DuplicateNamespacedId {
        std::string namespace_label;
        std::uint32_t file_id;
        friend bool operator==(const DuplicateNamespacedId&, const DuplicateNamespacedId&) = default;
    };
    struct InvalidMagic {
        std::string format;
        friend bool operator==(const InvalidMagic&, const InvalidMagic&) = default;
    };
    struct UnsupportedVersion {
        std::uint32_t version;
        friend bool operator==(const UnsupportedVersion&, const UnsupportedVersion&) = default;
    };
    struct InvalidNamespace {
        std::string reason;
        friend bool operator==(const InvalidNamespace&, const InvalidNamespace&) = default;
    };
    struct Corruption {
        std::string detail;
        friend bool operator==(const Corruption&, const Corruption&) = default;
    };
    struct DecompressionFailed {
        std::uint32_t file_id;
        friend bool operator==(const DecompressionFailed&, const DecompressionFailed&) = default;
    };
    struct PathError {
        std::string path;
        IoError source;
        friend bool operator==(const PathError&, const PathError&) = default;
    };
    struct Other {
        std::string text;
        friend bool operator==(const Other&, const Other&) = default;
    };

    using Variant = std::variant<Io, BinRead, NotFound, DuplicateId, DuplicateNamespacedId, InvalidMagic,
                                 UnsupportedVersion, InvalidNamespace, Corruption, DecompressionFailed,
                                 PathError, Other>;
    Variant value;

    // Conversions used where a read or write of the archive layer fails.
    DatError(IoError error) : value(Io{std::move(error)}) {}                                // NOLINT
    DatError(vornacle_common::BinReadError error) : value(BinRead{std::move(error)}) {}  // NOLINT
    template <class V>
        requires std::is_constructible_v<Variant, V&&>
    DatError(V&& variant) : value(std::forward<V>(variant)) {}  // NOLINT

    template <class V>
    bool is() const { return std::holds_alternative<V>(value); }
    template <class V>
    const V* get_if() const { return std::get_if<V>(&value); }

    // The display text, e.g. "File ID 0E000004 not found in provider".
    std::string to_string() const;
    // The inner error's text for `Io`, `BinRead` and `PathError`; none for the others.
    std::optional<std::string> source() const;
    // Names the variant and its payload: DuplicateNamespacedId { namespace: "eor/portal", file_id: 0x0E000007 }.
    std::string debug_string() const;
    // A text error whose message is the display text, for callers that speak `Result<T>`.
    vornacle_common::Error to_error() const { return vornacle_common::Error(to_string()); }

    friend bool operator==(const DatError&, const DatError&) = default;
};

template <class T>
using DatResult = std::expected<T, DatError>;

template <class V>
std::unexpected<DatError> dat_fail(V&& variant) {
    return std::unexpected(DatError(std::forward<V>(variant)));
}

inline std::unexpected<DatError> io_failure(IoError error) { return std::unexpected(DatError(std::move(error))); }

inline std::unexpected<DatError> corruption(std::string detail) {
    return std::unexpected(DatError(DatError::Corruption{std::move(detail)}));
}

}  // namespace vornacle_dat

template <>
struct fmt::formatter<vornacle_dat::DatError> : fmt::formatter<std::string> {
    auto format(const vornacle_dat::DatError& error, fmt::format_context& ctx) const {
        return fmt::formatter<std::string>::format(error.to_string(), ctx);
    }
};
