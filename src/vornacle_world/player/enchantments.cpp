/*
 * Holds the out-of-line half of the enchantment rules: collecting the per-category winners,
 * folding their values into a product or a sum, applying armor enchantments to a base value, and
 * the in-place list edits made for magic events. All winner selection goes through
 * for_each_top_enchantment, so these functions share its one-winner-per-category choice and its
 * ascending-category order.
 */
#include "vornacle_world/player/enchantments.hpp"

#include <algorithm>
#include <cmath>

#include "vornacle_common/numeric.hpp"

namespace vornacle_world::magic {

// The pointers point into list and stay valid only while its storage is unchanged.
std::vector<const Enchantment*> get_top_enchantments(std::span<const Enchantment> list, std::uint32_t mask,
                                                     std::uint32_t key, bool any_key) {
    std::vector<const Enchantment*> winners;
    for_each_top_enchantment(list, {mask, key, any_key}, [&](const Enchantment& e) { winners.push_back(&e); });
    return winners;
}

float top_enchantment_product(std::span<const Enchantment> list, EnchantmentFilter filter) {
    float product = 1.0f;
    for_each_top_enchantment(list, filter, [&](const Enchantment& e) { product *= e.stat_mod_value; });
    return product;
}

float top_enchantment_sum(std::span<const Enchantment> list, EnchantmentFilter filter) {
    float sum = 0.0f;
    for_each_top_enchantment(list, filter, [&](const Enchantment& e) { sum += e.stat_mod_value; });
    return sum;
}

std::int32_t get_enchanted_armor(std::int32_t base, std::span<const Enchantment> list) {
    // Both the multiplier and the bonus are taken over any key; with no armor enchantments they
    // are 1 and 0, so the base comes back unchanged. For example, 1.5 * 100 + 20 = 170.
    const float m = top_enchantment_product(list, {mask::kArmorMultiplier, 0, true});
    const float a = top_enchantment_sum(list, {mask::kArmorBonus, 0, true});
    // std::round takes halves away from zero (2.5 to 3, -2.5 to -3) before the saturating cast
    // clamps the result to the int32 range.
    return vornacle_common::saturating_cast<std::int32_t>(std::round(m * static_cast<float>(base) + a));
}

void upsert_enchantment(std::vector<Enchantment>& list, const Enchantment& enchantment) {
    // The match needs both spell id and layer, so the same spell at another layer stays a separate
    // entry.
    const auto same = std::ranges::find_if(list, [&](const Enchantment& e) {
        return e.spell_id == enchantment.spell_id && e.layer == enchantment.layer;
    });
    if (same != list.end()) {
        *same = enchantment;
    } else {
        list.push_back(enchantment);
    }
}

void remove_enchantment(std::vector<Enchantment>& list, std::uint16_t spell_id, std::uint16_t layer) {
    std::erase_if(list, [&](const Enchantment& e) { return e.spell_id == spell_id && e.layer == layer; });
}

void purge_enchantments(std::vector<Enchantment>& list, bool bad_only) {
    // An entry survives if it has any bit of keep, so vitae entries survive either purge.
    const std::uint32_t keep = bad_only ? (kind::kBeneficial | kind::kVitae) : kind::kVitae;
    std::erase_if(list, [&](const Enchantment& e) { return (e.stat_mod_type & keep) == 0; });
}

}  // namespace vornacle_world::magic
