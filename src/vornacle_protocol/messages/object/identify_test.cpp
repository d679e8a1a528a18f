/*
 * Tests the identify response and its records against hand-built bytes: header-only responses,
 * bucketed tables, entries the store drops, full round trips with section order, truncation at
 * every length, creature sizes by flag, the hook mask and flag printing.
 */
#include "vornacle_protocol/messages/object/identify.hpp"

#include <cstring>

#include <gtest/gtest.h>

#include "vornacle_protocol/testing/print.hpp"

namespace vornacle_protocol {
namespace {

using F = IdentifyResponseFlags;
using vornacle_common::PropertyDataId;
using vornacle_common::PropertyInt;

// Builds the 12-byte response header: guid 0x50000001, the given flags and a success word of 1.
Bytes header(std::uint32_t flags) {
    Bytes out;
    Writer w(out);
    w.scalar<std::uint32_t>(0x50000001);
    w.scalar(flags);
    w.scalar<std::uint32_t>(1);
    return out;
}

std::optional<IdentifyObjectResponseEventData> decode_response(const Bytes& bytes) {
    Reader r(bytes);
    return r.read<IdentifyObjectResponseEventData>();
}

TEST(ProtocolIdentify, EmptyResponseIsTwelveBytes) {
    const Bytes bytes = header(0);
    auto d = decode_response(bytes);
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->success);
    EXPECT_EQ(d->properties, vornacle_common::WorldObjectProperties{});
    EXPECT_FALSE(d->armor_profile || d->creature_profile || d->weapon_profile || d->hook_profile || d->armor_levels);
    // Flags 0 means nothing follows, so writing back gives the same 12 bytes; one byte fewer fails
    // unpack's header length check.
    EXPECT_EQ(to_bytes(*d), bytes);
    Reader s{std::span<const std::uint8_t>(bytes).first(11)};
    EXPECT_EQ(s.read<IdentifyObjectResponseEventData>(), std::nullopt);
}

TEST(ProtocolIdentify, IntTableReadIntoTheStoreAndWrittenInBucketOrder) {
    // Keys 33, 17, 1 (bucket 1 of 16), then 0xFFFF (no PropertyInt): dropped.
    Bytes bytes = header(F::INT_STATS_TABLE);
    Writer w(bytes);
    w.scalar<std::uint16_t>(4);
    w.scalar<std::uint16_t>(16);
    for (auto [k, v] : {std::pair{33u, 3}, {17u, 2}, {1u, 1}, {0xFFFFu, 9}}) {
        w.scalar(k);
        w.scalar<std::int32_t>(v);
    }
    auto d = decode_response(bytes);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->properties.ints.size(), 3u);
    ASSERT_NE(d->properties.ints.get(static_cast<PropertyInt>(17)), nullptr);

    const Bytes out = to_bytes(*d);
    std::vector<std::uint32_t> keys;
    // Entries start after the 12-byte header and the two 16-bit table fields and are 8 bytes each
    // (key, value), so keys sit at offsets 16, 24 and 32.
    for (std::size_t at = 16; at + 8 <= out.size(); at += 8) {
        std::uint32_t key;
        std::memcpy(&key, out.data() + at, 4);
        keys.push_back(key);
    }
    // Within the shared bucket the writer puts keys in ascending order, and the count drops to 3
    // because the unknown key is gone.
    EXPECT_EQ(keys, (std::vector<std::uint32_t>{1, 17, 33}));
    EXPECT_EQ(out[12], 3);   // count
    EXPECT_EQ(out[14], 16);  // buckets

    // A table claiming 5 entries with room for 4 yields nothing.
    bytes[12] = 5;
    EXPECT_EQ(decode_response(bytes), std::nullopt);
}

