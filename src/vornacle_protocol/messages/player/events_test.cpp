/*
 * Tests the player-description decoder and encoder on whole game messages built in memory. Message
 * writes the 16-byte envelope header and lets each test chain payload words after it, so every
 * decode starts a Reader at offset 16 and passes the header's target and sequence. Several tests
 * decode, re-encode and decode again to check that pack and unpack agree on layout, on the derived
 * name and pos, and on which option words and enchantment lists are written. Others pin the exact
 * writer layout, the strict inventory and equipment reader, and the search for the end of the
 * gameplay-options block.
 */
#include "vornacle_protocol/messages/player/events.hpp"

#include <gtest/gtest.h>

namespace vornacle_protocol {
namespace {

using vornacle_common::CharacterOptions1;
using vornacle_common::CharacterOptions2;
using vornacle_common::PropertyBool;
using vornacle_common::PropertyInt;
using vornacle_common::PropertyString;
using vornacle_common::WorldPosition;

// Written into the header and passed to unpack, so decoded guid and sequence must equal them.
constexpr Guid kTarget{0x50000001};
constexpr std::uint32_t kSequence = 7;
constexpr std::size_t kHeader = 16;  // message opcode, target, sequence, event opcode

// A game message as the envelope hands it over: the slice starts at the message opcode
// and the description's payload at offset 16.
struct Message {
    Bytes bytes;
    // Declared after bytes because it is built from it and members are initialized in declaration
    // order; every helper appends to bytes through it.
    Writer w{bytes};

    // Four 4-byte words, which is the 16 that kHeader skips.
    Message() {
        w.scalar<std::uint32_t>(0xF7B0);
        w.write(kTarget);
        w.scalar(kSequence);
        w.scalar<std::uint32_t>(0x13);
    }
    Message& u32(std::uint32_t v) {
        w.scalar(v);
        return *this;
    }
    Message& raw(const Bytes& b) {
        w.bytes(b);
        return *this;
    }
    // Option flags through the end of the message, with the given tail after options2.
    Message& closing(std::uint32_t option_flags, const Bytes& tail) {
        // The five words are the option flags, options1, one hotbar with zero spells, spellbook
        // filters 0x11 and options2; options2 is read only when the flags carry 0x040, which every
        // caller here passes.
        return u32(option_flags).u32(0x50C4A54A).u32(0).u32(0x11).u32(0x948700).raw(tail);
    }
};

// Starts past the header, as the envelope does, and supplies the header's target and sequence.
std::optional<PlayerDescriptionEventData> decode_player_description(const Bytes& message) {
    Reader r(message, kHeader);
    return PlayerDescriptionEventData::unpack(r, kTarget, kSequence);
}

// Prefixes the same header, so the output feeds straight back into decode_player_description and
// pack's bytes begin at kHeader.
Bytes encode(const PlayerDescriptionEventData& d) {
    Message m;
    d.pack(m.w);
    return m.bytes;
}

// An inventory count of 0 then an equipped count of 0, the shortest lists the strict reader
// accepts.
const Bytes kEmptyLists{0, 0, 0, 0, 0, 0, 0, 0};

TEST(ProtocolPlayerDescription, MinimalPayload) {
    Message seven;
    // Seven payload bytes: the first word reads, but the second needs four and only three remain.
    seven.raw({0, 0, 0, 0, 1, 0, 0});
    EXPECT_EQ(decode_player_description(seven.bytes), std::nullopt);

    Message m;
    // Property flags 0 (no tables), wee_type 0x12, the flags word that enables attributes, skills
    // and enchantments at 0, and the health word 0.
    m.u32(0).u32(0x12).u32(0).u32(0).closing(0x040, kEmptyLists);
    const auto d = decode_player_description(m.bytes);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->guid, kTarget);
    EXPECT_EQ(d->sequence, kSequence);
    EXPECT_EQ(d->name, "Unknown");
    EXPECT_EQ(d->wee_type, 0x12u);
    EXPECT_EQ(d->pos, std::nullopt);
    EXPECT_EQ(d->properties, vornacle_common::WorldObjectProperties{});
    // One empty bar rather than none, because the closing's zero word is read as one bar's spell
    // count.
    EXPECT_EQ(d->hotbar_spells, (std::vector<std::vector<std::uint32_t>>{{}}));
    EXPECT_EQ(d->options1, CharacterOptions1{CharacterOptions1::DEFAULT});
    EXPECT_EQ(d->options2, CharacterOptions2{CharacterOptions2::DEFAULT});
    EXPECT_EQ(d->spellbook_filters, 0x11u);
    EXPECT_TRUE(d->gameplay_options.empty());
    EXPECT_TRUE(d->inventory.empty() && d->equipped_objects.empty());
    // The decoded defaults, such as the single empty bar, must survive pack and a second decode
    // unchanged.
    EXPECT_EQ(decode_player_description(encode(*d)), d);

