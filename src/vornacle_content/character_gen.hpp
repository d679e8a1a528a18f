// `CharacterGenCatalog`: what character creation needs to know about the game's choices:
// start areas, heritage groups (genders with appearance options, templates, budgets and
// per-skill cost overrides) and skills with their default costs. Assembled directly from its
// records by whoever supplies the data; read-only afterwards.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "vornacle_common/position.hpp"

namespace vornacle_content {

struct CharacterGenStarterArea {
    std::string name;
    std::vector<vornacle_common::WorldPosition> locations;
    std::uint32_t id = 0;  // equal to the area's position in the catalog's list
};

struct CharacterGenGear {
    std::string name;
    std::uint32_t clothing_table = 0;
    std::uint32_t weenie_default = 0;
};

// One list per appearance choice; a list's length is the number of valid choices, numbered
// from 0. An empty headgear list means no headgear.
struct CharacterGenAppearanceOptions {
    std::vector<std::uint32_t> hair_colors;
    std::vector<std::uint32_t> hair_styles;
    std::vector<std::uint32_t> eye_colors;
    std::vector<std::uint32_t> eyes;
    std::vector<std::uint32_t> noses;
    std::vector<std::uint32_t> mouths;
    std::vector<CharacterGenGear> headgear_styles;
    std::vector<CharacterGenGear> shirt_styles;
    std::vector<CharacterGenGear> pants_styles;
    std::vector<CharacterGenGear> footwear_styles;
    // Bounds the headgear, shirt, pants and footwear colour choices alike.
    std::vector<std::uint32_t> clothing_colors;
};

struct CharacterGenGenderDefinition {
    std::string name;
    CharacterGenAppearanceOptions appearance;
};

struct CharacterGenTemplate {
    std::string name;
    std::vector<std::uint32_t> normal_skills;   // skill ids the template trains
    std::vector<std::uint32_t> primary_skills;  // skill ids it specialises
    std::uint64_t marker = 0;                   // 0 for an ordinary template
    std::uint32_t strength = 0;
    std::uint32_t endurance = 0;
    std::uint32_t coordination = 0;
    std::uint32_t quickness = 0;
    std::uint32_t focus = 0;
    std::uint32_t self = 0;
};

struct CharacterGenSkillCosts {
    std::uint32_t train_cost = 0;
    // Charged on top of the training cost for a specialised skill.
    std::uint32_t specialize_cost = 0;
    friend bool operator==(const CharacterGenSkillCosts&, const CharacterGenSkillCosts&) = default;
};

struct CharacterGenHeritageGroup {
    std::string name;
    // The areas allowed to the heritage: the first list followed by the second.
    std::vector<std::uint32_t> primary_start_areas;
    std::vector<std::uint32_t> secondary_start_areas;
    std::vector<CharacterGenTemplate> templates;  // a build picks one by position
    std::map<std::uint32_t, CharacterGenGenderDefinition> genders;
    std::map<std::uint32_t, CharacterGenSkillCosts> skill_cost_overrides;  // by skill id
    std::uint32_t attribute_budget = 0;  // the six attributes must add up to exactly this
    std::uint32_t skill_budget = 0;      // credits a build may spend on skills
};

struct CharacterGenSkillDefinition {
    std::string name;
    std::uint32_t id = 0;
    CharacterGenSkillCosts costs;  // the defaults, unless the heritage overrides them
    bool raisable_at_creation = false;  // may be raised above untrained at creation
};

struct CharacterGenCatalog {
    std::vector<CharacterGenStarterArea> starter_areas;
    std::map<std::uint32_t, CharacterGenHeritageGroup> heritage_groups;
    std::map<std::uint32_t, CharacterGenSkillDefinition> skills;
    // The length a character's skill list must have; it is indexed by skill id.
    std::uint64_t skill_slot_count = 0;

    // The area at position `id`, only when it carries that id.
    const CharacterGenStarterArea* starter_area(std::uint32_t id) const;
    const CharacterGenHeritageGroup* heritage_group(std::uint32_t id) const;
    const CharacterGenSkillDefinition* skill_definition(std::uint32_t id) const;
    // The heritage's override, else the skill's defaults (also for an unknown heritage);
    // none for an unknown skill.
    std::optional<CharacterGenSkillCosts> skill_costs_for_heritage(std::uint32_t heritage_id,
                                                                   std::uint32_t skill_id) const;
    // The heritage's two area lists, one after the other; none for an unknown heritage.
    std::optional<std::vector<std::uint32_t>> allowed_start_area_ids_for_heritage(std::uint32_t heritage_id) const;
};

}  // namespace vornacle_content
