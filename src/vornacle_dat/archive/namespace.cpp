/*
 * Validates resource namespace labels and holds each one as a fixed array of kSize bytes,
 * zero-padded. `create` checks text: non-empty, at most kSize bytes, no NUL and valid UTF-8.
 * `from_bytes` checks the stored form: only zero padding after the label, a non-empty label and
 * valid UTF-8. `as_str` reads the label back up to the first zero.
 */
#include "vornacle_dat/archive/namespace.hpp"

#include <algorithm>
#include <cassert>
#include <cstring>

#include <utf8.h>

namespace vornacle_dat {
namespace {

std::unexpected<DatError> invalid(std::string reason) {
    return dat_fail(DatError::InvalidNamespace{std::move(reason)});
}

// Where the first bad UTF-8 sequence starts, or none when the bytes are valid.
std::optional<std::size_t> invalid_utf8_at(std::string_view text) {
    // utf8::find_invalid returns the iterator at the first bad sequence, or the end when there is
    // none.
    const auto bad = utf8::find_invalid(text.begin(), text.end());
    if (bad == text.end()) return std::nullopt;
    return static_cast<std::size_t>(bad - text.begin());
}

std::string utf8_fault(std::size_t at) {
    return fmt::format("namespace bytes are not valid UTF-8: invalid utf-8 sequence starting at byte {}", at);
}

}  // namespace

DatResult<ResourceNamespace> ResourceNamespace::create(std::string_view label) {
    if (label.empty()) return invalid("namespace label cannot be empty");
    // A label of exactly kSize bytes passes and is stored with no zero after it. `as_str` bounds
    // its scan at kSize to handle that case.
    if (label.size() > kSize) return invalid(fmt::format("namespace label '{}' exceeds {} bytes", label, kSize));
    // A NUL would end the label early in the stored form, since the first zero marks the label's
    // end.
    if (label.find('\0') != std::string_view::npos) {
        return invalid(fmt::format("namespace label '{}' contains a NUL byte", label));
    }
    // A text label is UTF-8 by contract; checked here so that `as_str` always gives text.
    if (const auto at = invalid_utf8_at(label)) return invalid(utf8_fault(*at));
    // The array is zero-initialised, so the bytes after the label are the padding `from_bytes`
    // expects.
    Bytes bytes{};
    std::memcpy(bytes.data(), label.data(), label.size());
    return ResourceNamespace(bytes);
}

DatResult<ResourceNamespace> ResourceNamespace::from_bytes(std::span<const std::uint8_t, kSize> bytes) {
    const auto first_zero = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
    // Every byte after the first zero must be zero, so 'a', 0, 'b' is rejected. With no zero at
    // all, first_zero is the end and the label fills all kSize bytes.
    if (std::any_of(first_zero, bytes.end(), [](std::uint8_t b) { return b != 0; })) {
        return invalid("namespace bytes must be zero-padded without embedded trailing data");
    }
    if (first_zero == bytes.begin()) return invalid("namespace label cannot be empty");
    const std::string_view label(reinterpret_cast<const char*>(bytes.data()),
                                 static_cast<std::size_t>(first_zero - bytes.begin()));
    if (const auto at = invalid_utf8_at(label)) return invalid(utf8_fault(*at));
    Bytes copy{};
    std::copy(bytes.begin(), bytes.end(), copy.begin());
    return ResourceNamespace(copy);
}

std::string_view ResourceNamespace::as_str() const {
    const auto* data = reinterpret_cast<const char*>(bytes_.data());
    const std::string_view label(data, strnlen(data, kSize));
    // Both constructors validate, so this holds for every namespace that exists.
    assert(!invalid_utf8_at(label).has_value() || !"validated resource namespace should remain valid UTF-8");
    return label;
}

}  // namespace vornacle_dat