TEST(ProtocolIdentify, ZeroDataIdsAndEmptyTextsLeaveNoEntry) {
    Bytes bytes = header((F::STRING_STATS_TABLE | F::DID_STATS_TABLE).bits());
    Writer w(bytes);
    w.scalar<std::uint16_t>(2);
    w.scalar<std::uint16_t>(8);
    w.scalar<std::uint32_t>(1);  // Name
    write_string16(w, "Sword");
    w.scalar<std::uint32_t>(5);
    write_string16(w, "");
    w.scalar<std::uint16_t>(2);
    w.scalar<std::uint16_t>(8);
    w.scalar<std::uint32_t>(1);
    w.scalar<std::uint32_t>(0);
    w.scalar<std::uint32_t>(2);
    w.scalar<std::uint32_t>(0x09000001);
    auto d = decode_response(bytes);
    ASSERT_TRUE(d);
    // The empty text under key 5 and the zero data id under key 1 are dropped; the other entry of
    // each table stays.
    EXPECT_EQ(d->properties.strings.size(), 1u);
    EXPECT_EQ(d->properties.dids.size(), 1u);
    EXPECT_EQ(d->properties.dids.get(static_cast<PropertyDataId>(1)), nullptr);
    // Each dropped entry took 8 bytes, key included; the counts shrink in place without changing
    // width.
    EXPECT_EQ(to_bytes(*d).size(), bytes.size() - 8 - 8);  // the two dropped entries
}

TEST(ProtocolIdentify, SectionsInWireOrderAndRoundTrip) {
    IdentifyObjectResponseEventData d;
    d.object_guid = Guid{0x50000001};
    // 0x7FFF sets every named flag, 0x1 through 0x4000, so each section is present on both sides.
    d.flags = F::from_bits(0x7FFF);
    d.success = true;
    d.properties.apply_raw_int(25, 10);
    d.properties.apply_raw_int64(1, -7);
    d.properties.apply_raw_bool(1, true);
    d.properties.apply_raw_float(1, 0.5);
    d.properties.apply_raw_string(1, "Sword");
    d.properties.apply_raw_did(1, 0x06001234);
    d.spell_book = {0x10, 0x20};
    d.armor_profile = ArmorProfile{1, 2, 3, 4, 5, 6, 7, 8};
    CreatureProfile creature;
    creature.flags = CreatureProfileFlags::SHOW_ATTRIBUTES | CreatureProfileFlags::HAS_BUFFS_DEBUFFS;
    creature.health = 5;
    creature.health_max = 10;
    creature.attributes = CreatureAttributes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    creature.buffs = CreatureBuffs{0x11, 0x22};
    d.creature_profile = creature;
    d.weapon_profile = WeaponProfile{1, 2, 3, 4, 0.1, 0.2, 0.3, 0.4, 0.5, 6};
    d.hook_profile = HookProfile{1, vornacle_common::EquipMask::from_bits(0x2), 3};
    d.armor_highlight = 0xA1;
    d.armor_color = 0xA2;
    d.weapon_highlight = 0xB1;
    d.weapon_color = 0xB2;
    d.resist_highlight = 0xC1;
    d.resist_color = 0xC2;
    d.armor_levels = ArmorLevels{1, 2, 3, 4, 5, 6, 7, 8, 9};

    // Writing follows the held sections and reading follows the flags; with every flag set and
    // every section held the two agree, so the decoded record equals d and uses every byte.
    const Bytes bytes = to_bytes(d);
    Reader r(bytes);
    EXPECT_EQ(r.read<IdentifyObjectResponseEventData>(), d);
    EXPECT_EQ(r.remaining(), 0u);

    // The tail: ..., hook profile, armor pair, weapon pair, resist pair, armor levels.
    const std::size_t pairs = bytes.size() - 36 - 12;
    EXPECT_EQ(Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(pairs), bytes.begin() + static_cast<std::ptrdiff_t>(pairs) + 12),
              (Bytes{0xA1, 0, 0xA2, 0, 0xB1, 0, 0xB2, 0, 0xC1, 0, 0xC2, 0}));
    // Before them the profiles: armor 32, creature 56, weapon 60, hook 12.
    EXPECT_EQ(to_bytes(*d.armor_profile).size(), 32u);
    EXPECT_EQ(to_bytes(creature).size(), 56u);
    EXPECT_EQ(to_bytes(*d.weapon_profile).size(), 60u);
    EXPECT_EQ(to_bytes(*d.hook_profile).size(), 12u);

    // No truncation reads.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        Reader t{std::span<const std::uint8_t>(bytes).first(n)};
        ASSERT_EQ(t.read<IdentifyObjectResponseEventData>(), std::nullopt) << n;
    }
}

