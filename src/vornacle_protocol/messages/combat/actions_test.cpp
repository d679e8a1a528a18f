/*
 * Tests the combat action records: heights and modes outside their values read as the fallback,
 * melee and missile attacks encode identically, short inputs are refused, and the health query is
 * just its target word. Inputs come from words, which lays out u32 values, with a Writer appending
 * any float.
 */
#include "vornacle_protocol/messages/combat/actions.hpp"

#include <gtest/gtest.h>

#include "vornacle_protocol/testing/records.hpp"

namespace vornacle_protocol {
namespace {

using vornacle_protocol::testing::words;

TEST(ProtocolCombat, AttackHeightOutsideOneToThreeReadsAsMedium) {
    struct Case {
        std::uint32_t raw;
        AttackHeight height;
    };
    for (const Case& c : {Case{0, AttackHeight::Medium}, Case{7, AttackHeight::Medium}, Case{1, AttackHeight::High},
                          Case{3, AttackHeight::Low}}) {
        // The target word and height word, then the float appended to make 12 bytes.
        Bytes bytes = words({0x50000009, c.raw});
        Writer(bytes).scalar(0.5f);
        Reader melee(bytes), missile(bytes);
        EXPECT_EQ(melee.read<TargetedMeleeAttackActionData>(),
                  (TargetedMeleeAttackActionData{Guid{0x50000009}, c.height, 0.5f}))
            << c.raw;
        EXPECT_EQ(missile.read<TargetedMissileAttackActionData>(),
                  (TargetedMissileAttackActionData{Guid{0x50000009}, c.height, 0.5f}));
    }
    // One byte short of the 12 an attack needs.
    const Bytes eleven(11, 0);
    Reader cut(eleven);
    EXPECT_EQ(cut.read<TargetedMeleeAttackActionData>(), std::nullopt);
}

TEST(ProtocolCombat, AttacksShareOneLayout) {
    const Bytes melee = to_bytes(TargetedMeleeAttackActionData{Guid{1}, AttackHeight::Low, 1.0f});
    EXPECT_EQ(melee, to_bytes(TargetedMissileAttackActionData{Guid{1}, AttackHeight::Low, 1.0f}));
    // Guid 1, then Low written as 3, then 1.0f.
    Bytes expected = words({1, 3});
    Writer(expected).scalar(1.0f);
    EXPECT_EQ(melee, expected);
}

TEST(ProtocolCombat, CombatModeOutsideItsValuesReadsAsUndef) {
    struct Case {
        std::uint32_t raw;
        CombatMode mode;
    };
    // 3 lies between known values and all ones lies beyond them, so both read as Undef.
    for (const Case& c : {Case{3, CombatMode::Undef}, Case{8, CombatMode::Magic}, Case{1, CombatMode::NonCombat},
                          Case{0xFFFFFFFF, CombatMode::Undef}}) {
        const Bytes bytes = words({c.raw});
        Reader r(bytes);
        EXPECT_EQ(r.read<ChangeCombatModeActionData>(), ChangeCombatModeActionData{c.mode}) << c.raw;
    }
    EXPECT_EQ(to_bytes(ChangeCombatModeActionData{CombatMode::Missile}), words({4}));
    // Three bytes cannot hold the mode word.
    const Bytes three(3, 0);
    Reader cut(three);
    EXPECT_EQ(cut.read<ChangeCombatModeActionData>(), std::nullopt);
    EXPECT_EQ(fmt::format("{}", ChangeCombatModeActionData{CombatMode::Melee}), "ChangeCombatModeActionData { mode: Melee }");
}

TEST(ProtocolCombat, QueryHealthIsTheTarget) {
    // The record is exactly the target's one word.
    EXPECT_EQ(to_bytes(QueryHealthActionData{Guid{0x50000001}}), words({0x50000001}));
    const Bytes bytes = words({7});
    Reader r(bytes);
    EXPECT_EQ(r.read<QueryHealthActionData>(), QueryHealthActionData{Guid{7}});
}

}  // namespace
}  // namespace vornacle_protocol
