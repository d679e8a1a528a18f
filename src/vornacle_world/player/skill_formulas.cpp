/*
 * Maps each skill id to the one or two attributes its base value is derived from and the divisor
 * applied to their sum. The rows sit in a constant table in skill-id order, and a compile-time
 * check ties that table to the skill enumeration. Because of that check, a lookup is plain
 * indexing at id - 1. skill_attribute_formula bounds-checks the id and returns the row, or nothing
 * for ids outside the table.
 */
#include "vornacle_world/player/skill_formulas.hpp"

#include <array>

namespace vornacle_world {
namespace {

using S = vornacle_common::SkillType;
using A = vornacle_common::AttributeType;
// Fills the second slot of rows whose skill reads a single attribute, so the divisor then applies
// to that attribute alone.
constexpr std::optional<A> kNone = std::nullopt;

// In skill order, so skill id n is row n - 1.
constexpr std::array kSkillFormulas = std::to_array<SkillAttributeFormula>({
    {S::Axe, A::StrengthAttr, A::CoordinationAttr, 3},
    {S::Bow, A::CoordinationAttr, kNone, 2},
    {S::Crossbow, A::CoordinationAttr, kNone, 2},
    {S::Dagger, A::StrengthAttr, A::CoordinationAttr, 3},
    {S::Mace, A::StrengthAttr, A::CoordinationAttr, 3},
    {S::MeleeDefense, A::QuicknessAttr, A::CoordinationAttr, 3},
    {S::MissileDefense, A::QuicknessAttr, A::CoordinationAttr, 3},
    {S::Sling, A::CoordinationAttr, kNone, 2},
    {S::Spear, A::StrengthAttr, A::CoordinationAttr, 3},
    {S::Staff, A::StrengthAttr, A::CoordinationAttr, 3},
    {S::Sword, A::StrengthAttr, A::CoordinationAttr, 3},
    {S::ThrownWeapon, A::CoordinationAttr, kNone, 2},
    {S::UnarmedCombat, A::StrengthAttr, A::CoordinationAttr, 3},
    {S::ArcaneLore, A::FocusAttr, A::SelfAttr, 6},
    {S::MagicDefense, A::FocusAttr, A::SelfAttr, 7},
    {S::ManaConversion, A::FocusAttr, A::SelfAttr, 6},
    {S::Spellcraft, A::FocusAttr, A::SelfAttr, 4},
    {S::ItemTinkering, A::FocusAttr, A::CoordinationAttr, 3},
    {S::AssessPerson, A::FocusAttr, A::SelfAttr, 2},
    {S::Deception, A::FocusAttr, A::SelfAttr, 4},
    {S::Healing, A::FocusAttr, A::CoordinationAttr, 3},
    {S::Jump, A::StrengthAttr, A::QuicknessAttr, 2},
    {S::Lockpick, A::FocusAttr, A::CoordinationAttr, 3},
    {S::Run, A::QuicknessAttr, kNone, 1},
    {S::Awareness, A::FocusAttr, A::SelfAttr, 4},
    {S::ArmsAndArmorRepair, A::FocusAttr, A::SelfAttr, 4},
    {S::AssessCreature, A::FocusAttr, A::SelfAttr, 2},
    {S::WeaponTinkering, A::FocusAttr, A::CoordinationAttr, 3},
    {S::ArmorTinkering, A::FocusAttr, A::CoordinationAttr, 3},
    {S::MagicItemTinkering, A::FocusAttr, A::CoordinationAttr, 3},
    {S::CreatureEnchantment, A::FocusAttr, A::SelfAttr, 4},
    {S::ItemEnchantment, A::FocusAttr, A::SelfAttr, 4},
    {S::LifeMagic, A::FocusAttr, A::SelfAttr, 4},
    {S::WarMagic, A::FocusAttr, A::SelfAttr, 4},
    {S::Leadership, A::FocusAttr, A::SelfAttr, 4},
    {S::Loyalty, A::FocusAttr, A::SelfAttr, 4},
    {S::Fletching, A::FocusAttr, A::CoordinationAttr, 3},
    {S::Alchemy, A::FocusAttr, A::CoordinationAttr, 3},
    {S::Cooking, A::FocusAttr, A::CoordinationAttr, 3},
    {S::Salvaging, A::FocusAttr, A::CoordinationAttr, 3},
    {S::TwoHandedCombat, A::StrengthAttr, A::CoordinationAttr, 3},
    {S::Gearcraft, A::FocusAttr, A::CoordinationAttr, 3},
    {S::VoidMagic, A::FocusAttr, A::SelfAttr, 4},
    {S::HeavyWeapons, A::StrengthAttr, A::CoordinationAttr, 3},
    {S::LightWeapons, A::StrengthAttr, A::CoordinationAttr, 3},
    {S::FinesseWeapons, A::QuicknessAttr, A::CoordinationAttr, 3},
    {S::MissileWeapons, A::CoordinationAttr, kNone, 2},
    {S::Shield, A::QuicknessAttr, A::CoordinationAttr, 3},
    {S::DualWield, A::QuicknessAttr, A::CoordinationAttr, 3},
    {S::Recklessness, A::QuicknessAttr, A::CoordinationAttr, 3},
    {S::SneakAttack, A::QuicknessAttr, A::CoordinationAttr, 3},
    {S::DirtyFighting, A::QuicknessAttr, A::CoordinationAttr, 3},
    {S::Challenge, A::StrengthAttr, A::SelfAttr, 4},
    {S::Summoning, A::FocusAttr, A::SelfAttr, 4},
});

// Fails if the table and the enumeration differ in length, if any row's skill differs from the
// enumerator at the same position, if an enumerator's numeric id is not its position + 1, or if
// any divisor is zero. The static_assert below turns a failure into a build error, so adding,
// removing or reordering a skill without its matching row cannot compile.
constexpr bool covers_every_skill_in_order() {
    const auto skills = vornacle_common::enum_values<S>();
    if (skills.size() != kSkillFormulas.size()) return false;
    for (std::size_t i = 0; i < skills.size(); ++i) {
        // The id check is what lets skill_attribute_formula index with skill_id - 1; for example
        // Run, id 24, must sit at index 23.
        if (kSkillFormulas[i].skill != skills[i] || vornacle_common::to_repr(skills[i]) != i + 1) return false;
        // skill_attribute_part divides the attribute sum by this divisor, so zero must never reach
        // it.
        if (kSkillFormulas[i].divisor == 0) return false;
    }
    return true;
}
static_assert(covers_every_skill_in_order(), "one formula per skill, in skill order");

}  // namespace

std::optional<SkillAttributeFormula> skill_attribute_formula(std::uint32_t skill_id) {
    // Id 0 is rejected explicitly because skill_id - 1 would wrap to the largest unsigned value;
    // with 54 rows, ids from 55 up also give nothing.
    if (skill_id == 0 || skill_id > kSkillFormulas.size()) return std::nullopt;
    return kSkillFormulas[skill_id - 1];
}

}  // namespace vornacle_world
