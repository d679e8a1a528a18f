/*
 * Turns stored bases, ranks and the enchantment list into the values the character has.
 * Attributes, vitals and skills share one path: enchantment_factors collects a multiplier and a
 * bonus for the stat's key, apply computes multiplier * value + bonus, and the result is rounded
 * and then clamped to a floor set by the unenchanted value. Skill values read attribute values
 * passed in by the caller, so those must be computed first. Resistances and vitae instead multiply
 * enchantment values directly.
 */
#include "vornacle_world/player/stats_calc.hpp"

#include <algorithm>
#include <cmath>

#include "vornacle_common/numeric.hpp"
#include "vornacle_world/player/skill_formulas.hpp"

namespace vornacle_world::stats_calc {

std::uint32_t round_to_u32(float value) {
    return vornacle_common::saturating_round<std::uint32_t>(value);
}

EnchantmentFactors enchantment_factors(std::span<const Enchantment> list, std::uint32_t multiplier_mask,
                                       std::uint32_t bonus_mask, std::uint32_t key) {
    // Both lookups pass false as the third selector field, so only enchantments keyed to this
    // exact stat count, unlike vitae_multiplier, which passes true to read vitae over any key.
    return {magic::top_enchantment_product(list, {multiplier_mask, key, false}),
            magic::top_enchantment_sum(list, {bonus_mask, key, false})};
}

namespace {

// To u32 of the greater of a value and its floor; a value that is not a number (from an
// enchantment that is not one) gives the floor, so a stat never reads below it.
std::uint32_t floored_to_u32(float value, float floor) {
    // std::fmax returns the other operand when one is NaN, which is how a NaN result becomes the
    // floor; the cast then saturates at the u32 maximum.
    return vornacle_common::saturating_cast<std::uint32_t>(std::fmax(value, floor));
}

float enchanted_attribute_value(std::uint32_t base, std::span<const Enchantment> list, std::uint32_t attribute) {
    const auto f = enchantment_factors(list, magic::mask::kAttributeMultiplier, magic::mask::kAttributeBonus, attribute);
    // Rounding happens before any floor or cast, so enchanted_attribute and attribute_current
    // agree except where the floor lifts the value; for example base 100 with ×1.25 and +5 gives
    // 130.
    return std::round(f.apply(static_cast<float>(base)));
}

}  // namespace

std::uint32_t enchanted_attribute(std::uint32_t base, std::span<const Enchantment> list, std::uint32_t attribute) {
    // No floor applies here: base 9 with a -20 bonus rounds to -11 and saturates to 0.
    return vornacle_common::saturating_cast<std::uint32_t>(enchanted_attribute_value(base, list, attribute));
}

std::uint32_t attribute_current(std::uint32_t base, std::span<const Enchantment> list, std::uint32_t attribute) {
    // The floor follows the unenchanted base, so base 10 with -20 reads 10, base 9 reads 1, and
    // base 100 has room to drop to 80.
    const float floor = base >= 10 ? 10.0f : 1.0f;
    return floored_to_u32(enchanted_attribute_value(base, list, attribute), floor);
}

std::uint32_t vital_attribute_contribution(std::uint32_t vital, std::uint32_t endurance, std::uint32_t self) {
    switch (vital) {
        // Health takes half of Endurance, rounded half away from zero, so an Endurance of 45
        // contributes 23.
        case 1: return round_to_u32(static_cast<float>(endurance) * 0.5f);
        case 3: return endurance;
        // Every other id, including ones that name no vital, takes Self.
        default: return self;
    }
}

std::uint32_t vital_buffed_maximum(std::uint32_t vital, std::uint32_t ranks_and_start, std::uint32_t contribution,
                                   std::span<const Enchantment> list) {
    // Saturating, so very large stored ranks clamp at the u32 maximum instead of wrapping to a
    // small maximum.
    const std::uint32_t unbuffed = saturating_add(ranks_and_start, contribution);
    const auto f = enchantment_factors(list, magic::mask::kVitalMultiplier, magic::mask::kVitalBonus, vital);
    const float value = std::round(f.apply(static_cast<float>(unbuffed)));
    // As with attributes, the unbuffed sum picks the floor: 2 + 3 under a -100 drain stays at 5,
    // while 2 + 2 drops only to 1.
    const float floor = unbuffed >= 5 ? 5.0f : 1.0f;
    return floored_to_u32(value, floor);
}

std::uint32_t skill_attribute_part(std::uint32_t skill, const AttributeValues& attributes) {
    const auto formula = skill_attribute_formula(skill);
    // An unknown skill gets no attribute part, so its value is just ranks + init; id 55 with 3 and
    // 4 gives 7.
    if (!formula) return 0;
    const auto value = [&](vornacle_common::AttributeType a) {
        // AttributeValues is indexed by id - 1, so this relies on the six attributes having
        // numeric values 1 to 6.
        return static_cast<float>(attributes[vornacle_common::to_repr(a) - 1]);
    };
    const float second = formula->second ? value(*formula->second) : 0.0f;
    // The division is in floats and rounded afterwards: Focus 70 plus Self 40 over 7 is 15.71,
    // which gives 16.
    return round_to_u32((value(formula->first) + second) / static_cast<float>(formula->divisor));
}

std::uint32_t skill_value(std::uint32_t skill, std::uint32_t ranks, std::uint32_t init,
                          const AttributeValues& attributes, std::optional<std::span<const Enchantment>> enchantments) {
    const std::uint32_t raw = saturating_add(saturating_add(ranks, init), skill_attribute_part(skill, attributes));
    // Without an enchantment list, the raw saturating sum comes back with no rounding or floor;
    // this is the base-value path.
    if (!enchantments) return raw;
    const auto f = enchantment_factors(*enchantments, magic::mask::kSkillMultiplier, magic::mask::kSkillBonus, skill);
    // A floor of 0 only turns negative and NaN results into 0; a -1000 bonus on a skill of 65
    // gives 0.
    return floored_to_u32(std::round(f.apply(static_cast<float>(raw))), 0.0f);
}

float natural_resistance_cap(std::uint32_t strength_and_endurance) {
    // The cap does not restrict up to 200. Above that it falls by half over the next 300 points
    // and stays at 0.5 from 500 up; for example 300 gives 1 - 100/300 * 0.5 ≈ 0.833.
    if (strength_and_endurance <= 200) return 1.0f;
    const float t = static_cast<float>(strength_and_endurance);
    return std::max(1.0f - (t - 200.0f) / 300.0f * 0.5f, 0.5f);
}

float resistance_multiplier(std::span<const Enchantment> list, std::uint32_t resist_property, float natural_cap,
                            std::optional<std::int32_t> augmentation, float base) {
    float weakness = 1.0f;
    float protection = 1.0f;
    magic::for_each_top_enchantment(list, {magic::mask::kResistance, resist_property, false},
                                    [&](const Enchantment& e) {
                                        // Values of exactly 1.0 count as neither weakness nor
                                        // protection.
                                        if (e.stat_mod_value > 1.0f) weakness *= e.stat_mod_value;
                                        if (e.stat_mod_value < 1.0f) protection *= e.stat_mod_value;
                                    });
    // Only protections are capped, and because protection starts at 1, the natural cap applies
    // even when no protection enchantment is present; cap 0.833 with a 0.9 protection gives 0.833.
    float capped = std::min(natural_cap, protection);
    if (augmentation && *augmentation > 0) {
        // Each augmentation point removes a tenth of the capped value, reaching 0 at ten or more;
        // none, zero or a negative count leaves it unchanged, and two points multiply by 0.8.
        capped *= 1.0f - std::min(static_cast<float>(*augmentation) * 0.1f, 1.0f);
    }
    return weakness * capped * base;
}

float vitae_multiplier(std::span<const Enchantment> list) {
    return magic::top_enchantment_product(list, {magic::mask::kVitae, 0, true});
}

}  // namespace vornacle_world::stats_calc
