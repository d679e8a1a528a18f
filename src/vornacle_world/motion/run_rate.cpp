/*
 * Computes the player's load ratio (carried weight over a capacity set by Strength) and from it a
 * run rate. Every input that cannot be read gives the fixed load 3.0, which puts the burden factor
 * at 0 and the run rate at 1.0. `player_run_rate` joins the two and reports nothing only when the
 * Run skill is missing.
 */
#include "vornacle_world/motion/run_rate.hpp"

#include <cstdint>

namespace vornacle_world {
namespace {

// Any load of 2 or more gives the same rate, so this value stands for an unknown load without
// needing a separate error.
constexpr float kUnknownLoad = 3.0f;
constexpr std::uint32_t kRunSkill = 24;
constexpr std::uint32_t kStrengthAttribute = 1;
constexpr std::uint32_t kAugmentationIncreasedCarryingCapacity = 230;

}  // namespace

float player_load_ratio(const WorldContext& world) {
    const Guid player = world.player_guid();
    // An empty player guid means nothing can be weighed.
    if (player == Guid{}) return kUnknownLoad;

    const auto& inventory = world.iter_inventory();
    // The sum is 64-bit so that many large 32-bit weights add up without overflow.
    std::int64_t burden = 0;
    for (const Guid item : inventory) {
        const Entity* entity = world.get_entity(item);
        // One carried guid with no entity makes the whole burden unknown, not just that item.
        if (entity == nullptr) return kUnknownLoad;
        // What sits in another carried item weighs in with that item; an item that names
        // itself as its container is carried on its own.
        if (const Guid* container = entity->properties.iids.get(vornacle_common::PropertyInstanceId::Container);
            container != nullptr && *container != player && *container != item && inventory.contains(*container)) {
            // Items inside another carried container are left out here, since that container's own
            // weight is the one counted.
            continue;
        }
        if (const auto* weight = entity->properties.ints.get(vornacle_common::PropertyInt::EncumbranceVal)) {
            // An item with no encumbrance value adds nothing.
            burden += *weight;
        }
    }

    const auto strength = world.get_player_attribute_current(kStrengthAttribute);
    if (!strength || *strength == 0) return kUnknownLoad;
    const auto augmentation = world.get_player_int_property(kAugmentationIncreasedCarryingCapacity);
    // A missing or non-positive augmentation counts as 0.
    const float a = augmentation && *augmentation > 0 ? static_cast<float>(*augmentation) : 0.0f;
    const float s = static_cast<float>(*strength);
    // For Strength 100 with augmentation 0 this is 15000. With augmentation 2 it is 15000 + 6000 =
    // 21000.
    const float capacity = 150.0f * s + 30.0f * a * s;
    if (!(capacity > 0.0f)) return kUnknownLoad;
    return static_cast<float>(burden) / capacity;
}

float run_rate_for(std::uint32_t run_skill, float load_ratio) {
    if (run_skill >= 800) return 4.5f;
    // The factor is 1 below load 1, falls off linearly to 0 at load 2, and stays 0 above that; for
    // example, load 1.25 gives 0.75.
    const float burden_factor = load_ratio < 1.0f ? 1.0f : load_ratio < 2.0f ? 2.0f - load_ratio : 0.0f;
    const float run = static_cast<float>(run_skill);
    // At skill 100, load 0: (100/300 * 11 + 4) * 0.25 ≈ 1.9167.
    return (run / (run + 200.0f) * 11.0f * burden_factor + 4.0f) * 0.25f;
}

std::optional<float> player_run_rate(const WorldContext& world) {
    const auto run = world.get_player_skill_current(kRunSkill);
    // The load ratio always yields a number, so the only way to get no rate is a missing Run
    // skill.
    if (!run) return std::nullopt;
    return run_rate_for(*run, player_load_ratio(world));
}

}  // namespace vornacle_world
