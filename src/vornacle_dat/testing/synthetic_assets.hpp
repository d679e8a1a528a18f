// Small made-up game data for a client runtime: the skill, spell, experience and chat pose
// tables and the motion-kinematics asset, each in its stored format, and the archive that
// holds all five under the keys a runtime loads them from. The repository's dats/assets.vna
// is this archive, written by tools/make_assets.cpp.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "vornacle_dat/error.hpp"

namespace vornacle_dat::testing {

struct SyntheticAsset {
    std::string_view namespace_label;
    std::uint32_t file_id = 0;
    std::uint32_t type_id = 0;
    std::vector<std::uint8_t> bytes;
};

// The five assets, in the order a runtime loads them: skills, spells, experience, motion
// kinematics, chat poses. The chat pose table maps the tokens "wave", "shrug", "cheer",
// "laugh" and "kneel" to poses with texts.
std::vector<SyntheticAsset> synthetic_assets();

// Writes the archive of the given assets, uncompressed, so that its bytes depend on nothing
// but the assets.
DatResult<void> write_asset_archive(const std::filesystem::path& path, const std::vector<SyntheticAsset>& assets);

}  // namespace vornacle_dat::testing
