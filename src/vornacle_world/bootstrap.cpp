/*
 * Builds WorldBootstrap values by moving each table into its own shared const handle, so copies of
 * a bootstrap share the tables.
 */
#include "vornacle_world/bootstrap.hpp"

#include <utility>

namespace vornacle_world {

WorldBootstrap WorldBootstrap::make(SkillTable skill_table, SpellTable spell_table, XpTable xp_table,
                                    MotionKinematics motion_kinematics, SoulEmoteCatalog soul_emote_catalog) {
    return WorldBootstrap{
        std::make_shared<const SkillTable>(std::move(skill_table)),
        std::make_shared<const SpellTable>(std::move(spell_table)),
        std::make_shared<const XpTable>(std::move(xp_table)),
        std::make_shared<const MotionKinematics>(std::move(motion_kinematics)),
        std::make_shared<const SoulEmoteCatalog>(std::move(soul_emote_catalog)),
    };
}

std::shared_ptr<const WorldBootstrap> WorldBootstrap::synthetic() {
    // The bootstrap itself also sits behind a shared handle, with every table default-constructed.
    return std::make_shared<const WorldBootstrap>(
        make(SkillTable{}, SpellTable{}, XpTable{}, MotionKinematics{}, SoulEmoteCatalog{}));
}

std::shared_ptr<const SpellCatalog> WorldBootstrap::spell_catalog() const {
    // Each call builds a new catalog, so a caller that wants one catalog must keep the returned
    // handle.
    return std::make_shared<const SpellCatalog>(SpellCatalog(*spell_table));
}

}  // namespace vornacle_world
