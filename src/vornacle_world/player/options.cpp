/*
 * Maps each character option to the option word and bit mask that hold it, through a table whose
 * rows follow the enum's order so an option's numeric value indexes its row directly. A
 * compile-time check walks the enum's values and stops the build if a row is missing or out of
 * place, or if a value's number differs from its position. character_option_mask is the single
 * lookup over the table.
 */
#include "vornacle_world/player/options.hpp"

#include <array>

namespace vornacle_world {
namespace {

using vornacle_common::CharacterOption;
using O = CharacterOption;
constexpr auto k1 = OptionWord::Options1;
constexpr auto k2 = OptionWord::Options2;

// Rows follow option order, not bit order. IgnoreAllTradeRequests (0x20000) comes before
// DisableMostWeatherEffects (0x10000), and AlwaysDaylightOutdoors sits among options1 rows
// although its bit lives in options2.
struct OptionRow {
    CharacterOption option;
    CharacterOptionMask mask;
};

// In option order, so an option's number is its row.
constexpr std::array kOptionTable = std::to_array<OptionRow>({
    {O::AutoRepeatAttacks, {k1, 0x2}},
    {O::IgnoreAllegianceRequests, {k1, 0x4}},
    {O::IgnoreFellowshipRequests, {k1, 0x8}},
    {O::IgnoreAllTradeRequests, {k1, 0x20000}},
    {O::DisableMostWeatherEffects, {k1, 0x10000}},
    {O::AlwaysDaylightOutdoors, {k2, 0x1}},
    {O::LetOtherPlayersGiveYouItems, {k1, 0x40}},
    {O::KeepCombatTargetsInView, {k1, 0x80}},
    {O::Display3dTooltips, {k1, 0x100}},
    {O::AttemptToDeceiveOtherPlayers, {k1, 0x200}},
    {O::RunAsDefaultMovement, {k1, 0x400}},
    {O::StayInChatModeAfterSendingMessage, {k1, 0x800}},
    {O::AdvancedCombatInterface, {k1, 0x1000}},
    {O::AutoTarget, {k1, 0x2000}},
    {O::VividTargetingIndicator, {k1, 0x8000}},
    {O::ShareFellowshipExpAndLuminance, {k1, 0x40000}},
    {O::AcceptCorpseLootingPermissions, {k1, 0x80000}},
    {O::ShareFellowshipLoot, {k1, 0x100000}},
    {O::AutomaticallyAcceptFellowshipRequests, {k1, 0x20000000}},
    {O::SideBySideVitals, {k1, 0x200000}},
    {O::ShowCoordinatesByTheRadar, {k1, 0x400000}},
    {O::DisplaySpellDurations, {k1, 0x800000}},
    {O::DisableHouseRestrictionEffects, {k1, 0x2000000}},
    {O::DragItemToPlayerOpensTrade, {k1, 0x4000000}},
    {O::ShowAllegianceLogons, {k1, 0x8000000}},
    {O::UseChargeAttack, {k1, 0x10000000}},
    {O::UseCraftingChanceOfSuccessDialog, {k1, 0x80000000}},
    {O::ListenToAllegianceChat, {k1, 0x40000000}},
    {O::AllowOthersToSeeYourDateOfBirth, {k2, 0x2}},
    {O::AllowOthersToSeeYourAge, {k2, 0x20}},
    {O::AllowOthersToSeeYourChessRank, {k2, 0x4}},
    {O::AllowOthersToSeeYourFishingSkill, {k2, 0x8}},
    {O::AllowOthersToSeeYourNumberOfDeaths, {k2, 0x10}},
    {O::DisplayTimestamps, {k2, 0x40}},
    {O::SalvageMultipleMaterialsAtOnce, {k2, 0x80}},
    {O::ListenToGeneralChat, {k2, 0x100}},
    {O::ListenToTradeChat, {k2, 0x200}},
    {O::ListenToLFGChat, {k2, 0x400}},
    {O::ListenToRoleplayChat, {k2, 0x800}},
    {O::AppearOffline, {k2, 0x1000}},
    {O::AllowOthersToSeeYourNumberOfTitles, {k2, 0x2000}},
    {O::UseMainPackAsDefaultForPickingUpItems, {k2, 0x4000}},
    {O::LeadMissileTargets, {k2, 0x8000}},
    {O::UseFastMissiles, {k2, 0x10000}},
    {O::FilterLanguage, {k2, 0x20000}},
    {O::ConfirmUseOfRareGems, {k2, 0x40000}},
    {O::ListenToSocietyChat, {k2, 0x80000}},
    {O::ShowYourHelmOrHeadGear, {k2, 0x100000}},
    {O::DisableDistanceFog, {k2, 0x200000}},
    {O::UseMouseTurning, {k2, 0x400000}},
    {O::ShowYourCloak, {k2, 0x800000}},
    {O::LockUI, {k2, 0x1000000}},
    {O::ListenToPKDeathMessages, {k2, 0x2000000}},
    {O::CharacterOptions1Default, {k1, 0x50C4A54A}},
    {O::CharacterOptions2Default, {k2, 0x948700}},
});

// After comparing sizes, checks at each index that the row's option is the enum's value there and
// that the value's number equals the index. That is what lets character_option_mask index the
// table by number.
constexpr bool covers_every_option_in_order() {
    const auto options = vornacle_common::enum_values<CharacterOption>();
    if (options.size() != kOptionTable.size()) return false;
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (kOptionTable[i].option != options[i] || vornacle_common::to_repr(options[i]) != i) return false;
    }
    return true;
}
// Adding an enum value without a row, or reordering either side, stops the build here.
static_assert(covers_every_option_in_order(), "one row per character option, in option order");

}  // namespace

CharacterOptionMask character_option_mask(CharacterOption option) {
    // The option's underlying number serves as the row index.
    const auto row = vornacle_common::to_repr(option);
    // A number past the table gives an Options1 mask of 0, which selects no bits.
    return row < kOptionTable.size() ? kOptionTable[row].mask : CharacterOptionMask{};
}

}  // namespace vornacle_world
