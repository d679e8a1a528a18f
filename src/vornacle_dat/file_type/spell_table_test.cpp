/*
 * Tests SpellTable::read on byte images built with TableBytes. put_spell writes one spell entry in
 * stored order, with the extras chosen by meta_spell_type. The tests check a full record field by
 * field, how the extras size follows the type, that a repeated spell id keeps the later record,
 * and how spell sets and tiers read. They also check that failures carry field contexts and the
 * combined variant message. Every image ends with a spell-set list, because the reader needs both
 * lists.
 */
#include "vornacle_dat/file_type/spell_table.hpp"

#include <gtest/gtest.h>

#include "vornacle_dat/testing/table_bytes.hpp"

namespace vornacle_dat::file_type {
namespace {

using testing::TableBytes;
using vornacle_common::BinaryReader;

// One stored spell entry; pad steps are filled with 0xAA, which the reader never looks at.
void put_spell(TableBytes& b, std::uint32_t id, std::string_view name, std::uint32_t meta_spell_type,
               std::string_view description = "Hi") {
    // Entry id, then the two strings, each with its pad; the same id is written again below as
    // meta_spell_id.
    b.u32(id).obfuscated(name).pad(0xAA).obfuscated(description).pad(0xAA);
    // school 4, icon, category 5, bitfield 0x10, base_mana 30.
    b.u32(4).u32(0x06001234).u32(5).u32(0x10).u32(30);
    b.put(2.5f).put(0.5f);
    // power 150, spell_economy_mod, formula_version 1, component_loss.
    b.u32(150).put(1.0f).u32(1).put(0.1f);
    // meta_spell_type decides what the next two lines add.
    b.u32(meta_spell_type).u32(id);
    // Enchantment extras: duration, degrade_modifier, degrade_limit, 16 bytes.
    if (meta_spell_type == 1 || meta_spell_type == 12) b.put(1800.0).put(0.75f).put(2.0f);
    if (meta_spell_type == 7) b.put(60.0);
    // raw_components 1 through 8, 32 bytes.
    for (std::uint32_t c = 1; c <= 8; ++c) b.u32(c);
    // Caster, target and fizzle effects.
    b.u32(11).u32(12).u32(13);
    // recovery_interval as a double and recovery_amount as a float, 12 bytes.
    b.put(5.5).put(1.5f);
    // display_order, non_component_target_type and mana_mod close the 36 bytes that follow the
    // components.
    b.u32(20).u32(21).u32(22);
}

TEST(DatSpellTable, EmptyTable) {
    // File id, then two empty hashed-list headers of four bytes each.
    auto bytes = TableBytes().raw({0x0E, 0x00, 0x00, 0x0E, 0, 0, 0, 0, 0, 0, 0, 0});
    BinaryReader r(bytes);
    auto table = SpellTable::read(r);
    ASSERT_TRUE(table) << table.error().to_string();
    EXPECT_EQ(table->id, 0x0E00000Eu);
    EXPECT_TRUE(table->spells.empty());
    EXPECT_TRUE(table->spell_sets.empty());
    EXPECT_EQ(SpellTable{}.id, 0x0E00000Eu);
}

TEST(DatSpellTable, SpellRecordWithPadStepsAndEveryField) {
    TableBytes b;
    b.u32(0x0E00000E).hashed(1, 16);
    put_spell(b, 0x3E1, "Blink", 1, "Hi");  // 5-byte name: 1 pad byte; 2-byte description: none
    // Empty spell-set list, which the reader requires after the spells.
    b.hashed(0);
    b.u32(0xFEEDFACE);
    BinaryReader r(b);
    auto table = SpellTable::read(r);
    ASSERT_TRUE(table) << table.error().to_string();
    EXPECT_EQ(r.position(), b.size() - 4);
    // 8 header bytes, entry id 4, name 2 + 5 + 1 pad, description 2 + 2, 120 fixed, 16 extras, and
    // 4 for the empty set list.
    EXPECT_EQ(b.size() - 4, 8u + 4 + 8 + 4 + 120 + 16 + 4);

    const SpellBase expected{.name = "Blink",
                             .description = "Hi",
                             .school = 4,
                             .icon_id = 0x06001234,
                             .category = 5,
                             .bitfield = 0x10,
                             .base_mana = 30,
                             .base_range_constant = 2.5f,
                             .base_range_mod = 0.5f,
                             .power = 150,
                             .spell_economy_mod = 1.0f,
                             .formula_version = 1,
                             .component_loss = 0.1f,
                             .meta_spell_type = 1,
                             .meta_spell_id = 0x3E1,
                             .extras = {SpellExtras::Enchantment{1800.0, 0.75f, 2.0f}},
                             .raw_components = {1, 2, 3, 4, 5, 6, 7, 8},
                             .caster_effect = 11,
                             .target_effect = 12,
                             .fizzle_effect = 13,
                             .recovery_interval = 5.5,
                             .recovery_amount = 1.5f,
                             .display_order = 20,
                             .non_component_target_type = 21,
                             .mana_mod = 22};
    EXPECT_EQ(table->spells.at(0x3E1), expected);
}

TEST(DatSpellTable, ExtrasFollowMetaSpellType) {
    struct Case {
        std::uint32_t meta_spell_type;
        std::size_t extras_size;
        std::size_t variant;
    };
    // Each case gives the type, the extras size and the variant index: 0 Enchantment, 1
    // PortalSummon, 2 None, in the variant's declared order.
    const Case cases[] = {{1, 16, 0}, {12, 16, 0}, {7, 8, 1}, {0, 0, 2}, {2, 0, 2}, {13, 0, 2}};
    for (const auto& c : cases) {
        TableBytes b;
        b.u32(0x0E00000E).hashed(1);
        put_spell(b, 9, "ab", c.meta_spell_type);
        b.hashed(0);
        BinaryReader r(b);
        auto table = SpellTable::read(r);
        ASSERT_TRUE(table) << c.meta_spell_type << ": " << table.error().to_string();
        // 8 header, 4 id, 4 for "ab", 4 for "Hi", 120 fixed, the extras, then 4 for the set list.
        EXPECT_EQ(r.position(), 8u + 4 + 4 + 4 + 120 + c.extras_size + 4) << c.meta_spell_type;
        EXPECT_EQ(table->spells.at(9).extras.value.index(), c.variant) << c.meta_spell_type;
        EXPECT_EQ(table->spells.at(9).raw_components.size(), 8u);
    }
}

TEST(DatSpellTable, LaterDuplicatesWinAndSpellSetsRead) {
    TableBytes b;
    b.u32(0x0E00000E).hashed(2, 1);
    // Same id twice; the second entry, type 7 with portal extras, replaces the first.
    put_spell(b, 5, "Old", 0);
    put_spell(b, 5, "New", 7);
    b.hashed(1, 9).u32(0x20);          // one spell set
    b.hashed(2).u32(1).u32(2).u32(100).u32(101);  // tier 1: two spells
    b.u32(3).u32(0);                   // tier 3: none
    BinaryReader r(b);
    auto table = SpellTable::read(r);
    ASSERT_TRUE(table) << table.error().to_string();
    ASSERT_EQ(table->spells.size(), 1u);
    // One entry remains for id 5, holding the later record.
    EXPECT_EQ(table->spells.at(5).name, "New");
    const auto& tiers = table->spell_sets.at(0x20).tiers;
    EXPECT_EQ(tiers.at(1), (SpellSetTiers{2, {100, 101}}));
    EXPECT_EQ(tiers.at(3), (SpellSetTiers{0, {}}));
}

TEST(DatSpellTable, FailuresNameTheirFields) {
    TableBytes cut;
    cut.u32(0x0E00000E).hashed(1);
    put_spell(cut, 5, "Cut", 0);
    // 68 bytes is 32 for the components plus 36 for the fields after them, so no component bytes
    // remain.
    cut.truncate(cut.size() - 32 - 12 - 12 - 12);  // inside raw_components
    BinaryReader r(cut);
    auto table = SpellTable::read(r);
    ASSERT_FALSE(table);
    // There is no extras context, since type 0 reads nothing there.
    EXPECT_EQ(table.error().context, (std::vector<std::string>{"While parsing field 'spells' in SpellTable",
                                                                "While parsing field 'raw_components' in SpellBase"}));
    EXPECT_EQ(table.error().message, vornacle_common::kEndOfData);
    // The failed read rewinds the reader to its start.
    EXPECT_EQ(r.position(), 0u);
}

TEST(DatSpellTable, ShortExtrasReportEveryVariant) {
    TableBytes b;
    b.u32(0x0E00000E).hashed(1);
    put_spell(b, 5, "Cut", 12);
    // 72 bytes is 4 for degrade_limit, 32 for components and 36 after them, which leaves duration
    // and degrade_modifier.
    b.truncate(b.size() - 4 * 8 - 12 - 12 - 12 - 4);  // enchantment extras end after degrade_modifier
    BinaryReader r(b);
    auto table = SpellTable::read(r);
    ASSERT_FALSE(table);
    // The variant errors are folded into the message, and the context stops at the extras field.
    EXPECT_EQ(table.error().context, (std::vector<std::string>{"While parsing field 'spells' in SpellTable",
                                                                "While parsing field 'extras' in SpellBase"}));
    const auto& message = table.error().message;
    EXPECT_TRUE(message.starts_with("no variants matched")) << message;
    // The tried Enchantment variant reports its own field context and inner message inline.
    EXPECT_NE(message.find("Enchantment: While parsing field 'degrade_limit' in SpellExtras::Enchantment: "
                           "failed to fill whole buffer"),
              std::string::npos)
        << message;
    // Untried variants show their condition strings.
    EXPECT_NE(message.find("PortalSummon: assertion failed: `meta_spell_type == 7`"), std::string::npos);
    EXPECT_NE(message.find("None: assertion failed: `meta_spell_type != 1 && meta_spell_type != 12 && "
                           "meta_spell_type != 7`"),
              std::string::npos);
}

TEST(DatSpellTable, SpellCountsAreCheckedBeforeAnyRoomIsTaken) {
    struct Case {
        std::int32_t spell_count;
        std::string message;
    };
    // A negative count fails with a range message; INT32_MAX passes that check and then runs past
    // the single word of data.
    const Case cases[] = {
        {-1, "count -1 out of range of usize"},
        {INT32_MIN, "count -2147483648 out of range of usize"},
        {INT32_MAX, std::string(vornacle_common::kEndOfData)},
    };
    for (const auto& c : cases) {
        // Empty spell list, one set 0x20 with one tier keyed 1 and the given count, then one spare
        // word.
        auto b = TableBytes().u32(0x0E00000E).hashed(0).hashed(1).u32(0x20).hashed(1).u32(1).put(c.spell_count).u32(7);
        BinaryReader r(b);
        auto table = SpellTable::read(r);
        ASSERT_FALSE(table);
        EXPECT_EQ(table.error().message, c.message);
        std::vector<std::string> context{"While parsing field 'spell_sets' in SpellTable",
                                         "While parsing field 'tiers' in SpellSet"};
        // The range failure carries no 'spells' frame for SpellSetTiers, while the end-of-data
        // failure does.
        if (c.spell_count >= 0) context.push_back("While parsing field 'spells' in SpellSetTiers");
        EXPECT_EQ(table.error().context, context);
    }
}

}  // namespace
}  // namespace vornacle_dat::file_type
