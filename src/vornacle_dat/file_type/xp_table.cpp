/*
 * Reads the experience table with RecordReader: the id and five counts first, then six lists whose
 * lambdas size each list from counts already stored in the partly filled record, so the counts
 * must stay ahead of the lists.
 */
#include "vornacle_dat/file_type/xp_table.hpp"

#include "vornacle_dat/utils.hpp"

namespace vornacle_dat::file_type {

namespace {

// Entry counts are computed in 64 bits so that a level count of u32 max cannot wrap to 0.
std::int64_t ranks(std::int32_t count) { return std::int64_t{count} + 1; }
// For example level_count 0xFFFFFFFF gives 4294967296 entries, which count_to_size accepts and the
// list read then rejects for lack of bytes.
std::int64_t levels(std::uint32_t count) { return std::int64_t{count} + 1; }

}  // namespace

vornacle_common::BinResult<XpTable> XpTable::read(vornacle_common::BinaryReader& r) {
    using T = XpTable;
    // A rank count of -5 yields -4 and fails before any list field is entered, so the error
    // carries no field context.
    return utils::RecordReader<T>(r, "XpTable")
        .scalar("id", &T::id)
        .scalar("attribute_count", &T::attribute_count)
        .scalar("vital_count", &T::vital_count)
        .scalar("trained_skill_count", &T::trained_skill_count)
        .scalar("specialized_skill_count", &T::specialized_skill_count)
        .scalar("level_count", &T::level_count)
        .list("attribute_xp_list", &T::attribute_xp_list, [](const T& t) { return ranks(t.attribute_count); })
        .list("vital_xp_list", &T::vital_xp_list, [](const T& t) { return ranks(t.vital_count); })
        .list("trained_skill_xp_list", &T::trained_skill_xp_list,
              [](const T& t) { return ranks(t.trained_skill_count); })
        .list("specialized_skill_xp_list", &T::specialized_skill_xp_list,
              [](const T& t) { return ranks(t.specialized_skill_count); })
        .list("character_level_xp_list", &T::character_level_xp_list, [](const T& t) { return levels(t.level_count); })
        .list("character_level_skill_credit_list", &T::character_level_skill_credit_list,
              [](const T& t) { return levels(t.level_count); })
        .finish();
}

}  // namespace vornacle_dat::file_type
