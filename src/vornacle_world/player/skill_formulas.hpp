// The attributes each skill is derived from: one or two attributes and a divisor per skill.
#pragma once

#include <cstdint>
#include <optional>

#include "vornacle_common/stats.hpp"

namespace vornacle_world {

struct SkillAttributeFormula {
    vornacle_common::SkillType skill;
    vornacle_common::AttributeType first;
    std::optional<vornacle_common::AttributeType> second;  // none for one-attribute skills
    std::uint32_t divisor = 1;

    friend constexpr bool operator==(const SkillAttributeFormula&, const SkillAttributeFormula&) = default;
};

// The formula of a skill id, none outside 1-54.
std::optional<SkillAttributeFormula> skill_attribute_formula(std::uint32_t skill_id);

}  // namespace vornacle_world
