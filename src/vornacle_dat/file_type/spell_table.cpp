/*
 * Decodes the spell table through RecordReader chains. SpellTable::read reads the file id, a
 * u32-keyed hashed list of spells, then one of spell sets. Each spell goes through
 * read_spell_base, whose extras step uses the meta_spell_type already read to decide which extra
 * fields follow. Each set is a hashed list of tiers, and each tier is a signed count followed by
 * that many spell ids. A failure deep in the chain comes back with one context line added per
 * enclosing field.
 */
#include "vornacle_dat/file_type/spell_table.hpp"

#include <fmt/format.h>

#include "vornacle_dat/utils.hpp"

namespace vornacle_dat::file_type {

namespace {

using utils::RecordReader;
using vornacle_common::BinaryReader;
using vornacle_common::BinReadError;
using vornacle_common::BinResult;

// Reasons shown for the variants that were not tried, each naming the condition that variant
// needs.
constexpr std::string_view kEnchantmentCondition = "assertion failed: `meta_spell_type == 1 || meta_spell_type == 12`";
constexpr std::string_view kPortalSummonCondition = "assertion failed: `meta_spell_type == 7`";
constexpr std::string_view kNoneCondition =
    "assertion failed: `meta_spell_type != 1 && meta_spell_type != 12 && meta_spell_type != 7`";

// A double and two floats, 16 bytes.
BinResult<SpellExtras::Enchantment> read_enchantment(BinaryReader& r) {
    using E = SpellExtras::Enchantment;
    return RecordReader<E>(r, "SpellExtras::Enchantment")
        .scalar("duration", &E::duration)
        .scalar("degrade_modifier", &E::degrade_modifier)
        .scalar("degrade_limit", &E::degrade_limit)
        .finish();
}

// One double, 8 bytes.
BinResult<SpellExtras::PortalSummon> read_portal_summon(BinaryReader& r) {
    using P = SpellExtras::PortalSummon;
    return RecordReader<P>(r, "SpellExtras::PortalSummon").scalar("portal_lifetime", &P::portal_lifetime).finish();
}

// The variant whose condition holds is the only one that can match; when its fields run out
// the error lists every variant with the reason it was rejected.
BinResult<SpellExtras> read_extras(BinaryReader& r, const SpellBase& spell) {
    // Extras follow meta_spell_type in the record, so the value already read picks the branch.
    const auto type = spell.meta_spell_type;
    // Saved so a combined error points at where the extras began, not where the inner read
    // stopped.
    const auto start = r.position();
    // Builds the combined error. The tried variant gets its full error text, and the others get
    // the condition that ruled them out.
    const auto no_match = [&](std::string_view enchantment, std::string_view portal, std::string_view none) {
        auto error = r.error(fmt::format("no variants matched:\n  Enchantment: {}\n  PortalSummon: {}\n  None: {}",
                                         enchantment, portal, none));
        error.position = start;
        return std::unexpected(std::move(error));
    };
    // Types 1 and 12 read the 16 enchantment bytes.
    if (type == 1 || type == 12) {
        auto enchantment = read_enchantment(r);
        if (!enchantment) return no_match(enchantment.error().to_string(), kPortalSummonCondition, kNoneCondition);
        return SpellExtras{*enchantment};
    }
    if (type == 7) {
        auto portal = read_portal_summon(r);
        if (!portal) return no_match(kEnchantmentCondition, portal.error().to_string(), kNoneCondition);
        return SpellExtras{*portal};
    }
    // Any other type, 0 included, consumes no bytes.
    return SpellExtras{SpellExtras::None{}};
}

// Two length-prefixed strings, each followed by a pad step, then 120 fixed bytes. The extras sit
// between meta_spell_id and raw_components: 52 fixed bytes before them and 68 after, with the
// extras taking 0, 8 or 16 bytes.
BinResult<SpellBase> read_spell_base(BinaryReader& r) {
    return RecordReader<SpellBase>(r, "SpellBase")
        .field("name", &SpellBase::name, utils::read_obfuscated_string)
        .pad("_align1")
        .field("description", &SpellBase::description, utils::read_obfuscated_string)
        .pad("_align2")
        .scalar("school", &SpellBase::school)
        .scalar("icon_id", &SpellBase::icon_id)
        .scalar("category", &SpellBase::category)
        .scalar("bitfield", &SpellBase::bitfield)
        .scalar("base_mana", &SpellBase::base_mana)
        .scalar("base_range_constant", &SpellBase::base_range_constant)
        .scalar("base_range_mod", &SpellBase::base_range_mod)
        .scalar("power", &SpellBase::power)
        .scalar("spell_economy_mod", &SpellBase::spell_economy_mod)
        .scalar("formula_version", &SpellBase::formula_version)
        .scalar("component_loss", &SpellBase::component_loss)
        .scalar("meta_spell_type", &SpellBase::meta_spell_type)
        .scalar("meta_spell_id", &SpellBase::meta_spell_id)
        .field("extras", &SpellBase::extras, read_extras)
        .field("raw_components", &SpellBase::raw_components, [](BinaryReader& r) { return r.read_array<std::uint32_t>(8); })
        .scalar("caster_effect", &SpellBase::caster_effect)
        .scalar("target_effect", &SpellBase::target_effect)
        .scalar("fizzle_effect", &SpellBase::fizzle_effect)
        .scalar("recovery_interval", &SpellBase::recovery_interval)
        .scalar("recovery_amount", &SpellBase::recovery_amount)
        .scalar("display_order", &SpellBase::display_order)
        .scalar("non_component_target_type", &SpellBase::non_component_target_type)
        .scalar("mana_mod", &SpellBase::mana_mod)
        .finish();
}

// spell_count is read first and sizes the list that follows. It is widened to 64 bits, so a
// negative count reaches the list step as a negative value; the tests expect that to fail with a
// range message.
BinResult<SpellSetTiers> read_tiers(BinaryReader& r) {
    return RecordReader<SpellSetTiers>(r, "SpellSetTiers")
        .scalar("spell_count", &SpellSetTiers::spell_count)
        .list("spells", &SpellSetTiers::spells, [](const SpellSetTiers& t) { return std::int64_t{t.spell_count}; })
        .finish();
}

// A tier entry takes at least 8 bytes: its key plus a spell_count of zero.
BinResult<SpellSet> read_spell_set(BinaryReader& r) {
    using Tiers = std::unordered_map<std::uint32_t, SpellSetTiers>;
    return RecordReader<SpellSet>(r, "SpellSet")
        .field("tiers", &SpellSet::tiers, utils::u32_keyed_hashed_list<Tiers>(4 + 4, read_tiers))
        .finish();
}

}  // namespace

// Spells are read in full before spell sets begin. Both lists must be present even when empty,
// four header bytes each, as the 12-byte empty table shows.
BinResult<SpellTable> SpellTable::read(BinaryReader& r) {
    using Spells = std::unordered_map<std::uint32_t, SpellBase>;
    using Sets = std::unordered_map<std::uint32_t, SpellSet>;
    // A spell entry is an id, two length prefixes and 120 bytes of fixed fields at least; a set
    // entry an id and an empty hashed list.
    return RecordReader<SpellTable>(r, "SpellTable")
        .scalar("id", &SpellTable::id)
        .field("spells", &SpellTable::spells, utils::u32_keyed_hashed_list<Spells>(4 + 2 + 2 + 120, read_spell_base))
        .field("spell_sets", &SpellTable::spell_sets, utils::u32_keyed_hashed_list<Sets>(4 + 4, read_spell_set))
        .finish();
}

}  // namespace vornacle_dat::file_type
