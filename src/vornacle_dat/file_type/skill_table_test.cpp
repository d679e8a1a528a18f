/*
 * Tests SkillTable::read against byte images made with TableBytes. The cases are an empty stored
 * table, stored records with a duplicate and trailing data, the default table, and truncated or
 * overstated input. put_skill writes one entry in the stored layout and is reused across tests.
 * Every successful read is expected to also carry the ten retired skills.
 */
#include "vornacle_dat/file_type/skill_table.hpp"

#include <gtest/gtest.h>

#include "vornacle_dat/testing/table_bytes.hpp"

namespace vornacle_dat::file_type {
namespace {

using testing::TableBytes;
using vornacle_common::BinaryReader;

// Ids of the retired skills that read adds, matching kRetiredSkills in the reader.
constexpr std::uint32_t kRetiredIds[] = {1, 2, 3, 4, 5, 9, 10, 11, 12, 13};

// One stored entry: id, then the record with its two pad steps filled with 0xAA.
void put_skill(TableBytes& b, std::uint32_t id, std::string_view description, std::string_view name,
               std::uint32_t trained_cost) {
    // Each string has a 2-byte length prefix and pad bytes up to a multiple of four, e.g. prefix 2
    // + "abc" 3 = 5, so 3 pad bytes.
    b.u32(id).pstring(description).pad(0xAA).pstring(name).pad(0xAA);
    // Icon, trained cost, specialized cost as twice the trained cost, then category 2, chargen_use
    // 3, min_level 4.
    b.u32(0x06000001).u32(trained_cost).u32(trained_cost * 2).u32(2).u32(3).u32(4);
    // Formula fields w through attr2 as 1 to 6.
    b.u32(1).u32(2).u32(3).u32(4).u32(5).u32(6);
    // upper_bound, lower_bound and learn_mod as doubles; learn_mod is the last 8 bytes of an
    // entry.
    b.put(10.5).put(-1.0).put(0.25);
}

TEST(DatSkillTable, EmptyStoredTableYieldsTheRetiredSkills) {
    // File id 0x0E000004 little-endian, then four zero bytes for an empty hashed list.
    auto bytes = TableBytes().raw({0x04, 0x00, 0x00, 0x0E, 0x00, 0x00, 0x00, 0x00});
    BinaryReader r(bytes);
    auto table = SkillTable::read(r);
    ASSERT_TRUE(table) << table.error().to_string();
    EXPECT_EQ(table->id, 0x0E000004u);
    // Nothing is stored, so exactly the ten retired skills appear.
    ASSERT_EQ(table->skill_base_hash.size(), 10u);
    for (auto id : kRetiredIds) EXPECT_TRUE(table->skill_base_hash.contains(id)) << id;

    const auto& axe = table->skill_base_hash.at(1);
    EXPECT_EQ(axe.name, "Axe");
    EXPECT_EQ(axe.description, "Retired skill: Axe");
    EXPECT_EQ(axe.formula, (SkillFormula{0, 1, 0, 3, 1, 4}));
    EXPECT_EQ(axe.min_level, 1u);
    EXPECT_EQ(axe.category, 1u);
    EXPECT_EQ(axe.chargen_use, 1u);
    EXPECT_EQ(axe.trained_cost, 0u);
    EXPECT_EQ(axe.upper_bound, 0.0);
    EXPECT_EQ(table->skill_base_hash.at(12).name, "Thrown Weapon");
    EXPECT_EQ(table->skill_base_hash.at(3).formula, (SkillFormula{0, 1, 0, 2, 4, 0}));
    // Only the eight stored bytes are consumed.
    EXPECT_EQ(r.position(), 8u);
}

TEST(DatSkillTable, StoredRecordsKeepTheirFieldsAndTheLaterDuplicateWins) {
    TableBytes b;
    b.u32(0x0E000004).hashed(3, 7);
    put_skill(b, 4, "abc", "Dagger Stored", 6);   // 3-byte description: 3 pad bytes follow
    put_skill(b, 21, "first", "Old", 1);
    put_skill(b, 21, "Skill of the blade", "Blade Work", 8);
    b.u32(0xDEADBEEF);  // trailing bytes are not read
    BinaryReader r(b);
    auto table = SkillTable::read(r);
    ASSERT_TRUE(table) << table.error().to_string();
    // Ten retired ids plus id 21. Stored id 4 overlaps a retired id, and 21 is written twice.
    EXPECT_EQ(table->skill_base_hash.size(), 11u);
    EXPECT_EQ(r.position(), b.size() - 4);

    const auto& dagger = table->skill_base_hash.at(4);
    EXPECT_EQ(dagger.description, "abc");
    EXPECT_EQ(dagger.name, "Dagger Stored");
    EXPECT_EQ(dagger.trained_cost, 6u);
    // 6 * 2 = 12, from put_skill's doubling.
    EXPECT_EQ(dagger.specialized_cost, 12u);

    const SkillBase expected{"Skill of the blade", "Blade Work", 0x06000001, 8, 16, 2, 3, 4,
                             SkillFormula{1, 2, 3, 4, 5, 6}, 10.5, -1.0, 0.25};
    EXPECT_EQ(table->skill_base_hash.at(21), expected);
    // Retired ids that the stored data lacks still appear.
    EXPECT_EQ(table->skill_base_hash.at(1).name, "Axe");
}

TEST(DatSkillTable, DefaultTableHoldsNoSkills) {
    const SkillTable table;
    EXPECT_EQ(table.id, 0x0E000004u);
    EXPECT_TRUE(table.skill_base_hash.empty());
}

TEST(DatSkillTable, TruncatedTableFailsWithFieldContextsAndNoTable) {
    TableBytes b;
    b.u32(0x0E000004).hashed(1);
    put_skill(b, 7, "d", "n", 1);
    b.truncate(b.size() - 3);  // inside learn_mod
    BinaryReader r(b);
    auto table = SkillTable::read(r);
    ASSERT_FALSE(table);
    // Contexts run outermost first: the list field, then the record field that ran short.
    EXPECT_EQ(table.error().context, (std::vector<std::string>{"While parsing field 'skill_base_hash' in SkillTable",
                                                                "While parsing field 'learn_mod' in SkillBase"}));
    EXPECT_EQ(table.error().message, vornacle_common::kEndOfData);
    // The failed read leaves the reader at its start.
    EXPECT_EQ(r.position(), 0u);

    auto huge = TableBytes().u32(1).hashed(0xFFFF);  // 65535 entries announced, none present
    BinaryReader h(huge);
    // 65535 entries of at least 80 bytes each cannot come from four bytes of list header.
    EXPECT_FALSE(SkillTable::read(h));
}

}  // namespace
}  // namespace vornacle_dat::file_type
