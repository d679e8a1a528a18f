// The asset archive file format, version 2: a 24-byte header, entry data back to back,
// the namespace spans, then the index of 60-byte entries sorted by (namespace, file id).
// All integers are little-endian; offsets are absolute.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "vornacle_dat/archive/namespace.hpp"

namespace vornacle_dat {

inline constexpr std::array<std::uint8_t, 4> kVnaMagic{'V', 'N', 'A', 0};
inline constexpr std::uint32_t kVnaVersion = 2;
inline constexpr std::size_t kVnaHeaderSize = 24;
inline constexpr std::size_t kVnaSpanSize = 40;
inline constexpr std::size_t kVnaEntrySize = 60;
// The most entries whose index size, 60 per entry, fits 32 bits.
inline constexpr std::uint32_t kVnaMaxEntries = 0xFFFFFFFFu / kVnaEntrySize;

inline constexpr std::uint8_t kVnaFlagCompressed = 1u << 0;
inline constexpr std::uint8_t kVnaFlagPruned = 1u << 2;

struct VnaHeader {
    std::array<std::uint8_t, 4> magic = kVnaMagic;
    std::uint32_t version = kVnaVersion;
    std::uint32_t entry_count = 0;
    std::uint64_t index_offset = 0;
    std::uint32_t metadata_size = 0;

    static VnaHeader parse(std::span<const std::uint8_t, kVnaHeaderSize> bytes);
    std::array<std::uint8_t, kVnaHeaderSize> serialize() const;
    friend bool operator==(const VnaHeader&, const VnaHeader&) = default;
};

// One namespace's run of consecutive index entries. Exactly 40 bytes in memory as on disk:
// the reader keeps these and nothing else of the index.
struct VnaNamespaceIndexEntry {
    ResourceNamespace::Bytes namespace_bytes{};
    std::uint32_t start_index = 0;
    std::uint32_t entry_count = 0;

    static VnaNamespaceIndexEntry parse(std::span<const std::uint8_t, kVnaSpanSize> bytes);
    std::array<std::uint8_t, kVnaSpanSize> serialize() const;
    friend bool operator==(const VnaNamespaceIndexEntry&, const VnaNamespaceIndexEntry&) = default;
};
static_assert(sizeof(VnaNamespaceIndexEntry) == kVnaSpanSize);

struct VnaEntry {
    ResourceNamespace::Bytes namespace_bytes{};
    std::uint32_t file_id = 0;
    std::uint32_t type_id = 0;
    std::uint64_t offset = 0;
    std::uint32_t size = 0;       // data length after decompression
    std::uint32_t comp_size = 0;  // stored length
    std::uint8_t flags = 0;
    std::uint8_t storage_id = 0;
    std::array<std::uint8_t, 2> reserved{};

    bool compressed() const { return (flags & kVnaFlagCompressed) != 0; }
    bool pruned() const { return (flags & kVnaFlagPruned) != 0; }

    static VnaEntry parse(std::span<const std::uint8_t, kVnaEntrySize> bytes);
    std::array<std::uint8_t, kVnaEntrySize> serialize() const;
    friend bool operator==(const VnaEntry&, const VnaEntry&) = default;
};

}  // namespace vornacle_dat
