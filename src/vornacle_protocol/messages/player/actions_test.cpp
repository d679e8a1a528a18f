/*
 * Checks the player action records byte by byte: the two-word raise and train records with their
 * typed constructors, the signed credits word, and refusal of seven-byte input with no cursor
 * movement. It also covers the character option number with its truth word and the one-id
 * allegiance records.
 */
#include "vornacle_protocol/messages/player/actions.hpp"

#include <gtest/gtest.h>

namespace vornacle_protocol {
namespace {

using vornacle_common::CharacterOption;
using vornacle_common::SkillType;

TEST(ProtocolPlayerActions, RaiseAndTrainAreTwoWords) {
    // 500 is 0x1F4, so the xp word is F4 01 00 00 after the skill number 6.
    EXPECT_EQ(to_bytes(RaiseSkillActionData::of(SkillType::MeleeDefense, 500)), (Bytes{6, 0, 0, 0, 0xF4, 1, 0, 0}));
    EXPECT_EQ(RaiseAttributeActionData::of(vornacle_common::AttributeType::SelfAttr, 9).attribute_type, 6u);
    EXPECT_EQ(RaiseVitalActionData::of(vornacle_common::VitalType::Mana, 9).vital_type, 5u);

    // -1 must travel as four 0xFF bytes, the two's-complement form of the signed word.
    const TrainSkillActionData train{.skill_type = 24, .credits_spent = -1};
    const Bytes bytes = to_bytes(train);
    EXPECT_EQ(bytes, (Bytes{24, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    Reader r(bytes);
    EXPECT_EQ(r.read<TrainSkillActionData>(), train);
    // An unsigned 0xFFFFFFFF keeps its bits in the cast and so equals credits -1; Run's number is
    // 24.
    EXPECT_EQ(TrainSkillActionData::of(SkillType::Run, 0xFFFFFFFF), train);

    // Seven bytes: no value, cursor unchanged, for each two-word record.
    const std::span<const std::uint8_t> seven = std::span<const std::uint8_t>(bytes).first(7);
    Reader a(seven), b(seven), c(seven), d(seven), e(seven);
    EXPECT_EQ(a.read<RaiseAttributeActionData>(), std::nullopt);
    EXPECT_EQ(b.read<RaiseVitalActionData>(), std::nullopt);
    EXPECT_EQ(c.read<RaiseSkillActionData>(), std::nullopt);
    EXPECT_EQ(d.read<TrainSkillActionData>(), std::nullopt);
    EXPECT_EQ(e.read<SetSingleCharacterOptionActionData>(), std::nullopt);
    // Cursors are unsigned, so a zero sum means every reader stayed at 0.
    EXPECT_EQ(a.cursor() + b.cursor() + c.cursor() + d.cursor() + e.cursor(), 0u);
}

TEST(ProtocolPlayerActions, CharacterOptionNumberAndTruthWord) {
    struct Case {
        std::uint32_t option;
        std::uint32_t value;
        std::optional<SetSingleCharacterOptionActionData> expected;
    };
    // 54 is accepted as an option number and 55 refused; value 2 reads as true and is written back
    // as 1.
    const Case cases[] = {
        {54, 1, SetSingleCharacterOptionActionData{CharacterOption::CharacterOptions2Default, true}},
        {55, 1, std::nullopt},
        {0, 2, SetSingleCharacterOptionActionData{CharacterOption::AutoRepeatAttacks, true}},
        {10, 0, SetSingleCharacterOptionActionData{CharacterOption::RunAsDefaultMovement, false}},
    };
    for (const Case& c : cases) {
        Bytes bytes;
        Writer w(bytes);
        w.scalar(c.option);
        w.scalar(c.value);
        Reader r(bytes);
        const auto got = r.read<SetSingleCharacterOptionActionData>();
        EXPECT_EQ(got, c.expected) << c.option;
        if (got) {
            EXPECT_EQ(to_bytes(*got)[4], c.value != 0 ? 1 : 0);
        }
    }
}

TEST(ProtocolPlayerActions, AllegianceIsOneId) {
    EXPECT_EQ(to_bytes(SwearAllegianceActionData{Guid{0x50000003}}), (Bytes{3, 0, 0, 0x50}));
    // Three bytes are one short of the id word.
    const Bytes three{3, 0, 0};
    Reader r(three);
    EXPECT_EQ(r.read<BreakAllegianceActionData>(), std::nullopt);
}

}  // namespace
}  // namespace vornacle_protocol