    // Without options2's bit nothing is read for it, and bytes after the lists are ignored.
    Message no_options2;
    // Health word 2, option flags 0, then options1, the hotbar count and filters with no options2
    // word, the lists, and a stray word.
    no_options2.u32(0).u32(0).u32(0).u32(2).u32(0).u32(0).u32(0).u32(0).raw(kEmptyLists).u32(0xDEAD);
    const auto bare = decode_player_description(no_options2.bytes);
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->has_health);
    EXPECT_EQ(bare->options2, CharacterOptions2{});
    // Payload offset 12 is the fourth word, the health word, which read 2 above.
    EXPECT_EQ(encode(*bare)[kHeader + 12], 1) << "health flag is written as 1";
}

TEST(ProtocolPlayerDescription, TablesLandInThePropertyStore) {
    Message m;
    // Four table flags, matched in order by the int, bool, string and position tables below;
    // wee_type is 1.
    m.u32(0x01 | 0x02 | 0x10 | 0x20).u32(1);
    m.raw({2, 0, 64, 0}).u32(25).u32(10).u32(25).u32(11);  // ints: Level twice, the later wins
    m.raw({2, 0, 32, 0}).u32(1).u32(2).u32(9999).u32(1);   // bools: Stuck (2 reads true); 9999 is no key
    // Key 1 holds "Ann": a 2-byte length 3, the letters, and 3 zero bytes that pad those 5 bytes
    // to 8.
    m.raw({1, 0, 32, 0}).u32(1).raw({3, 0, 'A', 'n', 'n', 0, 0, 0});
    m.raw({1, 0, 16, 0});
    const WorldPosition home{0x7F0401AD, {1, 2, 3}, {1, 0, 0, 0}};
    m.u32(1);
    m.w.write(home);
    m.u32(0).u32(0).closing(0x040, kEmptyLists);

    const auto d = decode_player_description(m.bytes);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->properties.get_int_prop(PropertyInt::Level), 11);
    EXPECT_EQ(d->properties.bools.size(), 1u);
    EXPECT_EQ(*d->properties.bools.get(PropertyBool::Stuck), true);
    // name and pos come from string key 1 and position key 1, not from words of their own.
    EXPECT_EQ(d->name, "Ann");
    EXPECT_EQ(d->pos, home);
    EXPECT_EQ(decode_player_description(encode(*d)), d);

    // An empty name is not kept by the store, so the name stays "Unknown".
    Message empty_name;
    // The empty string still takes four bytes, a zero length plus two pad bytes.
    empty_name.u32(0x10).u32(1).raw({1, 0, 32, 0}).u32(1).raw({0, 0, 0, 0}).u32(0).u32(0).closing(0x040, kEmptyLists);
    const auto unnamed = decode_player_description(empty_name.bytes);
    ASSERT_TRUE(unnamed);
    EXPECT_EQ(unnamed->name, "Unknown");

    // A string cut short fails the whole description and leaves the cursor alone.
    Bytes cut(m.bytes.begin(), m.bytes.begin() + kHeader + 8 + 4 + 16 + 4 + 16 + 4 + 4 + 3);
    Reader r(cut, kHeader);
    EXPECT_EQ(PlayerDescriptionEventData::unpack(r, kTarget, kSequence), std::nullopt);
    EXPECT_EQ(r.cursor(), kHeader);
}

