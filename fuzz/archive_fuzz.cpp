// Opens arbitrary bytes as an asset archive and reads every entry its index lists,
// through the same lookups a repository makes.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "vornacle_dat/archive/reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vornacle_dat;
    std::vector<std::uint8_t> bytes(data, data + size);
    auto reader = VnaReader::from_source(std::make_unique<MemorySource>(bytes));
    if (!reader) return 0;

    // Open has checked that the index lies inside the input, so its records can be walked here.
    const auto& header = reader->header();
    for (const auto& span : reader->spans()) {
        const auto label = ResourceNamespace::from_bytes(span.namespace_bytes);
        if (!label) __builtin_trap();  // open validated every span's namespace
        for (std::uint64_t i = span.start_index; i < std::uint64_t{span.start_index} + span.entry_count; ++i) {
            std::uint32_t file_id;
            std::memcpy(&file_id, bytes.data() + header.index_offset + i * kVnaEntrySize + 32, 4);
            const ResourceKey key{label->as_str(), file_id};
            const auto file = reader->get_file_by_key(key);
            const auto entry = reader->find_entry_in_namespace(key.namespace_label, key.file_id);
            // A decompressed entry is returned only when it holds exactly its declared size.
            if (file && entry && entry->compressed() && file->size() != entry->size) __builtin_trap();
            if (reader->exists_by_key(key) != entry.has_value()) __builtin_trap();
            (void)reader->has_namespace(key.namespace_label);
        }
    }
    return 0;
}
