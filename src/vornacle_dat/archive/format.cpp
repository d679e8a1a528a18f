/*
 * Converts the archive's fixed-size records to and from their on-disk bytes by copying each field
 * at a fixed offset, so parsing a serialized record gives back an equal record. The header takes
 * 24 bytes: magic, version, count, an 8-byte index offset and the metadata size. A namespace span
 * takes 40 bytes (32-byte label, start, count). An entry takes 60, ending with flags, storage id
 * and two reserved bytes. The fixed-extent spans keep every offset in range, and nothing here
 * checks magic, version or flags.
 */
#include "vornacle_dat/archive/format.hpp"

#include <bit>
#include <cstring>

namespace vornacle_dat {

// The copies write native integers, which match the archive's byte order only on a little-endian
// host, so other hosts fail to compile.
static_assert(std::endian::native == std::endian::little, "archives are little-endian, as is the host");

namespace {

// Fixed-size records are copied field by field at known offsets; the host is little-endian.
template <class T>
T load(const std::uint8_t* at) {
    // memcpy is used instead of a pointer cast because fields sit at unaligned offsets, such as
    // the 8-byte index offset at byte 12.
    T value;
    std::memcpy(&value, at, sizeof(T));
    return value;
}

template <class T>
void store(std::uint8_t* at, T value) {
    std::memcpy(at, &value, sizeof(T));
}

}  // namespace

VnaHeader VnaHeader::parse(std::span<const std::uint8_t, kVnaHeaderSize> b) {
    VnaHeader h;
    std::memcpy(h.magic.data(), b.data(), 4);
    h.version = load<std::uint32_t>(&b[4]);
    h.entry_count = load<std::uint32_t>(&b[8]);
    h.index_offset = load<std::uint64_t>(&b[12]);
    h.metadata_size = load<std::uint32_t>(&b[20]);
    return h;
}

std::array<std::uint8_t, kVnaHeaderSize> VnaHeader::serialize() const {
    std::array<std::uint8_t, kVnaHeaderSize> b{};
    std::memcpy(b.data(), magic.data(), 4);
    store(&b[4], version);
    store(&b[8], entry_count);
    store(&b[12], index_offset);
    store(&b[20], metadata_size);
    return b;
}

VnaNamespaceIndexEntry VnaNamespaceIndexEntry::parse(std::span<const std::uint8_t, kVnaSpanSize> b) {
    VnaNamespaceIndexEntry s;
    std::memcpy(s.namespace_bytes.data(), b.data(), 32);
    s.start_index = load<std::uint32_t>(&b[32]);
    s.entry_count = load<std::uint32_t>(&b[36]);
    return s;
}

std::array<std::uint8_t, kVnaSpanSize> VnaNamespaceIndexEntry::serialize() const {
    std::array<std::uint8_t, kVnaSpanSize> b{};
    std::memcpy(b.data(), namespace_bytes.data(), 32);
    store(&b[32], start_index);
    store(&b[36], entry_count);
    return b;
}

VnaEntry VnaEntry::parse(std::span<const std::uint8_t, kVnaEntrySize> b) {
    VnaEntry e;
    std::memcpy(e.namespace_bytes.data(), b.data(), 32);
    e.file_id = load<std::uint32_t>(&b[32]);
    e.type_id = load<std::uint32_t>(&b[36]);
    e.offset = load<std::uint64_t>(&b[40]);
    e.size = load<std::uint32_t>(&b[48]);
    e.comp_size = load<std::uint32_t>(&b[52]);
    e.flags = b[56];
    e.storage_id = b[57];
    // Reserved bytes are kept as read, so a round trip preserves them.
    e.reserved = {b[58], b[59]};
    return e;
}

std::array<std::uint8_t, kVnaEntrySize> VnaEntry::serialize() const {
    std::array<std::uint8_t, kVnaEntrySize> b{};
    std::memcpy(b.data(), namespace_bytes.data(), 32);
    store(&b[32], file_id);
    store(&b[36], type_id);
    store(&b[40], offset);
    store(&b[48], size);
    store(&b[52], comp_size);
    b[56] = flags;
    b[57] = storage_id;
    b[58] = reserved[0];
    b[59] = reserved[1];
    return b;
}

}  // namespace vornacle_dat
