/*
 * Tests of the combat records' byte layout and their behaviour on bad input. They check that
 * truncated input yields nothing and leaves the cursor untouched, that unnamed flag bits and error
 * codes survive a round trip, and that out-of-range locations and non-one critical words decode
 * leniently. The byte offsets used below count back from the end of an encoded record.
 */
#include "vornacle_protocol/messages/combat/events.hpp"

#include <gtest/gtest.h>

#include "vornacle_protocol/testing/records.hpp"

namespace vornacle_protocol {
namespace {

using vornacle_protocol::testing::expect_round_trip;

// Foot (8) is the highest valid location, and critical_hit is set so its word encodes as 1.
DefenderNotificationEventData sample_defender() {
    return {"Orc", DamageType::SLASH | DamageType::FIRE, 0.75, 12, DamageLocation::Foot, true,
            AttackConditions::SNEAK_ATTACK};
}

TEST(ProtocolCombat, AttackConditionsAreEightBytesAndKeepUnknownBits) {
    AttackerNotificationEventData attack{"Orc", DamageType::PIERCE, 0.5, 7, true, AttackConditions::from_bits(0x5)};
    const Bytes bytes = to_bytes(attack);
    // "Orc" as a string16 takes 8 bytes here, followed by 28 fixed bytes. The conditions are the
    // last 8 bytes, little-endian.
    ASSERT_EQ(bytes.size(), 8u + 28u);
    EXPECT_EQ(Bytes(bytes.end() - 8, bytes.end()), (Bytes{0x05, 0, 0, 0, 0, 0, 0, 0}));
    expect_round_trip(attack);

    // Bit 0 has a name, while bits 4 and 63 do not. They must still round-trip and print as a hex
    // remainder.
    attack.attack_conditions = AttackConditions::from_bits(0x8000000000000011ull);
    attack.damage_type = DamageType::from_bits(0x80000001);
    expect_round_trip(attack);
    EXPECT_EQ(fmt::format("{}", attack.attack_conditions),
              "AttackConditions(CRITICAL_PROTECTION_AUGMENTATION | 0x8000000000000010)");
}

TEST(ProtocolCombat, AttackerNotificationNeedsItsFixedFields) {
    const Bytes bytes = to_bytes(AttackerNotificationEventData{"Orc", DamageType::PIERCE, 0.5, 7, false, {}});
    // One byte short of the fixed fields. A failed read yields nothing and keeps the cursor at 0.
    Reader cut{std::span<const std::uint8_t>(bytes).first(8 + 27)};
    EXPECT_EQ(cut.read<AttackerNotificationEventData>(), std::nullopt);
    EXPECT_EQ(cut.cursor(), 0u);
}

TEST(ProtocolCombat, CriticalHitIsAnyNonZeroWordWrittenBackAsOne) {
    Bytes bytes = to_bytes(sample_defender());
    // The critical word is followed only by the 8 condition bytes, so its low byte sits 12 from
    // the end.
    const std::size_t critical_at = bytes.size() - 12;
    ASSERT_EQ(bytes[critical_at], 1);
    bytes[critical_at] = 2;
    Reader r(bytes);
    const auto defender = r.read<DefenderNotificationEventData>();
    ASSERT_TRUE(defender);
    EXPECT_TRUE(defender->critical_hit);
    EXPECT_EQ(to_bytes(*defender)[critical_at], 1);
}

TEST(ProtocolCombat, DamageLocationOfNineOrMoreReadsAsChest) {
    expect_round_trip(sample_defender());
    struct Case {
        std::uint32_t raw;
        DamageLocation location;
    };
    // 9 and 12 lie past Foot (8) and fall back to Chest. 8 and 0 map directly to Foot and Head.
    for (const Case& c : {Case{12, DamageLocation::Chest}, Case{9, DamageLocation::Chest},
                          Case{8, DamageLocation::Foot}, Case{0, DamageLocation::Head}}) {
        Bytes bytes = to_bytes(sample_defender());
        // The location word sits 16 from the end, before critical (4) and conditions (8). The loop
        // below writes raw little-endian.
        const std::size_t location_at = bytes.size() - 16;
        for (int i = 0; i < 4; ++i) bytes[location_at + i] = static_cast<std::uint8_t>(c.raw >> (8 * i));
        Reader r(bytes);
        const auto defender = r.read<DefenderNotificationEventData>();
        ASSERT_TRUE(defender);
        EXPECT_EQ(defender->damage_location, c.location) << c.raw;
    }
    const Bytes bytes = to_bytes(sample_defender());
    Reader cut{std::span<const std::uint8_t>(bytes).first(bytes.size() - 1)};
    EXPECT_EQ(cut.read<DefenderNotificationEventData>(), std::nullopt);
}

TEST(ProtocolCombat, AttackDoneKeepsAnUnnamedCode) {
    // Each raw code, named or not, must come back unchanged through code().
    for (std::uint32_t raw : {0x1Du, 85u, 0u}) {
        const AttackDoneEventData done{static_cast<WeenieError>(raw)};
        const Bytes bytes = to_bytes(done);
        Reader r(bytes);
        const auto read = r.read<AttackDoneEventData>();
        ASSERT_TRUE(read);
        EXPECT_EQ(code(read->error), raw);
    }
}

TEST(ProtocolCombat, StringEventsAndPlayerKilled) {
    expect_round_trip(EvasionAttackerNotificationEventData{"Orc"});
    expect_round_trip(EvasionDefenderNotificationEventData{"Orc"});
    expect_round_trip(VictimNotificationEventData{"You died."});
    expect_round_trip(KillerNotificationEventData{"You killed Orc!"});
    // A string16 is a u16 length, here 2, followed by the bytes.
    EXPECT_EQ(to_bytes(VictimNotificationEventData{"ab"}), (Bytes{2, 0, 'a', 'b'}));

    const PlayerKilledData killed{"Ann was slain", Guid{0x50000001}, Guid{0x80000002}};
    expect_round_trip(killed);
    const Bytes bytes = to_bytes(killed);
    // Dropping the last byte of killer_id fails the whole record.
    Reader cut{std::span<const std::uint8_t>(bytes).first(bytes.size() - 1)};
    EXPECT_EQ(cut.read<PlayerKilledData>(), std::nullopt);
    EXPECT_EQ(fmt::format("{}", killed),
              "PlayerKilledData { death_message: \"Ann was slain\", victim_id: 0x50000001, killer_id: 0x80000002 }");
}

}  // namespace
}  // namespace vornacle_protocol
