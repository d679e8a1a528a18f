// `LayeredResourceResolver`: searches an ordered list of sources for a key. The first
// unpruned entry wins; a pruned entry is served only when no source has an unpruned one,
// and then the first pruned entry met.
//
//     LayeredResourceResolver resolver{{overrides, base}};
//     auto data = resolver.get_file_by_key({"eor/portal", 0x0E000004});
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "vornacle_dat/archive/resource_source.hpp"

namespace vornacle_dat {

class LayeredResourceResolver {
public:
    using SourceHandle = std::shared_ptr<const ResourceSource>;

    LayeredResourceResolver() = default;
    explicit LayeredResourceResolver(std::vector<SourceHandle> sources) : sources_(std::move(sources)) {}

    std::optional<ResourceMetadata> get_metadata_by_key(const ResourceKey& key) const;
    // The winning source's read, its errors included; `NotFound` when no source has the key.
    DatResult<std::vector<std::uint8_t>> get_file_by_key(const ResourceKey& key) const;

    const std::vector<SourceHandle>& sources() const { return sources_; }

private:
    struct Hit {
        const ResourceSource* source;
        ResourceMetadata metadata;
    };
    std::optional<Hit> resolve(const ResourceKey& key) const;

    std::vector<SourceHandle> sources_;
};

}  // namespace vornacle_dat
