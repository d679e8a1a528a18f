// Writes the repository's asset archive from the synthetic tables of
// src/vornacle_dat/testing/synthetic_assets.cpp, each checked to read back first:
//     make_assets dats/assets.vna
// (the `assets` build target runs it on the checkout's dats/assets.vna).
#include <cstdio>
#include <string>

#include "vornacle_common/binary_reader.hpp"
#include "vornacle_dat/file_type/chat_pose_table.hpp"
#include "vornacle_dat/file_type/motion_kinematics.hpp"
#include "vornacle_dat/file_type/skill_table.hpp"
#include "vornacle_dat/file_type/spell_table.hpp"
#include "vornacle_dat/file_type/xp_table.hpp"
#include "vornacle_dat/testing/synthetic_assets.hpp"

namespace {

namespace ft = vornacle_dat::file_type;
using vornacle_dat::testing::SyntheticAsset;

// Accepts an asset as Table only when its namespace and file id are Table's own, so a wrong
// pairing is rejected before any byte is parsed; success also needs read to return a value.
template <class Table>
bool reads_as(const SyntheticAsset& asset) {
    if (asset.namespace_label != Table::kNamespace || asset.file_id != Table::kFileId) return false;
    vornacle_common::BinaryReader reader(asset.bytes);
    return Table::read(reader).has_value();
}

bool reads_back(const SyntheticAsset& asset) {
    // Tries each known table type in turn; an asset that matches none of them, or fails to parse
    // as its own type, stops the run.
    return reads_as<ft::SkillTable>(asset) || reads_as<ft::SpellTable>(asset) || reads_as<ft::XpTable>(asset) ||
           reads_as<ft::MotionKinematics>(asset) || reads_as<ft::ChatPoseTable>(asset);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s ARCHIVE\n", argv[0]);
        // Exit code 2 marks a usage error; 1 marks an asset that does not read back or a failed
        // write.
        return 2;
    }
    const auto assets = vornacle_dat::testing::synthetic_assets();
    // Every asset is checked before the archive is written, so one bad asset means nothing is
    // written at all.
    for (const SyntheticAsset& asset : assets) {
        if (!reads_back(asset)) {
            std::fprintf(stderr, "asset %.*s:0x%08X does not read back\n", int(asset.namespace_label.size()),
                         asset.namespace_label.data(), asset.file_id);
            return 1;
        }
    }
    if (auto written = vornacle_dat::testing::write_asset_archive(argv[1], assets); !written) {
        std::fprintf(stderr, "cannot write %s: %s\n", argv[1], written.error().to_string().c_str());
        return 1;
    }
    return 0;
}