TEST(ProtocolPlayerDescription, InventoryAndEquipmentAreReadStrictly) {
    struct Case {
        const char* what;
        std::uint32_t inventory_count;
        std::uint32_t container_type;
        bool ok;
    };
    // 10000 is the largest count accepted and 2 the largest container type.
    const Case cases[] = {
        {"10000 entries", 10000, 2, true},
        {"10001 entries", 10001, 0, false},
        {"container type 3", 1, 3, false},
    };
    for (const Case& c : cases) {
        Bytes lists;
        Writer w(lists);
        w.scalar(c.inventory_count);
        for (std::uint32_t i = 0; i < c.inventory_count; ++i) {
            w.scalar(0x80000000 + i);
            w.scalar(c.container_type);
        }
        // One equipped entry follows: count 1, then guid, location and priority.
        w.scalar<std::uint32_t>(1);
        w.scalar<std::uint32_t>(0x80000001);
        w.scalar<std::uint32_t>(0x200000);
        w.scalar<std::uint32_t>(3);

        Message m;
        // No gameplay-options bit, so the lists are read in place right after options2.
        m.u32(0).u32(0).u32(0).u32(0).closing(0x040, lists);
        const auto d = decode_player_description(m.bytes);
        ASSERT_EQ(d.has_value(), c.ok) << c.what;
        Reader strict(lists);
        ASSERT_EQ(unpack_inventory_and_equipped_strict(strict).has_value(), c.ok) << c.what;
        // Success consumes all of lists; failure leaves the cursor at 0.
        EXPECT_EQ(strict.cursor(), c.ok ? lists.size() : 0u);
        if (!c.ok) continue;
        EXPECT_EQ(d->inventory.size(), c.inventory_count);
        // The last of 10000 entries has guid 0x80000000 + 9999.
        EXPECT_EQ(d->inventory.back(), (InventoryEntry{Guid{0x80000000 + 9999}, 2}));
        EXPECT_EQ(d->equipped_objects, (std::vector<EquippedObject>{{Guid{0x80000001}, 0x200000, 3}}));
    }

    // Without gameplay options the lists need not end the message.
    Message trailing;
    trailing.u32(0).u32(0).u32(0).u32(0).closing(0x040, kEmptyLists).u32(0xFFFFFFFF);
    EXPECT_TRUE(decode_player_description(trailing.bytes));
}

TEST(ProtocolPlayerDescription, GameplayOptionsEndAtTheFirstCandidateThatReadsToTheEnd) {
    struct Case {
        const char* what;
        Bytes block;
        std::optional<Bytes> options;
        std::vector<InventoryEntry> inventory;
    };
    // Eight zeros: at 52 and 56 the empty lists end at 60 and 64, short of 68, so 60 is taken and
    // all eight bytes are options. The second block reads at 52 as one inventory entry, guid 5
    // with container type 0 from the next zero word, ending exactly at 68, so the options are
    // empty. Two bytes: only 52 has 8 bytes after it, and its lists end at 60, not 62.
    const Case cases[] = {
        {"eight zero bytes", Bytes(8, 0), Bytes(8, 0), {}},
        {"a block that reads as an inventory", {1, 0, 0, 0, 5, 0, 0, 0}, Bytes{}, {{Guid{5}, 0}}},
        {"two bytes: the only candidate ends short", {0, 0}, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        Message m;
        // Flags 0x240 add the gameplay-options bit 0x200 to options2's 0x040, so the block has no
        // length and its end is searched for.
        m.u32(0).u32(0).u32(0).u32(0).closing(0x240, c.block).raw(kEmptyLists);
        // 16 header bytes, 16 payload bytes and 20 closing bytes put the block at offset 52,
        // already 4-aligned.
        const std::size_t block_start = m.bytes.size() - kEmptyLists.size() - c.block.size();

        const auto d = decode_player_description(m.bytes);
        ASSERT_EQ(d.has_value(), c.options.has_value()) << c.what;
        if (!d) {
            // When decoding fails, the search from the block start finds nothing either.
            EXPECT_EQ(find_inventory_start_after_gameplay_options(m.bytes, block_start), std::nullopt);
            continue;
        }
        EXPECT_EQ(d->gameplay_options, *c.options) << c.what;
        EXPECT_EQ(d->inventory, c.inventory) << c.what;
        EXPECT_TRUE(d->equipped_objects.empty());
        const auto found = find_inventory_start_after_gameplay_options(m.bytes, block_start);
        ASSERT_TRUE(found);
        // The options are exactly the bytes between the block start and the found inventory start.
        EXPECT_EQ(found->inventory_start, block_start + c.options->size());
        EXPECT_EQ(found->end, m.bytes.size());
    }

    // The first candidate is the start rounded up to 4; fewer than 8 bytes after it finds nothing.
    const Bytes message{0, 0, 0, 0, 0, 9, 9, 9, 0, 0, 0, 0, 0, 0, 0, 0};
    // Start 1 rounds up to 4, whose count word reads 0x09090900, above 10000 and refused; at 8 two
    // zero counts end at 16, the message length.
    const auto found = find_inventory_start_after_gameplay_options(message, 1);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->inventory_start, 8u);
    // Start 9 rounds up to 12, leaving 4 bytes, fewer than the 8 the two counts need.
    EXPECT_EQ(find_inventory_start_after_gameplay_options(message, 9), std::nullopt);
}

