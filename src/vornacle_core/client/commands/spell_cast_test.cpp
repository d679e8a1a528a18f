/*
 * Checks that normalize_spell_cast rewrites a requested target from the spell's catalog entry,
 * using a five-spell catalog built in memory, and that both cast variants print with their variant
 * name and fields. Every row of the case table runs against the same catalog. A mismatch also
 * prints the requested target and the spell id, so the failing row can be found.
 */
#include "vornacle_core/client/commands/spell_cast.hpp"

#include <gtest/gtest.h>

#include "vornacle_core/client/testing/local_player.hpp"

namespace vornacle_core::client {
namespace {

using T = SpellCastTarget;
using testing::kLocalPlayer;
// A target other than the local player, so a case can tell aiming at someone else apart from
// aiming at oneself.
constexpr std::uint32_t kOtherTarget = 0x50000042;

vornacle_world::SpellCatalog catalog() {
    vornacle_dat::file_type::SpellTable table;
    // Sets only bitfield, target type and school, and leaves every other SpellBase field
    // default-constructed; emplace would keep the first entry if an id were added twice.
    const auto add = [&](std::uint32_t id, std::uint32_t bitfield, std::uint32_t target_type, std::uint32_t school) {
        vornacle_dat::file_type::SpellBase spell;
        spell.bitfield = bitfield;
        spell.non_component_target_type = target_type;
        spell.school = school;
        table.spells.emplace(id, spell);
    };
    add(100, 0x8, 1, 4);   // always on the caster
    add(200, 0, 0, 2);     // takes no target
    add(300, 0, 5, 1);     // war
    add(400, 0, 5, 2);     // other school
    add(500, 0x8, 0, 1);   // no target wins over self
    return vornacle_world::SpellCatalog(std::move(table));
}

TEST(CoreSpellCast, TargetIsNormalisedAgainstTheSpellInRuleOrder) {
    struct Case {
        std::optional<std::uint32_t> requested;
        std::uint32_t spell;
        SpellCastTarget expected;
    };
    // Rows differ in one input at a time. Spell 300 is Untargeted when aimed at the player or
    // given no target, but Targeted{kOtherTarget, 300} when aimed elsewhere. Spell 400 differs
    // from 300 only in school and stays Targeted on the player. The high-bit row expects spell
    // 200's rule to apply while the id is sent with the bit still set.
    const Case cases[] = {
        {std::nullopt, 100, {T::Targeted{kLocalPlayer.value, 100}}},
        {kOtherTarget, 100, {T::Targeted{kLocalPlayer.value, 100}}},
        {kLocalPlayer.value, 200, {T::Untargeted{200}}},
        {kLocalPlayer.value, 300, {T::Untargeted{300}}},
        {kOtherTarget, 300, {T::Targeted{kOtherTarget, 300}}},
        {std::nullopt, 300, {T::Untargeted{300}}},
        {kLocalPlayer.value, 400, {T::Targeted{kLocalPlayer.value, 400}}},
        {kOtherTarget, 500, {T::Untargeted{500}}},
        // Unknown spells go as asked; the high bit of a known one is kept as sent.
        {kOtherTarget, 999, {T::Targeted{kOtherTarget, 999}}},
        {std::nullopt, 999, {T::Untargeted{999}}},
        {kLocalPlayer.value, 0x80000000u | 200, {T::Untargeted{0x80000000u | 200}}},
    };
    const auto spells = catalog();
    for (const Case& c : cases) {
        EXPECT_EQ(normalize_spell_cast(spells, kLocalPlayer, c.requested, c.spell), c.expected)
            << vornacle_common::debug_string(c.requested) << " spell " << c.spell;
    }
}

TEST(CoreSpellCast, PrintsByVariantAndFields) {
    EXPECT_EQ(vornacle_common::debug_string(T{T::Targeted{7, 100}}), "Targeted { target: 7, spell_id: 100 }");
    EXPECT_EQ(vornacle_common::debug_string(T{T::Untargeted{100}}), "Untargeted { spell_id: 100 }");
}

}  // namespace
}  // namespace vornacle_core::client
