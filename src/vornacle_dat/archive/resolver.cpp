/*
 * Every lookup runs `resolve`, which queries each source's metadata in list order and stops at the
 * first unpruned entry. The file read then goes only to that source, so metadata and data always
 * come from the same place.
 */
#include "vornacle_dat/archive/resolver.hpp"

namespace vornacle_dat {

std::optional<LayeredResourceResolver::Hit> LayeredResourceResolver::resolve(const ResourceKey& key) const {
    std::optional<Hit> first_pruned;
    for (const auto& source : sources_) {
        auto metadata = source->get_metadata_by_key(key);
        if (!metadata) continue;
        if (!metadata->pruned) return Hit{source.get(), *metadata};
        // Only the earliest pruned hit is kept; later pruned hits are ignored.
        if (!first_pruned) first_pruned = Hit{source.get(), *metadata};
    }
    return first_pruned;
}

std::optional<ResourceMetadata> LayeredResourceResolver::get_metadata_by_key(const ResourceKey& key) const {
    if (auto hit = resolve(key)) return hit->metadata;
    return std::nullopt;
}

DatResult<std::vector<std::uint8_t>> LayeredResourceResolver::get_file_by_key(const ResourceKey& key) const {
    if (auto hit = resolve(key)) return hit->source->get_file_by_key(key);
    return dat_fail(DatError::NotFound{key.file_id});
}

}  // namespace vornacle_dat