// Fixed layer, duration and caster; a set id also raises has_spell_set_id so the record carries
// the optional id.
Enchantment enchantment(std::uint16_t spell, std::optional<std::uint32_t> set = std::nullopt) {
    Enchantment e;
    e.spell_id = spell;
    e.layer = 1;
    e.duration = -1;
    e.caster_guid = kTarget;
    e.has_spell_set_id = set ? 1 : 0;
    e.spell_set_id = set;
    return e;
}

TEST(ProtocolPlayerDescription, EnchantmentListsAndTheSingleRecord) {
    Message m;
    // Flags word 0x200 enables enchantments; mask 0xF announces three counted lists (0x1, 0x2,
    // 0x8) and the single record (0x4).
    m.u32(0).u32(0).u32(0x200).u32(0).u32(0x1 | 0x2 | 0x4 | 0x8);
    for (std::uint16_t spell : {10, 20, 80}) {
        m.u32(1);
        m.w.write(enchantment(spell));
    }
    m.w.write(enchantment(40, 3));  // the single record comes last
    m.closing(0x040, kEmptyLists);
    const auto d = decode_player_description(m.bytes);
    ASSERT_TRUE(d);
    // Decoding joins the three lists in order and appends the single record.
    EXPECT_EQ(d->enchantments,
              (std::vector<Enchantment>{enchantment(10), enchantment(20), enchantment(80), enchantment(40, 3)}));

    // A single record that cannot be read is simply absent.
    Message short_single;
    // Mask 0x4 with the closing right after: the record read fails on those bytes, and since
    // decoding succeeds the closing is read from where the record would have begun.
    short_single.u32(0).u32(0).u32(0x200).u32(0).u32(0x4).closing(0x040, kEmptyLists);
    const auto without = decode_player_description(short_single.bytes);
    ASSERT_TRUE(without);
    EXPECT_TRUE(without->enchantments.empty());

    // A counted list cut short fails the description.
    Message short_list;
    short_list.u32(0).u32(0).u32(0x200).u32(0).u32(0x1).u32(2);
    short_list.w.write(enchantment(10));
    short_list.closing(0x040, kEmptyLists);
    EXPECT_EQ(decode_player_description(short_list.bytes), std::nullopt);
}

