// WorldBootstrap: the immutable game tables a world is built from, each behind a shared
// handle so that the builder, the runtime and every world share one copy.
#pragma once

#include <memory>

#include "vornacle_content/soul_emote.hpp"
#include "vornacle_dat/file_type/motion_kinematics.hpp"
#include "vornacle_dat/file_type/skill_table.hpp"
#include "vornacle_dat/file_type/spell_table.hpp"
#include "vornacle_dat/file_type/xp_table.hpp"
#include "vornacle_world/spell.hpp"

namespace vornacle_world {

using vornacle_content::SoulEmoteCatalog;
using vornacle_dat::file_type::MotionKinematics;
using vornacle_dat::file_type::SkillTable;
using vornacle_dat::file_type::SpellTable;
using vornacle_dat::file_type::XpTable;

struct WorldBootstrap {
    std::shared_ptr<const SkillTable> skill_table;
    std::shared_ptr<const SpellTable> spell_table;
    std::shared_ptr<const XpTable> xp_table;
    std::shared_ptr<const MotionKinematics> motion_kinematics;
    std::shared_ptr<const SoulEmoteCatalog> soul_emote_catalog;

    static WorldBootstrap make(SkillTable skill_table, SpellTable spell_table, XpTable xp_table,
                               MotionKinematics motion_kinematics, SoulEmoteCatalog soul_emote_catalog);
    // Empty tables: what a world needs when there is no game data.
    static std::shared_ptr<const WorldBootstrap> synthetic();

    // A catalog of its own, converted from a copy of the spell table.
    std::shared_ptr<const SpellCatalog> spell_catalog() const;
};

}  // namespace vornacle_world
