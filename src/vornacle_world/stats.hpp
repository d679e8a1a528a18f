// Derived stats: damage resistances and the snapshot of attributes, vitals, skills,
// armor and vitae that the world last reported to the front end.
#pragma once

#include <cstdint>
#include <vector>

#include "vornacle_common/describe.hpp"
#include "vornacle_world/player/records.hpp"

namespace vornacle_world {

// Damage-taken multipliers: 1.0 is no change, lower is resistant.
struct Resistances {
    float slash = 1.0f;
    float pierce = 1.0f;
    float bludgeon = 1.0f;
    float fire = 1.0f;
    float cold = 1.0f;
    float acid = 1.0f;
    float electric = 1.0f;
    float nether = 1.0f;

    friend bool operator==(const Resistances&, const Resistances&) = default;
};
VORNACLE_DESCRIBE(Resistances, slash, pierce, bludgeon, fire, cold, acid, electric, nether)

// The payload of a derived-stats report; snapshots are sorted by id.
struct DerivedStatsData {
    std::vector<AttributeRecord> attributes;
    std::vector<VitalRecord> vitals;
    std::vector<SkillRecord> skills;
    Resistances resistances;
    std::int32_t armor = 0;
    float vitae_multiplier = 1.0f;

    friend bool operator==(const DerivedStatsData&, const DerivedStatsData&) = default;
};
VORNACLE_DESCRIBE(DerivedStatsData, attributes, vitals, skills, resistances, armor, vitae_multiplier)

// What the last derived-stats report carried, so an unchanged state is not reported again.
using LastSentStats = DerivedStatsData;

}  // namespace vornacle_world
