// The player's attribute, vital and skill records as the world keeps and reports them.
// A record's next cost is the experience-table price of its next rank, absent when the
// table has no entry for it.
#pragma once

#include <cstdint>
#include <optional>

#include "vornacle_common/describe.hpp"

namespace vornacle_world {

struct AttributeRecord {
    std::optional<std::uint32_t> next_cost;
    std::uint32_t attribute = 0;
    std::uint32_t ranks = 0;
    std::uint32_t start = 0;
    std::uint32_t xp = 0;
    std::uint32_t base = 0;
    std::uint32_t current = 0;

    friend bool operator==(const AttributeRecord&, const AttributeRecord&) = default;
};
VORNACLE_DESCRIBE(AttributeRecord, next_cost, attribute, ranks, start, xp, base, current)

struct VitalRecord {
    std::optional<std::uint32_t> next_cost;
    std::uint32_t vital = 0;
    std::uint32_t ranks = 0;
    std::uint32_t start = 0;
    std::uint32_t xp = 0;
    std::uint32_t base_maximum = 0;
    std::uint32_t buffed_maximum = 0;
    std::uint32_t current = 0;

    friend bool operator==(const VitalRecord&, const VitalRecord&) = default;
};
VORNACLE_DESCRIBE(VitalRecord, next_cost, vital, ranks, start, xp, base_maximum, buffed_maximum, current)

struct SkillRecord {
    std::optional<std::uint32_t> next_cost;
    std::uint32_t advancement_class = 1;  // 0 Inactive, 1 Untrained, 2 Trained, 3 Specialized
    std::uint32_t skill = 0;
    std::uint32_t ranks = 0;
    std::uint32_t init = 0;
    std::uint32_t xp = 0;
    std::uint32_t base = 0;
    std::uint32_t current = 0;
    std::int32_t trained_cost = 0;
    std::int32_t specialized_cost = 0;

    friend bool operator==(const SkillRecord&, const SkillRecord&) = default;
};
VORNACLE_DESCRIBE(SkillRecord, next_cost, advancement_class, skill, ranks, init, xp, base, current, trained_cost,
                  specialized_cost)

}  // namespace vornacle_world
