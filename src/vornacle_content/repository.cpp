/*
 * Reads raw asset bytes for a ContentRepository through a layered resolver over its archives, and
 * turns binary-read and archive failures into vornacle_common::Error. When a client data path is
 * known, the missing-asset message names it.
 */
#include "vornacle_content/repository.hpp"

#include "vornacle_dat/archive/resolver.hpp"
#include "vornacle_dat/file_type/chat_pose_table.hpp"

namespace vornacle_content {

using vornacle_common::Error;
using vornacle_common::Result;

Error to_error(const vornacle_common::BinReadError& error) {
    Error text(error.message);
    // Context entries are added from the last to the first.
    for (auto context = error.context.rbegin(); context != error.context.rend(); ++context) text.context(*context);
    return text;
}

Error ContentRepository::missing_asset_error(const vornacle_dat::ResourceKey& key, std::string_view label,
                                             const std::optional<std::string>& client_data_path) {
    if (client_data_path) {
        // {:08X} prints the file id as eight uppercase hex digits, so 42 appears as 0x0000002A.
        return Error(fmt::format("Missing asset {}:0x{:08X} ({}) while reading client data from {}.",
                                 key.namespace_label, key.file_id, label, *client_data_path));
    }
    return Error(fmt::format("Missing asset {}:0x{:08X} ({}) in the mounted resource namespaces.", key.namespace_label,
                             key.file_id, label));
}

Result<std::vector<std::uint8_t>> ContentRepository::read_bytes(const vornacle_dat::ResourceKey& key,
                                                                std::string_view label) const {
    const vornacle_dat::LayeredResourceResolver resolver(archives_);
    // Checking the metadata first gives a missing asset the missing-asset message instead of
    // whatever the archive read would report.
    if (!resolver.get_metadata_by_key(key)) return std::unexpected(missing_asset_error(key, label, client_data_path_));
    auto bytes = resolver.get_file_by_key(key);
    if (!bytes) {
        // The display text over the archive error's own cause, when it has one.
        const auto& dat = bytes.error();
        auto source = dat.source();
        return std::unexpected(source ? Error(std::move(*source)).context(dat.to_string()) : Error(dat.to_string()));
    }
    return std::move(*bytes);
}

Result<SoulEmoteCatalog> ContentRepository::read_soul_emote_catalog() const {
    // On failure the read error is passed on with this step added as context.
    auto table = read_asset<vornacle_dat::file_type::ChatPoseTable>("chat pose table");
    if (!table) {
        return std::unexpected(std::move(table.error()).context("failed to load chat pose table for soul emote catalog"));
    }
    return SoulEmoteCatalog::from_chat_pose_table(*table);
}

}  // namespace vornacle_content
