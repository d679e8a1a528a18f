/*
 * Tests the enchantment's layout. A plain record packs to 60 bytes, with the caster at offset 28
 * and stat_mod_type at 48, and a record naming a spell set adds the set id at offset 60. Both read
 * back equal. A set announced but cut at 60 bytes, or a fixed part of only 59, gives no value.
 */
#include <gtest/gtest.h>

#include "vornacle_protocol/testing/records.hpp"

#include "vornacle_protocol/messages/magic/types.hpp"

namespace vornacle_protocol {
namespace {

// Uses distinct nonzero values, including a negative start time and fractional floats, so a field
// read at the wrong offset would not compare equal.
Enchantment sample_enchantment() {
    Enchantment e;
    e.spell_id = 0x0102;
    e.layer = 3;
    e.spell_category = 4;
    e.power_level = 250;
    e.start_time = -12.5;
    e.duration = 3600;
    e.caster_guid = Guid{0x50000001};
    e.degrade_modifier = 0.25f;
    e.degrade_limit = -1;
    e.last_time_degraded = 7;
    e.stat_mod_type = 0x8001;
    e.stat_mod_key = 9;
    e.stat_mod_value = 1.5f;
    return e;
}

using vornacle_protocol::testing::u32_at;

TEST(ProtocolMagic, EnchantmentIs60BytesOr64WithSpellSet) {
    const Enchantment plain = sample_enchantment();
    const Bytes plain_bytes = to_bytes(plain);
    ASSERT_EQ(plain_bytes.size(), 60u);
    EXPECT_EQ(u32_at(plain_bytes, 28), 0x50000001u);  // caster
    EXPECT_EQ(u32_at(plain_bytes, 48), 0x8001u);      // stat_mod_type
    Reader r(plain_bytes);
    EXPECT_EQ(r.read<Enchantment>(), plain);
    EXPECT_EQ(r.cursor(), 60u);

    Enchantment with_set = plain;
    // Sets both the flag and the optional, because the reader checks only the flag and the writer
    // only the optional.
    with_set.has_spell_set_id = 1;
    with_set.spell_set_id = 7;
    const Bytes set_bytes = to_bytes(with_set);
    ASSERT_EQ(set_bytes.size(), 64u);
    EXPECT_EQ(u32_at(set_bytes, 60), 7u);
    Reader rs(set_bytes);
    EXPECT_EQ(rs.read<Enchantment>(), with_set);

    // Announced but cut off after 60 bytes: no value, nothing consumed.
    Reader cut{std::span<const std::uint8_t>(set_bytes).first(60)};
    EXPECT_EQ(cut.read<Enchantment>(), std::nullopt);
    EXPECT_EQ(cut.cursor(), 0u);
    Reader short_fixed{std::span<const std::uint8_t>(plain_bytes).first(59)};
    EXPECT_EQ(short_fixed.read<Enchantment>(), std::nullopt);
}

}  // namespace
}  // namespace vornacle_protocol
