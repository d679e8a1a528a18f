// PlayerState's answers to the server's enchantment events: each changes the list only
// for the player's own guid and then reports the whole list.
#include "vornacle_world/events.hpp"
#include "vornacle_world/player/enchantments.hpp"
#include "vornacle_world/player/state.hpp"

namespace vornacle_world {
namespace {

// Shared guard and reporting for every enchantment event. The list changes only for the player's
// own guid, and each accepted change appends one event holding the whole list, even when nothing
// was removed.
template <class Change>
bool change_enchantments(PlayerState& player, Guid target, WorldEvents& events, Change&& change) {
    // A zero guid means the player is not known yet, so every target is refused. The false return
    // tells the caller nothing changed and no event was appended.
    if (player.guid == Guid{} || target != player.guid) return false;
    change(player.enchantments);
    // The event carries the list as it stands after the change.
    events.push_back({WorldEvent::PlayerEnchantmentsUpdated{player.enchantments}});
    return true;
}

}  // namespace

bool PlayerState::upsert_enchantment(Guid target, const Enchantment& enchantment, WorldEvents& events) {
    return change_enchantments(*this, target, events, [&](auto& list) { magic::upsert_enchantment(list, enchantment); });
}

// Entries are upserted in turn, so a later entry with the same spell and layer replaces an earlier
// one.
bool PlayerState::upsert_multiple_enchantments(Guid target, std::span<const Enchantment> list, WorldEvents& events) {
    return change_enchantments(*this, target, events, [&](auto& own) {
        for (const auto& e : list) magic::upsert_enchantment(own, e);
    });
}

bool PlayerState::remove_enchantment(Guid target, std::uint16_t spell_id, std::uint16_t layer, WorldEvents& events) {
    return change_enchantments(*this, target, events, [&](auto& own) { magic::remove_enchantment(own, spell_id, layer); });
}

bool PlayerState::remove_multiple_enchantments(Guid target, std::span<const vornacle_protocol::SpellPair> pairs,
                                               WorldEvents& events) {
    return change_enchantments(*this, target, events, [&](auto& own) {
        for (const auto& p : pairs) magic::remove_enchantment(own, p.spell_id, p.layer);
    });
}

// bad_only chooses which entries survive, as magic::purge_enchantments defines.
bool PlayerState::purge_enchantments(Guid target, bool bad_only, WorldEvents& events) {
    return change_enchantments(*this, target, events, [&](auto& own) { magic::purge_enchantments(own, bad_only); });
}

}  // namespace vornacle_world
