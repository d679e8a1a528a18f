// `ResourceSource`: anything that serves resources by (namespace label, file id).
// The archive reader is one; the layered resolver searches several in order.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "vornacle_dat/archive/namespace.hpp"
#include "vornacle_dat/error.hpp"

namespace vornacle_dat {

class ResourceSource {
public:
    virtual ~ResourceSource() = default;

    // The entry's data, decompressed, or why it could not be read.
    virtual DatResult<std::vector<std::uint8_t>> get_file_by_key(const ResourceKey& key) const = 0;
    // The entry's metadata; none when it is absent or cannot be looked up.
    virtual std::optional<ResourceMetadata> get_metadata_by_key(const ResourceKey& key) const = 0;
    // True when the source holds a namespace with exactly this label.
    virtual bool has_namespace(std::string_view label) const = 0;

    bool exists_by_key(const ResourceKey& key) const { return get_metadata_by_key(key).has_value(); }
};

}  // namespace vornacle_dat
