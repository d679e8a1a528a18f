// The player's run-rate scalar: how much faster than a walk the player runs, from the
// current Run skill and how heavily the player is loaded.
#pragma once

#include <optional>

#include "vornacle_world/context.hpp"

namespace vornacle_world {

// Burden over carrying capacity; 3 (far too heavy to run) whenever it cannot be known:
// no player, an inventory item the world does not hold, no Strength.
float player_load_ratio(const WorldContext& world);

// (run / (run + 200) * 11 * F + 4) / 4, where F falls from 1 to 0 as the load ratio goes
// from 1 to 2; 4.5 from a Run skill of 800 on, whatever the load.
float run_rate_for(std::uint32_t run_skill, float load_ratio);

// The scalar for the player's current Run skill; none when the player has no Run skill.
std::optional<float> player_run_rate(const WorldContext& world);

}  // namespace vornacle_world
