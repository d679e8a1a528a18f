/*
 * Checks the wire forms of CreatureSkill and Shortcut: their sizes, field layout, the constant
 * word after ranks, and refusal of short input.
 */
#include "vornacle_protocol/messages/player/skills.hpp"

#include <gtest/gtest.h>

#include "vornacle_protocol/messages/player/shortcuts.hpp"

namespace vornacle_protocol {
namespace {

TEST(ProtocolPlayerSkills, CreatureSkillWritesOneAndIgnoresItOnRead) {
    const CreatureSkill skill{.sk_type = 6, .ranks = 0x10005, .status = 3, .xp = 1000, .init = 10, .resistance = 2,
                              .last_used = 2.5};
    Bytes bytes = to_bytes(skill);
    ASSERT_EQ(bytes.size(), 32u);
    // ranks 0x10005 goes out as its low half 5, followed by the constant 1.
    EXPECT_EQ(Bytes(bytes.begin() + 4, bytes.begin() + 8), (Bytes{5, 0, 1, 0}));

    CreatureSkill expected = skill;
    expected.ranks = 5;
    // Overwriting the constant with 0x7FEE changes nothing read; expected.ranks is 5 because the
    // high half was dropped.
    bytes[6] = 0xEE;
    bytes[7] = 0x7F;
    Reader r(bytes);
    EXPECT_EQ(r.read<CreatureSkill>(), expected);

    Reader cut{std::span<const std::uint8_t>(bytes).first(31)};
    EXPECT_EQ(cut.read<CreatureSkill>(), std::nullopt);
    // The short read fails before consuming anything.
    EXPECT_EQ(cut.cursor(), 0u);
}

TEST(ProtocolPlayerSkills, ShortcutIsTwelveBytes) {
    const Shortcut shortcut{.index = 2, .object_id = Guid{0x80000010}, .spell_id = 0x0304, .layer = 1};
    const Bytes bytes = to_bytes(shortcut);
    EXPECT_EQ(bytes, (Bytes{2, 0, 0, 0, 0x10, 0, 0, 0x80, 4, 3, 1, 0}));
    Reader r(bytes);
    EXPECT_EQ(r.read<Shortcut>(), shortcut);
    Reader cut{std::span<const std::uint8_t>(bytes).first(11)};
    EXPECT_EQ(cut.read<Shortcut>(), std::nullopt);
}

}  // namespace
}  // namespace vornacle_protocol