// Fills every section so one round trip covers them all.
PlayerDescriptionEventData full_description() {
    PlayerDescriptionEventData d;
    d.guid = kTarget;
    d.sequence = kSequence;
    d.wee_type = 0x13;
    auto& p = d.properties;
    p.apply_raw_int(25, 40);
    p.apply_raw_int(24, 3);
    p.apply_raw_int64(1, 123456789012345);
    p.apply_raw_bool(1, true);
    p.apply_raw_float(1, 2.5);
    p.apply_raw_string(1, "Corwin");
    p.apply_raw_string(5, "Templar");
    p.apply_raw_did(1, 0x02000001);
    p.apply_raw_iid(1, Guid{0x50000009});
    // name and pos agree with string key 1 and position key 1; pack writes neither, so round-trip
    // equality needs them to match what decoding derives.
    d.name = "Corwin";
    const WorldPosition home{0xA9B40019, {84, 7.5f, 94}, {0.5f, 0, 0, 0.5f}};
    d.positions = {{1, home}, {14, WorldPosition{0x7F0401AD, {}, {1, 0, 0, 0}}}};
    d.pos = home;
    // Keys 1 and 6 are attributes with no current; 7 and 9 are vitals and carry one.
    d.attributes = {{1, {10, 100, 5000, {}}}, {6, {1, 2, 3, {}}}, {7, {4, 5, 6, 80}}, {9, {0, 0, 0, 120}}};
    d.skills = {{6, CreatureSkill{.sk_type = 6, .ranks = 5, .status = 2, .xp = 50}},
                {33, CreatureSkill{.sk_type = 33, .ranks = 1, .status = 3, .last_used = 1e9}}};
    d.enchantments = {enchantment(10), enchantment(40, 3)};
    d.spells = {{1, 2.0f}, {100, 2.0f}, {65, 0.5f}};
    d.has_health = true;
    d.options1 = CharacterOptions1::DEFAULT;
    d.options2 = CharacterOptions2::from_bits(0x80000001);
    d.shortcuts = {{0, Guid{0x80000010}, 0, 0}, {3, Guid{}, 0x0102, 2}};
    // Eight bars, some empty, against the single bar the minimal tests use.
    d.hotbar_spells = {{1, 2}, {}, {3}, {}, {}, {}, {}, {4, 5, 6}};
    d.desired_comps = {{0x2B, 50}, {0x01, 10}};
    d.spellbook_filters = 0x3FFF;
    // Twelve 0xFF bytes: each 4-aligned offset inside them reads a count of 0xFFFFFFFF, above
    // 10000, so the search stops only where the real lists begin.
    d.gameplay_options = Bytes(12, 0xFF);
    d.inventory = {{Guid{0x80000010}, 0}, {Guid{0x80000011}, 1}};
    d.equipped_objects = {{Guid{0x80000012}, 0x100000, 1}};
    return d;
}

TEST(ProtocolPlayerDescription, AFullDescriptionReadsBackWhole) {
    const PlayerDescriptionEventData d = full_description();
    const Bytes bytes = encode(d);
    EXPECT_EQ(decode_player_description(bytes), d);

    // Enchantments go out in the first counted list, announced by mask 0x1.
    const Bytes listed = to_bytes(d.enchantments.front());
    const auto at = std::search(bytes.begin(), bytes.end(), listed.begin(), listed.end());
    ASSERT_NE(at, bytes.end());
    // The count 2 shows the record with a set id goes into that list too, not out as the single
    // record.
    EXPECT_EQ(Bytes(at - 8, at), (Bytes{1, 0, 0, 0, 2, 0, 0, 0}));
}

TEST(ProtocolPlayerDescription, WriterLayout) {
    PlayerDescriptionEventData d;
    d.attributes = {{2, {1, 2, 3, {}}}, {8, {4, 5, 6, {}}}};
    d.skills = {{2, CreatureSkill{.sk_type = 2}}, {33, CreatureSkill{.sk_type = 33}}};
    // Three bars, of which only the first goes out, as the decode below shows.
    d.hotbar_spells = {{7}, {8}, {9}};
    const Bytes bytes = encode(d);

    Message expected;
    // Flags word 0x003 enables attributes and skills.
    expected.u32(0).u32(0).u32(0x003).u32(0);
    // Mask 0x82 sets bits 1 and 7, one bit per key minus one, for keys 2 and 8.
    expected.u32(0x82).u32(1).u32(2).u32(3).u32(4).u32(5).u32(6).u32(0);  // vital 8 without current: 0
    // Skill table header: count 2 and 32 buckets.
    expected.raw({2, 0, 32, 0});
    expected.w.write(CreatureSkill{.sk_type = 33});  // 33 mod 32 = 1 sorts before 2
    expected.w.write(CreatureSkill{.sk_type = 2});
    // Option flags 0x044, options1 0, one bar holding spell 7, filters 0, options2 0, then the
    // empty lists.
    expected.u32(0x044).u32(0).u32(1).u32(7).u32(0).u32(0).raw(kEmptyLists);
    EXPECT_EQ(bytes, expected.bytes);

    const auto back = decode_player_description(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->hotbar_spells, (std::vector<std::vector<std::uint32_t>>{{7}}));
    // Written as 0, the vital's current reads back as 0 rather than absent.
    EXPECT_EQ(back->attributes.at(8).current, 0u);

    PlayerDescriptionEventData no_bars;
    // No bars still goes out as one empty bar.
    EXPECT_EQ(decode_player_description(encode(no_bars))->hotbar_spells, (std::vector<std::vector<std::uint32_t>>{{}}));
}

}  // namespace
}  // namespace vornacle_protocol
