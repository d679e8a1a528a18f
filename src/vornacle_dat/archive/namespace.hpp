// Resource addressing: `ResourceNamespace`, the validated 32-byte zero-padded form of a
// namespace label as archives store it, the lookup key and the metadata record.
//
//     auto ns = ResourceNamespace::create("eor/portal");   // or InvalidNamespace
//     ResourceKey key{"eor/portal", 0x0E000004};
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <span>
#include <string_view>

#include "vornacle_dat/error.hpp"

namespace vornacle_dat {

class ResourceNamespace {
public:
    static constexpr std::size_t kSize = 32;
    using Bytes = std::array<std::uint8_t, kSize>;

    // Validates a text label: not empty, at most 32 bytes, no zero byte.
    static DatResult<ResourceNamespace> create(std::string_view label);
    // Validates the stored form: zero-padded, not empty, UTF-8.
    static DatResult<ResourceNamespace> from_bytes(std::span<const std::uint8_t, kSize> bytes);

    // The label: the bytes before the first zero byte.
    std::string_view as_str() const;
    const Bytes& bytes() const { return bytes_; }

    // Byte-wise unsigned order, which is the order of spans and index entries.
    friend auto operator<=>(const ResourceNamespace&, const ResourceNamespace&) = default;
    friend bool operator==(const ResourceNamespace&, const ResourceNamespace&) = default;

private:
    explicit ResourceNamespace(const Bytes& bytes) : bytes_(bytes) {}
    Bytes bytes_{};
};

// A lookup key: a label not yet validated, borrowed from the caller, and a file id.
struct ResourceKey {
    std::string_view namespace_label;
    std::uint32_t file_id = 0;
};

struct ResourceMetadata {
    std::uint32_t file_id = 0;
    std::uint32_t size = 0;  // length of the entry's data after decompression
    bool pruned = false;
    friend bool operator==(const ResourceMetadata&, const ResourceMetadata&) = default;
};

}  // namespace vornacle_dat
