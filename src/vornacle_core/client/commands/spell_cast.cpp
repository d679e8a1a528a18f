/*
 * Chooses whether a spell cast goes out targeted or untargeted, using the spell's catalog entry
 * and the requested target; spells missing from the catalog keep the request as given.
 */
#include "vornacle_core/client/commands/spell_cast.hpp"

namespace vornacle_core::client {

namespace {

constexpr std::uint32_t kSelfTargetedFlag = 0x8;
constexpr std::uint32_t kWarMagicSchool = 1;

}  // namespace

SpellCastTarget normalize_spell_cast(const vornacle_world::SpellCatalog& catalog, vornacle_common::Guid player,
                                     std::optional<std::uint32_t> requested, std::uint32_t spell_id) {
    using T = SpellCastTarget;
    // Rule order matters: a zero target type makes the cast untargeted even when the self flag is
    // set; the self flag aims the cast at the player whatever was requested; a war spell aimed at
    // the player becomes untargeted.
    if (const vornacle_world::SpellInfo* spell = catalog.get(spell_id)) {
        if (spell->non_component_target_type == 0) return {T::Untargeted{spell_id}};
        if (spell->bitfield & kSelfTargetedFlag) return {T::Targeted{player.value, spell_id}};
        if (requested == player.value && spell->school == kWarMagicSchool) return {T::Untargeted{spell_id}};
    }
    // Both unknown spells and known spells that matched no rule above follow the request: targeted
    // if one was given, untargeted otherwise.
    if (requested) return {T::Targeted{*requested, spell_id}};
    return {T::Untargeted{spell_id}};
}

}  // namespace vornacle_core::client
