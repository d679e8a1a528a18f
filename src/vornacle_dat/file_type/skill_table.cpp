/*
 * Reads the stored skill table through RecordReader chains, one per record type, then fills in a
 * fixed set of retired weapon skills. SkillTable::read reads the table id, then a u32-keyed hashed
 * list whose entries read_skill_base decodes. read_skill_base in turn calls read_formula for the
 * nested formula. Retired entries are merged only after the stored list has been read in full, and
 * they never replace a stored skill with the same id.
 */
#include "vornacle_dat/file_type/skill_table.hpp"

#include <array>

#include <fmt/format.h>

#include "vornacle_dat/utils.hpp"

namespace vornacle_dat::file_type {

namespace {

using utils::RecordReader;
using vornacle_common::BinaryReader;
using vornacle_common::BinResult;

// One retired skill: its id, display name, and the formula's z and two attribute numbers.
struct RetiredSkill {
    std::uint32_t id;
    std::string_view name;
    std::uint32_t attr1;
    std::uint32_t attr2;
    std::uint32_t z;
};

// Weapon skills the game retired; their ids still occur in character data.
constexpr std::array<RetiredSkill, 10> kRetiredSkills{{
    {1, "Axe", 1, 4, 3},
    {2, "Bow", 4, 0, 2},
    {3, "Crossbow", 4, 0, 2},
    {4, "Dagger", 3, 4, 3},
    {5, "Mace", 1, 4, 3},
    {9, "Spear", 1, 4, 3},
    {10, "Staff", 1, 4, 3},
    {11, "Sword", 1, 4, 3},
    {12, "Thrown Weapon", 4, 0, 2},
    {13, "Unarmed Combat", 1, 4, 3},
}};

// Builds a placeholder record. The description is "Retired skill: " plus the name; category,
// chargen_use and min_level are 1, and the formula is w=0, x=1, y=0. Costs, icon and bounds stay
// zero.
SkillBase retired_skill(const RetiredSkill& skill) {
    SkillBase base;
    base.description = fmt::format("Retired skill: {}", skill.name);
    base.name = std::string(skill.name);
    base.category = 1;
    base.chargen_use = 1;
    base.min_level = 1;
    base.formula = {.w = 0, .x = 1, .y = 0, .z = skill.z, .attr1 = skill.attr1, .attr2 = skill.attr2};
    return base;
}

// Six u32 fields in stored order, 24 bytes.
BinResult<SkillFormula> read_formula(BinaryReader& r) {
    return RecordReader<SkillFormula>(r, "SkillFormula")
        .scalar("w", &SkillFormula::w)
        .scalar("x", &SkillFormula::x)
        .scalar("y", &SkillFormula::y)
        .scalar("z", &SkillFormula::z)
        .scalar("attr1", &SkillFormula::attr1)
        .scalar("attr2", &SkillFormula::attr2)
        .finish();
}

// Each string is followed by a pad step before the next field. The fixed part after the two
// strings is 6 u32, the 24-byte formula and 3 doubles, 72 bytes in all.
BinResult<SkillBase> read_skill_base(BinaryReader& r) {
    return RecordReader<SkillBase>(r, "SkillBase")
        .field("description", &SkillBase::description, utils::read_pstring16)
        .pad("_align1")
        .field("name", &SkillBase::name, utils::read_pstring16)
        .pad("_align2")
        .scalar("icon_id", &SkillBase::icon_id)
        .scalar("trained_cost", &SkillBase::trained_cost)
        .scalar("specialized_cost", &SkillBase::specialized_cost)
        .scalar("category", &SkillBase::category)
        .scalar("chargen_use", &SkillBase::chargen_use)
        .scalar("min_level", &SkillBase::min_level)
        .field("formula", &SkillBase::formula, read_formula)
        .scalar("upper_bound", &SkillBase::upper_bound)
        .scalar("lower_bound", &SkillBase::lower_bound)
        .scalar("learn_mod", &SkillBase::learn_mod)
        .finish();
}

}  // namespace

BinResult<SkillTable> SkillTable::read(BinaryReader& r) {
    using Skills = std::unordered_map<std::uint32_t, SkillBase>;
    // An entry is an id, two length prefixes and 72 bytes of fixed fields at least.
    auto table =
        RecordReader<SkillTable>(r, "SkillTable")
            .scalar("id", &SkillTable::id)
            .field("skill_base_hash", &SkillTable::skill_base_hash,
                   utils::u32_keyed_hashed_list<Skills>(4 + 2 + 2 + 72, read_skill_base))
            .finish();
    // On failure the error is returned untouched, with no retired skills added.
    if (!table) return table;
    for (const auto& retired : kRetiredSkills) {
        // try_emplace keeps a stored entry with the same id, so a stored id 4 keeps its own data.
        table->skill_base_hash.try_emplace(retired.id, retired_skill(retired));
    }
    return table;
}

}  // namespace vornacle_dat::file_type