TEST(ProtocolIdentify, SpellCountCheckedBeforeAnyId) {
    Bytes bytes = header(F::SPELL_BOOK);
    Writer w(bytes);
    // A count of 1000 ids with only 12 bytes after it must be rejected.
    w.scalar<std::uint32_t>(1000);
    bytes.resize(bytes.size() + 12, 0);
    EXPECT_EQ(decode_response(bytes), std::nullopt);
}

TEST(ProtocolIdentify, CreatureProfileSizesFollowItsFlags) {
    using C = CreatureProfileFlags;
    const std::pair<C, std::size_t> cases[] = {
        {C{}, 12}, {C::SHOW_ATTRIBUTES, 52}, {C::HAS_BUFFS_DEBUFFS, 16}, {C::SHOW_ATTRIBUTES | C::HAS_BUFFS_DEBUFFS, 56}};
    for (const auto& [flags, size] : cases) {
        // A zeroed buffer of the expected size with the flags in the first word and health 7, so
        // each case shows that the flags alone decide how many bytes are read.
        Bytes bytes(size, 0);
        std::memcpy(bytes.data(), &flags, 4);
        bytes[4] = 7;
        Reader r(bytes);
        auto profile = r.read<CreatureProfile>();
        ASSERT_TRUE(profile) << size;
        EXPECT_EQ(r.remaining(), 0u);
        EXPECT_EQ(profile->attributes.has_value(), flags.contains(C::SHOW_ATTRIBUTES));
        EXPECT_EQ(profile->buffs.has_value(), flags.contains(C::HAS_BUFFS_DEBUFFS));
        EXPECT_EQ(to_bytes(*profile), bytes);
        Reader s{std::span<const std::uint8_t>(bytes).first(size - 1)};
        EXPECT_EQ(s.read<CreatureProfile>(), std::nullopt);
    }
}

TEST(ProtocolIdentify, HookProfileDropsTheUnnamedSlotBit) {
    const Bytes bytes{1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 3, 0, 0, 0};
    Reader r(bytes);
    auto hook = r.read<HookProfile>();
    ASSERT_TRUE(hook);
    // Bit 31 has no EquipMask name, so an all-ones word loses only that bit.
    EXPECT_EQ(hook->valid_locations.bits(), 0x7FFFFFFFu);
}

TEST(ProtocolIdentify, ManaQueryRecords) {
    const QueryItemManaResponseEventData mana{0.75f, 1};
    // 0.75f is 0x3F400000, stored little-endian, then success 1; each action record is a lone
    // 4-byte guid.
    EXPECT_EQ(to_bytes(mana), (Bytes{0, 0, 0x40, 0x3F, 1, 0, 0, 0}));
    EXPECT_EQ(to_bytes(QueryItemManaActionData{Guid{5}}), (Bytes{5, 0, 0, 0}));
    EXPECT_EQ(to_bytes(IdentifyObjectActionData{Guid{6}}), (Bytes{6, 0, 0, 0}));
    const Bytes seven(7, 0);
    Reader r(seven);
    // Seven bytes are one short of the 8-byte mana response.
    EXPECT_EQ(r.read<QueryItemManaResponseEventData>(), std::nullopt);
}

TEST(ProtocolIdentify, FlagsPrintInTableOrder) {
    // Names come out in table order, not in the order they were combined, and a bit with no name
    // prints as hex.
    EXPECT_EQ(F(F::ARMOR_LEVELS | F::INT_STATS_TABLE).to_string(), "IdentifyResponseFlags(INT_STATS_TABLE | ARMOR_LEVELS)");
    EXPECT_EQ(F::from_bits(0x10000).to_string(), "IdentifyResponseFlags(0x10000)");
    EXPECT_EQ(CreatureProfileFlags(CreatureProfileFlags::SHOW_ATTRIBUTES).to_string(),
              "CreatureProfileFlags(SHOW_ATTRIBUTES)");
}

}  // namespace
}  // namespace vornacle_protocol
