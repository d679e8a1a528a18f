/*
 * Applies a successful identify response to an entity's details or to a vendor item. Properties
 * are merged into the target's store first, then each section whose flag is set is copied over the
 * old one, even when the response holds it empty. A failed response returns false before anything
 * is touched. Both overloads share apply_fields, which works on any target whose identification
 * fields have the same names.
 */
#include "vornacle_world/identify.hpp"

namespace vornacle_world::identify {

namespace {

using vornacle_protocol::IdentifyObjectResponseEventData;
using Flag = vornacle_protocol::IdentifyResponseFlags;

// Entities (in their details) and vendor items share the identification fields by name.
template <class Target>
void apply_fields(Target& target, const IdentifyObjectResponseEventData& r) {
    // Only flagged sections are copied; an unflagged section keeps whatever an earlier
    // identification stored.
    const auto has = [&](Flag flag) { return r.flags.contains(flag); };
    // Plain assignment, so a flagged section that is empty in the response clears the target's
    // copy.
    if (has(Flag::SPELL_BOOK)) target.spell_book = r.spell_book;
    if (has(Flag::WEAPON_PROFILE)) target.weapon_profile = r.weapon_profile;
    if (has(Flag::HOOK_PROFILE)) target.hook_profile = r.hook_profile;
    if (has(Flag::ARMOR_PROFILE)) target.armor_profile = r.armor_profile;
    if (has(Flag::CREATURE_PROFILE)) target.creature_profile = r.creature_profile;
    // Each enchantment flag carries a highlight and a colour together, so the pair is replaced as
    // a unit.
    if (has(Flag::ARMOR_ENCHANTMENT_BITFIELD)) {
        target.armor_highlight = r.armor_highlight;
        target.armor_color = r.armor_color;
    }
    if (has(Flag::RESIST_ENCHANTMENT_BITFIELD)) {
        target.resist_highlight = r.resist_highlight;
        target.resist_color = r.resist_color;
    }
    if (has(Flag::WEAPON_ENCHANTMENT_BITFIELD)) {
        target.weapon_highlight = r.weapon_highlight;
        target.weapon_color = r.weapon_color;
    }
    if (has(Flag::ARMOR_LEVELS)) target.armor_levels = r.armor_levels;
}

}  // namespace

bool apply_identify_response(Entity& target, const IdentifyObjectResponseEventData& response) {
    // Returning before the merge keeps a failed identification from altering any property.
    if (!response.success) return false;
    target.properties.merge(response.properties);
    // An entity keeps these fields in its details, reached through the pointer, so details must be
    // set.
    apply_fields(*target.details, response);
    return true;
}

bool apply_identify_response(CoreVendorItem& target, const IdentifyObjectResponseEventData& response) {
    if (!response.success) return false;
    target.properties.merge(response.properties);
    apply_fields(target, response);
    return true;
}

}  // namespace vornacle_world::identify
