// The formulas that turn the player's raw stats and enchantments into what the character
// has: attribute current values, vital maxima, skill values, resistances and vitae.
//
// All arithmetic is in 32-bit floats, as the server computes it; rounding is half away
// from zero, and every float-to-integer step saturates (negative and NaN give 0 for
// unsigned results). Unsigned sums of stored ranks saturate instead of wrapping.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>

#include "vornacle_world/player/enchantments.hpp"

namespace vornacle_world::stats_calc {

using magic::Enchantment;

// round half away from zero, then to u32 saturating.
std::uint32_t round_to_u32(float value);

constexpr std::uint32_t saturating_add(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t sum = a + b;
    return sum < a ? std::numeric_limits<std::uint32_t>::max() : sum;
}

// The six attributes' values, indexed by attribute id - 1 (Strength first, Self last).
using AttributeValues = std::array<std::uint32_t, 6>;

// The product (1 when none) and the sum (0 when none) of the winning enchantments of one
// multiplicative and one additive mask for `key`.
struct EnchantmentFactors {
    float multiplier = 1.0f;
    float bonus = 0.0f;

    float apply(float value) const { return multiplier * value + bonus; }
};
EnchantmentFactors enchantment_factors(std::span<const Enchantment> list, std::uint32_t multiplier_mask,
                                       std::uint32_t bonus_mask, std::uint32_t key);

// round(M * base + A) for an attribute, without the floor: the value the attribute update
// stores before the next refresh.
std::uint32_t enchanted_attribute(std::uint32_t base, std::span<const Enchantment> list, std::uint32_t attribute);
// The attribute's current value: as above, but never below 10 when base >= 10, else 1.
std::uint32_t attribute_current(std::uint32_t base, std::span<const Enchantment> list, std::uint32_t attribute);

// What the attributes add to a vital's maximum: half Endurance (rounded) for Health,
// Endurance for Stamina, Self for Mana and any other id.
std::uint32_t vital_attribute_contribution(std::uint32_t vital, std::uint32_t endurance, std::uint32_t self);

// round(M * (ranks + start + contribution) + A), never below 5 when the unbuffed sum is at
// least 5, else 1.
std::uint32_t vital_buffed_maximum(std::uint32_t vital, std::uint32_t ranks_and_start, std::uint32_t contribution,
                                   std::span<const Enchantment> list);

// The attribute part of a skill: round((first + second) / divisor); 0 for an unknown skill.
std::uint32_t skill_attribute_part(std::uint32_t skill, const AttributeValues& attributes);
// ranks + init + the attribute part; with enchantments, round(M * that + A) floored at 0.
// `attributes` are base values without enchantments and current values with them.
std::uint32_t skill_value(std::uint32_t skill, std::uint32_t ranks, std::uint32_t init,
                          const AttributeValues& attributes, std::optional<std::span<const Enchantment>> enchantments);

// The cap that Strength + Endurance puts on protections against the seven physical and
// elemental damage types: 1 up to 200, falling to 0.5 at 500.
float natural_resistance_cap(std::uint32_t strength_and_endurance);

// One damage type's multiplier: weaknesses (enchantment values above 1) times protections
// (below 1) capped by `natural_cap` and reduced by `augmentation` tenths, times `base`.
float resistance_multiplier(std::span<const Enchantment> list, std::uint32_t resist_property, float natural_cap,
                            std::optional<std::int32_t> augmentation, float base);

// The product of the vitae enchantments over any key (1 when none).
float vitae_multiplier(std::span<const Enchantment> list);

}  // namespace vornacle_world::stats_calc
