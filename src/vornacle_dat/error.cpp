/*
 * Produces the three text forms of a DatError: the display text, the inner error's text, and a
 * debug form that names the variant. Each method passes the error's variant to std::visit with a
 * set of overloaded lambdas. to_string and debug_string give every alternative its own lambda, so
 * a new alternative without one here will not compile. source has a catch-all lambda instead.
 * IoError::from_errno builds the error message from the generic error category.
 */
#include "vornacle_dat/error.hpp"

#include "vornacle_common/overloaded.hpp"

namespace vornacle_dat {

using vornacle_common::overloaded;

// Because the category is generic, the message is the standard library's text for that errno
// value; the tests expect ENOENT to give "No such file or directory".
IoError IoError::from_errno(int error_number) {
    auto code = std::error_code(error_number, std::generic_category());
    return {code, code.message()};
}

// File ids print as 8 uppercase hex digits with no prefix, so 0x2A becomes "0000002A". Inner
// errors print through their own to_string.
std::string DatError::to_string() const {
    return std::visit(
        overloaded{
            [](const Io& e) { return fmt::format("IO error: {}", e.error.to_string()); },
            [](const BinRead& e) { return fmt::format("Binary read error: {}", e.error.to_string()); },
            [](const NotFound& e) { return fmt::format("File ID {:08X} not found in provider", e.file_id); },
            [](const DuplicateId& e) { return fmt::format("Duplicate File ID {:08X} detected", e.file_id); },
            [](const DuplicateNamespacedId& e) {
                // The label and the id are joined by a colon, e.g. "eor/portal:0E000007".
                return fmt::format("Duplicate namespaced file {}:{:08X} detected", e.namespace_label, e.file_id);
            },
            [](const InvalidMagic& e) { return fmt::format("Invalid magic for format: {}", e.format); },
            [](const UnsupportedVersion& e) { return fmt::format("Unsupported version: {}", e.version); },
            [](const InvalidNamespace& e) { return fmt::format("Invalid namespace: {}", e.reason); },
            [](const Corruption& e) { return fmt::format("Corruption detected: {}", e.detail); },
            [](const DecompressionFailed& e) {
                // The id is padded the same way as in NotFound, so 0x0E00000E gives "0E00000E".
                return fmt::format("Failed to recover compressed file {:08X}", e.file_id);
            },
            [](const PathError& e) { return fmt::format("Failed to open file at {}: {}", e.path, e.source.to_string()); },
            [](const Other& e) { return fmt::format("Other error: {}", e.text); },
        },
        value);
}

// Every lambda states the optional return type because std::visit needs all of them to return the
// same type. The catch-all `auto` lambda turns every other alternative, including any new one,
// into nullopt.
std::optional<std::string> DatError::source() const {
    return std::visit(overloaded{
                          [](const Io& e) -> std::optional<std::string> { return e.error.to_string(); },
                          [](const BinRead& e) -> std::optional<std::string> { return e.error.to_string(); },
                          [](const PathError& e) -> std::optional<std::string> { return e.source.to_string(); },
                          [](const auto&) -> std::optional<std::string> { return std::nullopt; },
                      },
                      value);
}

// `{:?}` is fmt's debug presentation, which quotes and escapes strings. Unlike the display text,
// ids here carry a 0x prefix.
std::string DatError::debug_string() const {
    return std::visit(
        overloaded{
            [](const Io& e) { return fmt::format("Io({:?})", e.error.to_string()); },
            [](const BinRead& e) { return fmt::format("BinRead({:?})", e.error.to_string()); },
            [](const NotFound& e) { return fmt::format("NotFound(0x{:08X})", e.file_id); },
            [](const DuplicateId& e) { return fmt::format("DuplicateId(0x{:08X})", e.file_id); },
            [](const DuplicateNamespacedId& e) {
                // Doubled braces are fmt's escape for literal braces around the field list.
                return fmt::format("DuplicateNamespacedId {{ namespace: {:?}, file_id: 0x{:08X} }}",
                                   e.namespace_label, e.file_id);
            },
            [](const InvalidMagic& e) { return fmt::format("InvalidMagic({:?})", e.format); },
            [](const UnsupportedVersion& e) { return fmt::format("UnsupportedVersion({})", e.version); },
            [](const InvalidNamespace& e) { return fmt::format("InvalidNamespace({:?})", e.reason); },
            [](const Corruption& e) { return fmt::format("Corruption({:?})", e.detail); },
            [](const DecompressionFailed& e) { return fmt::format("DecompressionFailed(0x{:08X})", e.file_id); },
            [](const PathError& e) {
                // The inner error appears as its quoted message text; its error code is not
                // printed.
                return fmt::format("PathError {{ path: {:?}, source: {:?} }}", e.path, e.source.to_string());
            },
            [](const Other& e) { return fmt::format("Other({:?})", e.text); },
        },
        value);
}

}  // namespace vornacle_dat
