/*
 * Lookups over a CharacterGenCatalog: areas by position, heritage groups and skills by map key,
 * skill costs with heritage overrides, and a heritage's allowed start areas. An unknown id gives
 * null or none instead of failing.
 */
#include "vornacle_content/character_gen.hpp"

namespace vornacle_content {

namespace {

template <class Map>
const typename Map::mapped_type* find(const Map& map, typename Map::key_type key) {
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

}  // namespace

const CharacterGenStarterArea* CharacterGenCatalog::starter_area(std::uint32_t id) const {
    // Checking the stored id as well stops a list that is out of order from returning the wrong
    // area.
    if (id >= starter_areas.size() || starter_areas[id].id != id) return nullptr;
    return &starter_areas[id];
}

const CharacterGenHeritageGroup* CharacterGenCatalog::heritage_group(std::uint32_t id) const {
    return find(heritage_groups, id);
}

const CharacterGenSkillDefinition* CharacterGenCatalog::skill_definition(std::uint32_t id) const {
    return find(skills, id);
}

std::optional<CharacterGenSkillCosts> CharacterGenCatalog::skill_costs_for_heritage(std::uint32_t heritage_id,
                                                                                    std::uint32_t skill_id) const {
    // The skill must exist first, so an override for an undefined skill still gives none.
    const auto* skill = skill_definition(skill_id);
    if (skill == nullptr) return std::nullopt;
    if (const auto* heritage = heritage_group(heritage_id)) {
        if (const auto* costs = find(heritage->skill_cost_overrides, skill_id)) return *costs;
    }
    return skill->costs;
}

std::optional<std::vector<std::uint32_t>> CharacterGenCatalog::allowed_start_area_ids_for_heritage(
    std::uint32_t heritage_id) const {
    const auto* heritage = heritage_group(heritage_id);
    if (heritage == nullptr) return std::nullopt;
    std::vector<std::uint32_t> ids;
    ids.reserve(heritage->primary_start_areas.size() + heritage->secondary_start_areas.size());
    ids.insert(ids.end(), heritage->primary_start_areas.begin(), heritage->primary_start_areas.end());
    ids.insert(ids.end(), heritage->secondary_start_areas.begin(), heritage->secondary_start_areas.end());
    return ids;
}

}  // namespace vornacle_content
