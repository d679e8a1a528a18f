// `ContentRepository`: the client's one entry point to its game data. It holds the mounted
// archives (earlier ones rank higher) and reads typed assets out of them by their own
// namespace and file id, turning every failure into a text error that names the asset.
//
//     ContentRepository repository({archive});
//     auto skills = repository.read_asset<SkillTable>("skill table");
#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vornacle_common/binary_reader.hpp"
#include "vornacle_common/error.hpp"
#include "vornacle_content/soul_emote.hpp"
#include "vornacle_dat/archive/resource_source.hpp"

namespace vornacle_content {

// A typed asset: its key, and a reader over its bytes from offset 0.
template <class T>
concept Asset = requires(vornacle_common::BinaryReader& r) {
    { T::kNamespace } -> std::convertible_to<std::string_view>;
    { T::kFileId } -> std::convertible_to<std::uint32_t>;
    { T::read(r) } -> std::same_as<vornacle_common::BinResult<T>>;
};

// A record-reader error as a text error: its field contexts, outermost first, over its message.
vornacle_common::Error to_error(const vornacle_common::BinReadError& error);

class ContentRepository {
public:
    using SourceHandle = std::shared_ptr<const vornacle_dat::ResourceSource>;

    ContentRepository() = default;
    explicit ContentRepository(std::vector<SourceHandle> archives,
                               std::optional<std::string> client_data_path = std::nullopt)
        : archives_(std::move(archives)), client_data_path_(std::move(client_data_path)) {}

    // The asset T, read through the mounted archives; `label` names it in errors.
    template <Asset T>
    vornacle_common::Result<T> read_asset(std::string_view label) const {
        auto bytes = read_bytes({T::kNamespace, T::kFileId}, label);
        if (!bytes) return std::unexpected(std::move(bytes.error()));
        vornacle_common::BinaryReader reader(*bytes);
        auto asset = T::read(reader);  // bytes after the asset are ignored
        if (!asset) return std::unexpected(to_error(asset.error()).context(fmt::format("failed to parse {}", label)));
        return std::move(*asset);
    }

    // The chat pose table, read as "chat pose table", built into the soul-emote catalog.
    vornacle_common::Result<SoulEmoteCatalog> read_soul_emote_catalog() const;

    // "Missing asset eor/portal:0x0E000004 (skill table) in the mounted resource namespaces.",
    // or "... while reading client data from {path}." when a client-data path is given.
    static vornacle_common::Error missing_asset_error(const vornacle_dat::ResourceKey& key, std::string_view label,
                                                      const std::optional<std::string>& client_data_path);

    const std::vector<SourceHandle>& archives() const { return archives_; }
    const std::optional<std::string>& client_data_path() const { return client_data_path_; }

private:
    // The asset's bytes from the first source holding it unpruned, else the first pruned one.
    vornacle_common::Result<std::vector<std::uint8_t>> read_bytes(const vornacle_dat::ResourceKey& key,
                                                                  std::string_view label) const;

    std::vector<SourceHandle> archives_;
    std::optional<std::string> client_data_path_;
};

}  // namespace vornacle_content
