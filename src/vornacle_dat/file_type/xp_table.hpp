// The game's experience table ("eor/portal" 0x0E000018): experience per rank of attributes,
// vitals, trained and specialized skills, and experience and skill credits per level.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "vornacle_common/binary_reader.hpp"

namespace vornacle_dat::file_type {

// Every list holds one entry more than its count. A default-constructed table has all counts
// 0 and the single entry 0 in each list.
struct XpTable {
    static constexpr std::string_view kNamespace = "eor/portal";
    static constexpr std::uint32_t kFileId = 0x0E000018;

    std::uint32_t id = kFileId;
    std::int32_t attribute_count = 0;
    std::int32_t vital_count = 0;
    std::int32_t trained_skill_count = 0;
    std::int32_t specialized_skill_count = 0;
    std::uint32_t level_count = 0;
    std::vector<std::uint32_t> attribute_xp_list{0};
    std::vector<std::uint32_t> vital_xp_list{0};
    std::vector<std::uint32_t> trained_skill_xp_list{0};
    std::vector<std::uint32_t> specialized_skill_xp_list{0};
    std::vector<std::uint64_t> character_level_xp_list{0};
    std::vector<std::uint32_t> character_level_skill_credit_list{0};

    static vornacle_common::BinResult<XpTable> read(vornacle_common::BinaryReader& r);

    friend bool operator==(const XpTable&, const XpTable&) = default;
};

}  // namespace vornacle_dat::file_type
