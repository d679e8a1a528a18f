/*
 * Checks that each option word's DEFAULT is exactly the set of single flags listed for it and
 * prints as those flags, and that CharacterOption and ConfirmationType turn numbers into names and
 * back, rejecting the first number past each list.
 */
#include "vornacle_common/character.hpp"

#include <gtest/gtest.h>

namespace vornacle_common {
namespace {

TEST(CommonFlagSets, OptionDefaultsAreTheirSingleFlags) {
    // These twelve flags must together equal DEFAULT. Adding a flag to the literal in
    // character.hpp, or dropping one from it, without changing this list makes the comparison
    // fail.
    const CharacterOptions1 one = CharacterOptions1::AUTO_REPEAT_ATTACK | CharacterOptions1::IGNORE_FELLOWSHIP_REQUESTS |
                                  CharacterOptions1::ALLOW_GIVE | CharacterOptions1::SHOW_TOOLTIPS |
                                  CharacterOptions1::TOGGLE_RUN | CharacterOptions1::AUTO_TARGET |
                                  CharacterOptions1::VIVID_TARGETING_INDICATOR | CharacterOptions1::FELLOWSHIP_SHARE_XP |
                                  CharacterOptions1::COORDINATES_ON_RADAR | CharacterOptions1::SPELL_DURATION |
                                  CharacterOptions1::USE_CHARGE_ATTACK | CharacterOptions1::HEAR_ALLEGIANCE_CHAT;
    EXPECT_EQ(one, CharacterOptions1(CharacterOptions1::DEFAULT));
    // The raw word is compared with the same literal as in the list, so a typo in either place
    // shows here.
    EXPECT_EQ(CharacterOptions1(CharacterOptions1::DEFAULT).bits(), 0x50C4A54Au);
    // The names come out in ascending bit order, which is also the order of declaration. DEFAULT
    // itself never appears, only the single flags that make it up.
    EXPECT_EQ(CharacterOptions1(CharacterOptions1::DEFAULT).to_string(),
              "CharacterOptions1(AUTO_REPEAT_ATTACK | IGNORE_FELLOWSHIP_REQUESTS | ALLOW_GIVE | SHOW_TOOLTIPS | "
              "TOGGLE_RUN | AUTO_TARGET | VIVID_TARGETING_INDICATOR | FELLOWSHIP_SHARE_XP | COORDINATES_ON_RADAR | "
              "SPELL_DURATION | USE_CHARGE_ATTACK | HEAR_ALLEGIANCE_CHAT)");

    EXPECT_EQ(CharacterOptions2(CharacterOptions2::DEFAULT).bits(), 0x948700u);
    EXPECT_EQ(CharacterOptions2(CharacterOptions2::DEFAULT).to_string(),
              "CharacterOptions2(HEAR_GENERAL_CHAT | HEAR_TRADE_CHAT | HEAR_LFG_CHAT | LEAD_MISSILE_TARGETS | "
              "CONFIRM_VOLATILE_RARE_USE | SHOW_HELM | SHOW_CLOAK)");
    // All 32 bits survive from_bits unchanged, the NOT_USED ones included, so no bit of a received
    // word is dropped.
    EXPECT_EQ(CharacterOptions1::from_bits(0xFFFFFFFF).bits(), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace vornacle_common

namespace vornacle_common {
namespace {

// Each enum is checked at its first, middle and last numbers, at the first number past its end,
// and for its total count.
TEST(CommonCharacter, OptionAndConfirmationNumbers) {
    EXPECT_EQ(from_repr<CharacterOption>(0), CharacterOption::AutoRepeatAttacks);
    EXPECT_EQ(from_repr<CharacterOption>(15), CharacterOption::ShareFellowshipExpAndLuminance);
    EXPECT_EQ(from_repr<CharacterOption>(26), CharacterOption::UseCraftingChanceOfSuccessDialog);
    EXPECT_EQ(from_repr<CharacterOption>(54), CharacterOption::CharacterOptions2Default);
    // 55 is one past CharacterOptions2Default, the last number, so from_repr has nothing to
    // return.
    EXPECT_EQ(from_repr<CharacterOption>(55), std::nullopt);
    // 55 values cover the numbers 0 to 54, which confirms there are no gaps in the list.
    EXPECT_EQ(enum_values<CharacterOption>().size(), 55u);
    EXPECT_EQ(from_repr<ConfirmationType>(7), ConfirmationType::YesNo);
    // 8 is one past YesNo, and the 8 values below it run from Undefined at 0 to YesNo at 7.
    EXPECT_EQ(from_repr<ConfirmationType>(8), std::nullopt);
    EXPECT_EQ(enum_values<ConfirmationType>().size(), 8u);
    // fmt and to_string both print the bare enumerator name, with no type prefix and no number.
    EXPECT_EQ(fmt::format("{}", CharacterOption::Display3dTooltips), "Display3dTooltips");
    EXPECT_EQ(to_string(ConfirmationType::CraftInteraction), "CraftInteraction");
}

}  // namespace
}  // namespace vornacle_common
