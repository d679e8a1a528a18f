/*
 * Tests the wire forms of the magic events. Spell-pair lists read exactly the number of pairs
 * their u32 count names. Target and sequence come from unpack's arguments rather than from the
 * bytes, and pack never writes them. Spell-book events are two little-endian u16.
 */
#include <gtest/gtest.h>

#include "vornacle_protocol/messages/magic/events.hpp"

namespace vornacle_protocol {
namespace {

// Leaves `spell_set_id` empty, so this enchantment packs to the fixed 60 bytes that the size check
// at the end of the second test counts on.
Enchantment cast_enchantment() {
    Enchantment e;
    e.spell_id = 0x0102;
    e.layer = 3;
    e.caster_guid = Guid{0x50000001};
    e.duration = 3600;
    return e;
}

// Header-copy records have no one-argument reader, so `to_bytes` does not apply.
template <class T>
Bytes to_bytes_of(const T& record) {
    Bytes out;
    Writer w(out);
    record.pack(w);
    return out;
}

TEST(ProtocolMagic, SpellPairListsReadTheirCountExactly) {
    const Bytes pairs{1, 0, 2, 0, 3, 0, 4, 0};
    struct Case {
        std::uint32_t count;
        bool ok;
    };
    // Eight bytes hold exactly two pairs. A count of 2 reads them all, while a count of 3 or
    // 0xFFFFFFFF asks for more than is there and gives no value.
    for (const Case c : {Case{2, true}, Case{3, false}, Case{0xFFFFFFFF, false}}) {
        Bytes bytes;
        Writer w(bytes);
        w.scalar(c.count);
        w.bytes(pairs);
        Reader r(bytes);
        const auto event = MagicRemoveMultipleEnchantmentsEventData::unpack(r, Guid{9}, 4);
        ASSERT_EQ(event.has_value(), c.ok) << c.count;
        if (!c.ok) continue;
        EXPECT_EQ(event->spells, (std::vector<SpellPair>{{1, 2}, {3, 4}}));
        // The bytes match the input only because the count named every pair present, with nothing
        // left unread.
        EXPECT_EQ(to_bytes_of(*event), bytes);
    }
}

TEST(ProtocolMagic, HeaderCopiesComeFromTheEnvelopeAndAreNeverWritten) {
    const Bytes nothing;
    Reader empty(nothing);
    // An empty reader is enough, since the purge reads no bytes and takes target and sequence from
    // the arguments.
    const auto purge = MagicPurgeEnchantmentsEventData::unpack(empty, Guid{0x5000000A}, 77);
    ASSERT_TRUE(purge);
    EXPECT_EQ(purge->target, Guid{0x5000000A});
    EXPECT_EQ(purge->sequence, 77u);
    EXPECT_TRUE(to_bytes_of(MagicPurgeBadEnchantmentsEventData{Guid{1}, 2}).empty());

    const MagicUpdateEnchantmentEventData update{Guid{0x1234}, 5, cast_enchantment()};
    const Bytes bytes = to_bytes_of(update);
    EXPECT_EQ(bytes, to_bytes(cast_enchantment()));
    Reader r(bytes);
    // The guid and sequence passed here differ from the ones packed, so the result shows they come
    // from the arguments and not the bytes.
    const auto back = MagicUpdateEnchantmentEventData::unpack(r, Guid{0x9999}, 6);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, (MagicUpdateEnchantmentEventData{Guid{0x9999}, 6, cast_enchantment()}));

    const MagicDispelEnchantmentEventData dispel{Guid{1}, 2, 0x0A0B, 3};
    // Spell id then layer, each a little-endian u16: 0x0A0B gives 0B 0A, and 3 gives 03 00.
    EXPECT_EQ(to_bytes_of(dispel), (Bytes{0x0B, 0x0A, 3, 0}));
    const Bytes dispel_bytes = to_bytes_of(dispel);
    Reader dr(dispel_bytes);
    // A dispel's bytes read as a remove event, so the two share one layout.
    EXPECT_EQ(MagicRemoveEnchantmentEventData::unpack(dr, Guid{7}, 8),
              (MagicRemoveEnchantmentEventData{Guid{7}, 8, 0x0A0B, 3}));

    Enchantment cut = cast_enchantment();
    MagicUpdateMultipleEnchantmentsEventData many{Guid{1}, 2, {cut, cut}};
    Bytes many_bytes = to_bytes_of(many);
    // A 4-byte count plus two 60-byte enchantments gives 124.
    EXPECT_EQ(many_bytes.size(), 4u + 120u);
    // Dropping one byte leaves the second enchantment at 59 bytes, so the list fails.
    many_bytes.pop_back();
    Reader mr(many_bytes);
    EXPECT_EQ(MagicUpdateMultipleEnchantmentsEventData::unpack(mr, Guid{1}, 2), std::nullopt);
}

TEST(ProtocolMagic, SpellBookEventsAreTwoU16) {
    EXPECT_EQ(to_bytes(MagicUpdateSpellEventData{0x0201, 4}), (Bytes{1, 2, 4, 0}));
    const Bytes three{1, 2, 4};
    Reader short_event(three);
    // Three bytes is one short of the two u16.
    EXPECT_EQ(short_event.read<MagicRemoveSpellEventData>(), std::nullopt);
}

}  // namespace
}  // namespace vornacle_protocol
