// The player's experience and level standing, as the experience table places it.
#pragma once

#include <cstdint>

#include "vornacle_common/describe.hpp"

namespace vornacle_world {

struct LevelInfo {
    std::uint64_t total_experience = 0;
    std::uint64_t unassigned_experience = 0;
    std::uint64_t available_luminance = 0;
    std::uint64_t next_level_experience = 0;
    std::uint64_t experience_into_level = 0;
    std::uint64_t level_span = 0;  // 0 at or beyond the table's last level
    std::uint32_t level = 0;
    std::uint32_t available_skill_credits = 0;

    friend bool operator==(const LevelInfo&, const LevelInfo&) = default;
};
VORNACLE_DESCRIBE(LevelInfo, total_experience, unassigned_experience, available_luminance, next_level_experience,
                  experience_into_level, level_span, level, available_skill_credits)

}  // namespace vornacle_world
