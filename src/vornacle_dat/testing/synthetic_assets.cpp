/*
 * Builds five small game assets in their stored formats and packs them into an archive. The skill,
 * spell, experience and chat pose tables are written field by field with TableBytes in the exact
 * order their readers consume them, with a pad step after each string, while the motion kinematics
 * asset is filled as a struct and serialized by its own to_bytes. synthetic_assets types each
 * table by DatFileType::from_id of its file id, except motion kinematics, which takes
 * kMotionKinematicsTypeId, and write_asset_archive adds them to an uncompressed writer in list
 * order before writing.
 */
#include "vornacle_dat/testing/synthetic_assets.hpp"

#include <array>
#include <string_view>
#include <utility>

#include "vornacle_dat/archive/writer.hpp"
#include "vornacle_dat/file_type.hpp"
#include "vornacle_dat/file_type/chat_pose_table.hpp"
#include "vornacle_dat/file_type/motion_kinematics.hpp"
#include "vornacle_dat/file_type/skill_table.hpp"
#include "vornacle_dat/file_type/spell_table.hpp"
#include "vornacle_dat/file_type/xp_table.hpp"
#include "vornacle_dat/testing/table_bytes.hpp"

namespace vornacle_dat::testing {
namespace {

namespace ft = vornacle_dat::file_type;
using Bytes = std::vector<std::uint8_t>;

// One row of the skill table; divisor becomes the formula's z term and attr1, attr2 the formula's
// attributes.
struct Skill {
    std::uint32_t id;
    std::string_view name;
    std::string_view description;
    std::uint32_t trained_cost;
    std::uint32_t specialized_cost;
    std::uint32_t attr1;
    std::uint32_t attr2;
    std::uint32_t divisor;
};

// Ids are skill numbers; attributes are attribute numbers (1 strength to 6 self).
constexpr std::array kSkills{
    Skill{6, "Melee Defense", "Turning aside blows at close quarters.", 10, 20, 3, 4, 3},
    Skill{7, "Missile Defense", "Stepping out of the path of arrows and bolts.", 6, 10, 3, 4, 5},
    Skill{15, "Magic Defense", "Shrugging off hostile spells.", 12, 20, 5, 6, 7},
    Skill{21, "Healing", "Binding wounds with kits and care.", 6, 10, 4, 5, 3},
    Skill{22, "Jump", "Leaping higher and farther.", 0, 4, 1, 4, 2},
    Skill{24, "Run", "Moving quickly on foot.", 0, 4, 3, 0, 1},
};

Bytes skill_table() {
    TableBytes b;
    // Hashed-list header: entry count from kSkills and 32 buckets, which readers skip.
    b.u32(ft::SkillTable::kFileId).hashed(static_cast<std::uint16_t>(kSkills.size()), 32);
    for (const Skill& s : kSkills) {
        // Description comes before name, and each string is padded so the next u32 starts on a
        // multiple of 4.
        b.u32(s.id).pstring(s.description).pad().pstring(s.name).pad();
        // The icon id is offset by the skill id, e.g. skill 6 gets 0x06000106.
        b.u32(0x06000100 + s.id).u32(s.trained_cost).u32(s.specialized_cost);
        // Skills with no trained cost, Jump and Run here, get category 2, the rest 1.
        b.u32(s.trained_cost == 0 ? 2 : 1).u32(1).u32(1);          // category, chargen use, min level
        b.u32(1).u32(1).u32(1).u32(s.divisor).u32(s.attr1).u32(s.attr2);  // formula w x y z, attributes
        b.put(999.0).put(0.0).put(1.0);                             // upper bound, lower bound, learn mod
    }
    return b.bytes();
}

struct Spell {
    std::uint32_t id;
    std::string_view name;
    std::string_view description;
    std::uint32_t school;
    std::uint32_t base_mana;
    std::uint32_t power;
    std::uint32_t meta_spell_type;  // 1 enchantment, 7 portal summon, others without extras
};

constexpr std::array kSpells{
    Spell{1, "Spark Bolt", "Throws a crackling spark at the target.", 1, 15, 10, 2},
    Spell{2, "Stone Skin", "Hardens the caster's skin against blows.", 3, 20, 25, 1},
    Spell{3, "Swift Feet", "Quickens the target's stride.", 3, 20, 25, 1},
    Spell{4, "Mend Wounds", "Closes a few of the target's wounds.", 2, 10, 15, 5},
    Spell{5, "Homeward Step", "Opens a passage to the caster's home.", 4, 50, 50, 7},
};

Bytes spell_table() {
    TableBytes b;
    b.u32(ft::SpellTable::kFileId).hashed(static_cast<std::uint16_t>(kSpells.size()), 64);
    for (const Spell& s : kSpells) {
        b.u32(s.id).obfuscated(s.name).pad().obfuscated(s.description).pad();
        // school is written twice, as school and as category.
        b.u32(s.school).u32(0x06003000 + s.id).u32(s.school).u32(0).u32(s.base_mana);  // school, icon, category, bitfield, mana
        b.put(10.0f).put(0.5f);                                 // base range constant, base range mod
        b.u32(s.power).put(1.0f).u32(1).put(0.05f);             // power, economy, formula version, component loss
        b.u32(s.meta_spell_type).u32(s.id);
        // Only meta types 1 and 7 carry extra fields; every other type goes straight on to the
        // component list.
        if (s.meta_spell_type == 1) b.put(1800.0).put(0.0f).put(1.0f);  // duration, degrade modifier and limit
        if (s.meta_spell_type == 7) b.put(30.0);                         // portal lifetime
        // Eight component ids derived from the spell id, e.g. spell 3 gets 31 to 38.
        for (std::uint32_t c = 1; c <= 8; ++c) b.u32(s.id * 10 + c);
        b.u32(0).u32(0).u32(0);                                 // caster, target, fizzle effects
        b.put(0.0).put(0.0f);                                   // recovery interval, amount
        b.u32(s.id).u32(0).u32(0);                              // display order, target type, mana mod
    }
    // An empty hashed list closes the table.
    b.hashed(0);  // no spell sets
    return b.bytes();
}

// Ten ranks of attributes, vitals and skills and ten character levels, on simple curves.
Bytes xp_table() {
    // kRanks is int32 so put writes it as the header's signed rank counts.
    constexpr std::int32_t kRanks = 10;
    constexpr std::uint32_t kLevels = 10;
    TableBytes b;
    b.u32(ft::XpTable::kFileId).put(kRanks).put(kRanks).put(kRanks).put(kRanks).u32(kLevels);
    for (std::uint32_t multiplier : {110u, 70u, 50u, 30u}) {  // attributes, vitals, trained, specialized
        // Each list gets kRanks + 1 entries, ranks 0 to 10, since the reader takes count plus one;
        // e.g. attribute rank 3 costs 110 * 9 = 990.
        for (std::uint32_t rank = 0; rank <= kRanks; ++rank) b.u32(multiplier * rank * rank);
    }
    // The ternary's common type is uint64_t, so put writes 8-byte entries; level 2 needs 1000 * 1
    // * 2 = 2000 and level 10 needs 810000.
    for (std::uint64_t level = 0; level <= kLevels; ++level) b.put(level == 0 ? 0 : 1000 * (level - 1) * (level - 1) * level);
    // Levels 0 and 1 grant no credit, levels 5 and 10 grant 2, the rest 1.
    for (std::uint32_t level = 0; level <= kLevels; ++level) b.u32(level <= 1 ? 0 : (level % 5 == 0 ? 2 : 1));
    return b.bytes();
}

struct Pose {
    std::string_view token;
    std::string_view pose;
    std::string_view my_emote;
    std::string_view other_emote;
};

constexpr std::array kPoses{
    Pose{"wave", "Wave", "You wave.", "waves."},
    Pose{"shrug", "Shrug", "You shrug.", "shrugs."},
    Pose{"cheer", "Cheer", "You cheer.", "cheers, raising %p fists."},
    Pose{"laugh", "HeartyLaugh", "You laugh heartily.", "laughs heartily."},
    Pose{"kneel", "KneelState", "You kneel.", "kneels."},
};

Bytes chat_pose_table() {
    TableBytes b;
    // Two hashed lists with the same count: token to pose name, then pose name to the two emote
    // texts.
    b.u32(ft::ChatPoseTable::kFileId).hashed(static_cast<std::uint16_t>(kPoses.size()), 32);
    for (const Pose& p : kPoses) b.pstring(p.token).pad().pstring(p.pose).pad();
    b.hashed(static_cast<std::uint16_t>(kPoses.size()), 32);
    for (const Pose& p : kPoses) b.pstring(p.pose).pad().pstring(p.my_emote).pad().pstring(p.other_emote).pad();
    return b.bytes();
}

// One human-sized setup whose motion table walks, runs and turns in the peaceful stance.
Bytes motion_kinematics() {
    // All four cycles are stored under this one stance key in the table with id kTable.
    constexpr std::uint32_t kNonCombat = 0x8000003D;
    constexpr std::uint32_t kTable = 0x09000001;
    ft::MotionKinematicsTable table(kTable, kNonCombat);
    // The two forward motions set only the first vector, 3 and 4 along y; the two turns set only
    // the second, about z with opposite signs.
    table.insert_cycle_kinematics(kNonCombat, 0x45000005, {vornacle_common::Vector3{0, 3.0f, 0}, std::nullopt});
    table.insert_cycle_kinematics(kNonCombat, 0x44000007, {vornacle_common::Vector3{0, 4.0f, 0}, std::nullopt});
    table.insert_cycle_kinematics(kNonCombat, 0x6500000D, {std::nullopt, vornacle_common::Vector3{0, 0, -1.5f}});
    table.insert_cycle_kinematics(kNonCombat, 0x6500000E, {std::nullopt, vornacle_common::Vector3{0, 0, 1.5f}});
    ft::MotionKinematics asset;
    asset.motion_tables.emplace(kTable, std::move(table));
    // The default-table map points the one setup id at kTable.
    asset.default_motion_tables = {{0x02000001, kTable}};
    return asset.to_bytes();
}

SyntheticAsset game_table(std::string_view label, std::uint32_t file_id, Bytes bytes) {
    return {label, file_id, ft::DatFileType::from_id(file_id), std::move(bytes)};
}

}  // namespace

std::vector<SyntheticAsset> synthetic_assets() {
    std::vector<SyntheticAsset> assets;
    assets.push_back(game_table(ft::SkillTable::kNamespace, ft::SkillTable::kFileId, skill_table()));
    assets.push_back(game_table(ft::SpellTable::kNamespace, ft::SpellTable::kFileId, spell_table()));
    assets.push_back(game_table(ft::XpTable::kNamespace, ft::XpTable::kFileId, xp_table()));
    // Motion kinematics takes its type id from a constant rather than from from_id.
    assets.push_back({ft::MotionKinematics::kNamespace, ft::MotionKinematics::kFileId, ft::kMotionKinematicsTypeId,
                      motion_kinematics()});
    assets.push_back(game_table(ft::ChatPoseTable::kNamespace, ft::ChatPoseTable::kFileId, chat_pose_table()));
    return assets;
}

DatResult<void> write_asset_archive(const std::filesystem::path& path, const std::vector<SyntheticAsset>& assets) {
    VnaWriter writer;
    writer.set_compression(false);
    for (const SyntheticAsset& asset : assets) {
        // The first failing add is returned unchanged and nothing is written.
        if (auto added = writer.add(asset.namespace_label, asset.file_id, asset.type_id, asset.bytes); !added) {
            return added;
        }
    }
    return std::move(writer).write(path);
}

}  // namespace vornacle_dat::testing
