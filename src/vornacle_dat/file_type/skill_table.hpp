// The game's skill table ("eor/portal" 0x0E000004): skill definitions by skill id, completed
// on reading with the retired weapon skills that the stored table lacks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "vornacle_common/binary_reader.hpp"

namespace vornacle_dat::file_type {

struct SkillFormula {
    std::uint32_t w = 0;
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t z = 0;
    std::uint32_t attr1 = 0;  // AttributeType numbers
    std::uint32_t attr2 = 0;

    friend bool operator==(const SkillFormula&, const SkillFormula&) = default;
};

struct SkillBase {
    std::string description;
    std::string name;
    std::uint32_t icon_id = 0;
    std::uint32_t trained_cost = 0;
    std::uint32_t specialized_cost = 0;
    std::uint32_t category = 0;
    std::uint32_t chargen_use = 0;
    std::uint32_t min_level = 0;
    SkillFormula formula;
    double upper_bound = 0;
    double lower_bound = 0;
    double learn_mod = 0;

    friend bool operator==(const SkillBase&, const SkillBase&) = default;
};

// A default-constructed table is the empty table under its own file id, without retired skills.
struct SkillTable {
    static constexpr std::string_view kNamespace = "eor/portal";
    static constexpr std::uint32_t kFileId = 0x0E000004;

    std::uint32_t id = kFileId;
    std::unordered_map<std::uint32_t, SkillBase> skill_base_hash;

    // Reads the stored table and adds the retired skills it lacks; nothing on failure.
    static vornacle_common::BinResult<SkillTable> read(vornacle_common::BinaryReader& r);

    friend bool operator==(const SkillTable&, const SkillTable&) = default;
};

}  // namespace vornacle_dat::file_type
