// PlayerState: reads, options, the spell book, per-stat updates and the hydration from a
// player description; and the world-level application of that description.
#include <algorithm>

#include "vornacle_common/numeric.hpp"
#include "vornacle_common/sequence.hpp"
#include "vornacle_world/player/options.hpp"
#include "vornacle_world/player/state.hpp"
#include "vornacle_world/player/stats_calc.hpp"
#include "vornacle_world/world_state.hpp"

namespace vornacle_world {
namespace {

using vornacle_common::CharacterOption;
using stats_calc::saturating_add;

template <class Record>
std::vector<Record> snapshot(const std::map<std::uint32_t, Record>& records) {
    std::vector<Record> out;
    out.reserve(records.size());
    // The map is ordered by id, so snapshots list records in ascending id.
    for (const auto& [id, record] : records) out.push_back(record);  // the map is ordered by id
    return out;
}

// The experience-table price of the rank after `ranks`, when the list goes that far.
std::optional<std::uint32_t> next_cost(const std::vector<std::uint32_t>& costs, std::uint32_t ranks) {
    // Widened to 64 bits so that ranks at the 32-bit maximum cannot wrap. Example: ranks 3 reads
    // costs[4]; with only 4 entries the result is none.
    const std::uint64_t next = std::uint64_t{ranks} + 1;
    if (next >= costs.size()) return std::nullopt;
    return costs[static_cast<std::size_t>(next)];
}

// The vital a stat message's vital number names: 1-2 Health, 3-4 Stamina, 5-6 Mana.
std::optional<std::uint32_t> vital_for_message_number(std::uint32_t number) {
    // Example: message number 4 maps to Stamina (3), and 0 or 7 map to none.
    static constexpr std::array<std::uint32_t, 6> kVitals = {1, 1, 3, 3, 5, 5};
    if (number < 1 || number > kVitals.size()) return std::nullopt;
    return kVitals[number - 1];
}

std::pair<std::int32_t, std::int32_t> skill_costs(const SkillTable& table, std::uint32_t skill) {
    const auto it = table.skill_base_hash.find(skill);
    // A skill missing from the table has zero trained and specialized costs.
    if (it == table.skill_base_hash.end()) return {0, 0};
    return {static_cast<std::int32_t>(it->second.trained_cost), static_cast<std::int32_t>(it->second.specialized_cost)};
}

const std::vector<std::uint32_t>& skill_cost_list(const XpTable& xp, std::uint32_t advancement_class) {
    // Class 3 uses the specialized list; every other class, including 0, uses the trained list.
    return advancement_class == 3 ? xp.specialized_skill_xp_list : xp.trained_skill_xp_list;
}

constexpr bool is_attribute(std::uint32_t id) { return id >= 1 && id <= 6; }
constexpr bool is_skill(std::uint32_t id) { return id >= 1 && id <= 54; }

}  // namespace

// --- reads and options ---------------------------------------------------------

std::vector<AttributeRecord> PlayerState::attribute_snapshot() const { return snapshot(attributes); }
std::vector<VitalRecord> PlayerState::vital_snapshot() const { return snapshot(vitals); }
std::vector<SkillRecord> PlayerState::skill_snapshot() const { return snapshot(skills); }

std::vector<std::uint32_t> PlayerState::current_spell_ids() const {
    std::vector<std::uint32_t> ids;
    ids.reserve(spells.size());
    // Only the keys are listed, in ascending order; the mapped values are ignored.
    for (const auto& [id, value] : spells) ids.push_back(id);
    return ids;
}

bool PlayerState::character_option_enabled(CharacterOption option) const {
    const auto [word, mask] = character_option_mask(option);
    // Each option lives in one of the two option words under its own mask.
    return ((word == OptionWord::Options1 ? options1 : options2) & mask) != 0;
}

void PlayerState::set_character_option_enabled(CharacterOption option, bool on) {
    const auto [word, mask] = character_option_mask(option);
    std::uint32_t& bits = word == OptionWord::Options1 ? options1 : options2;
    bits = on ? (bits | mask) : (bits & ~mask);
}

// --- spells ----------------------------------------------------------------------

void PlayerState::add_spell(std::uint32_t spell_id, WorldEvents& events) {
    // Re-learning a known spell resets its value to 0 and still emits. The event carries the full
    // list after the change.
    spells.insert_or_assign(spell_id, 0);
    events.push_back({WorldEvent::SpellLearned{spell_id, std::nullopt, current_spell_ids()}});
}

void PlayerState::remove_spell(std::uint32_t spell_id, WorldEvents& events) {
    // Emits even when the spell was not known.
    spells.erase(spell_id);
    events.push_back({WorldEvent::SpellRemoved{spell_id, current_spell_ids()}});
}

// --- stat updates -----------------------------------------------------------------

void PlayerState::update_attribute(std::uint32_t attribute, std::uint32_t ranks, std::uint32_t start,
                                   std::uint32_t xp, const std::vector<std::uint32_t>& attribute_costs,
                                   WorldEvents& events) {
    // Ids outside 1–6 are dropped without an event.
    if (!is_attribute(attribute)) return;
    const std::uint32_t base = saturating_add(start, ranks);
    AttributeRecord record{next_cost(attribute_costs, ranks), attribute, ranks, start, xp, base,
                           stats_calc::enchanted_attribute(base, enchantments, attribute)};
    attributes.insert_or_assign(attribute, record);
    events.push_back({WorldEvent::PlayerAttributeUpdated{record}});
}

void PlayerState::update_vital(const XpTable& xp_table, std::uint32_t vital_number, std::uint32_t ranks,
                               std::uint32_t start, std::uint32_t current, std::uint32_t xp, WorldEvents& events) {
    const auto vital = vital_for_message_number(vital_number);
    // Unknown message numbers are dropped without an event.
    if (!vital) return;
    // Stored first, because `calculate_vital_current` reads the base from `vital_bases`.
    vital_bases.insert_or_assign(*vital, StatBase{ranks, start});
    const std::uint32_t sum =
        saturating_add(saturating_add(ranks, start), calculate_vital_attribute_contribution(*vital, false));
    VitalRecord record{next_cost(xp_table.vital_xp_list, ranks),
                       *vital,
                       ranks,
                       start,
                       xp,
                       sum == 0 ? current : sum,
                       calculate_vital_current(*vital),
                       current};
    vitals.insert_or_assign(*vital, record);
    events.push_back({WorldEvent::PlayerVitalUpdated{record}});
}

void PlayerState::update_vital_current(std::uint32_t vital_number, std::uint32_t current, WorldEvents& events) {
    const auto vital = vital_for_message_number(vital_number);
    if (!vital) return;
    const auto it = vitals.find(*vital);
    // A vital with no record yet is ignored. The new current is not clamped here; the next refresh
    // clamps it.
    if (it == vitals.end()) return;
    it->second.current = current;
    events.push_back({WorldEvent::PlayerVitalUpdated{it->second}});
}

void PlayerState::update_skill(const XpTable& xp_table, const SkillTable& skill_table, std::uint32_t skill,
                               std::uint32_t ranks, std::uint32_t status, std::uint32_t init, std::uint32_t xp,
                               WorldEvents& events) {
    if (!is_skill(skill)) return;
    // Statuses outside 1–3 become 0 here, while hydration maps statuses above 3 to 1.
    const std::uint32_t advancement_class = (status >= 1 && status <= 3) ? status : 0;
    // Kept so that `refresh_cached_derived_stat_inputs` can recompute the skill later.
    skill_bases.insert_or_assign(skill, StatBase{ranks, init});
    const auto [trained_cost, specialized_cost] = skill_costs(skill_table, skill);
    SkillRecord record{next_cost(skill_cost_list(xp_table, advancement_class), ranks),
                       advancement_class,
                       skill,
                       ranks,
                       init,
                       xp,
                       derive_skill_value(skill, ranks, init, false),
                       derive_skill_value(skill, ranks, init, true),
                       trained_cost,
                       specialized_cost};
    skills.insert_or_assign(skill, record);
    events.push_back({WorldEvent::PlayerSkillUpdated{record}});
}

void PlayerState::update_position_from_server(const vornacle_protocol::PositionPack& pack, WorldEvents& events) {
    // Old values are captured before the overwrite so that only changes are reported.
    const std::uint16_t old_force_position_sequence = force_position_sequence;
    const std::optional<bool> old_grounded = grounded;

    instance_sequence = pack.instance_sequence;
    position_sequence = pack.position_sequence;
    teleport_sequence = pack.teleport_sequence;
    force_position_sequence = pack.force_position_sequence;
    grounded = pack.flags.contains(vornacle_protocol::UpdatePositionFlag::IS_GROUNDED);

    // The first update always emits, because grounded changes from none. Dereferencing is fine,
    // since it was just assigned.
    if (old_grounded != grounded) events.push_back({WorldEvent::PlayerGroundedUpdated{*grounded}});
    // The other sequences are stored as they come. Only a newer force-position sequence reports a
    // forced reposition.
    if (vornacle_common::sequence_is_newer(pack.force_position_sequence, old_force_position_sequence)) {
        events.push_back({WorldEvent::ForcedReposition{guid, pack.pos, pack.force_position_sequence}});
    }
}

// --- hydration ----------------------------------------------------------------------

void PlayerState::hydrate_from_player_description(const vornacle_protocol::PlayerDescriptionEventData& d,
                                                  const XpTable& xp_table, const SkillTable& skill_table) {
    // Replaces all player state from the description; every collection is cleared before it is
    // refilled.
    guid = d.guid;
    enchantments = d.enchantments;
    spells.clear();
    // Spell values are saturated into 32 bits.
    for (const auto& [id, value] : d.spells) spells.emplace(id, vornacle_common::saturating_cast<std::uint32_t>(value));
    options1 = d.options1.bits();
    options2 = d.options2.bits();
    spell_bars = d.hotbar_spells;
    desired_components.clear();
    for (const auto& c : d.desired_comps) desired_components.emplace_back(c.id, c.amount);
    spellbook_filters = d.spellbook_filters;
    gameplay_options = d.gameplay_options;

    // Attributes first: the vitals' maxima read them.
    attributes.clear();
    vital_bases.clear();
    vitals.clear();
    for (const auto& [key, a] : d.attributes) {
        if (!is_attribute(key)) continue;
        const std::uint32_t base = saturating_add(a.ranks, a.start);
        // Current is set equal to base with no enchantments; the next refresh applies them.
        attributes.insert_or_assign(
            key, AttributeRecord{next_cost(xp_table.attribute_xp_list, a.ranks), key, a.ranks, a.start, a.xp, base, base});
    }
    // Description keys 7–9 are vitals. Example: key 8 gives 8×2−13 = 3, Stamina; 7 gives Health 1,
    // and 9 gives Mana 5.
    for (const auto& [key, a] : d.attributes) {
        if (key < 7 || key > 9) continue;
        const std::uint32_t vital = key * 2 - 13;
        vital_bases.insert_or_assign(vital, StatBase{a.ranks, a.start});
        const std::uint32_t current = a.current.value_or(0);
        const std::uint32_t sum =
            saturating_add(saturating_add(a.ranks, a.start), calculate_vital_attribute_contribution(vital, false));
        // Both maxima start equal and unbuffed. A zero sum falls back to the described current.
        const std::uint32_t maximum = sum == 0 ? current : sum;
        vitals.insert_or_assign(vital, VitalRecord{next_cost(xp_table.vital_xp_list, a.ranks), vital, a.ranks, a.start,
                                                   a.xp, maximum, maximum, current});
    }

    skills.clear();
    skill_bases.clear();
    for (const auto& [id, s] : d.skills) {
        if (!is_skill(id)) continue;
        // Statuses 0–3 are kept; anything above 3 becomes 1.
        const std::uint32_t advancement_class = s.status <= 3 ? s.status : 1;
        skill_bases.insert_or_assign(id, StatBase{s.ranks, s.init});
        // The unbuffed value serves as both base and current until a refresh.
        const std::uint32_t value = derive_skill_value(id, s.ranks, s.init, false);
        const auto [trained_cost, specialized_cost] = skill_costs(skill_table, id);
        skills.insert_or_assign(id, SkillRecord{next_cost(skill_cost_list(xp_table, advancement_class), s.ranks),
                                                advancement_class, id, s.ranks, s.init, s.xp, value, value,
                                                trained_cost, specialized_cost});
    }

    inventory.clear();
    for (const auto& entry : d.inventory) inventory.insert(entry.guid);
    equipped.clear();
    for (const auto& item : d.equipped_objects) {
        // An item whose location is negative as a signed value is skipped entirely; it goes into
        // neither the inventory nor the equipped map.
        if (static_cast<std::int32_t>(item.location) < 0) continue;
        // Equipped items are added to the inventory set as well.
        inventory.insert(item.guid);
        equipped.insert_or_assign(item.guid, EquipMask(item.location));
    }
}

// --- the description in the world ------------------------------------------------------

void WorldState::apply_player_description_world_state(const vornacle_protocol::PlayerDescriptionEventData& d,
                                                      WorldEvents& events) {
    using vornacle_common::PropertyString;
    using vornacle_common::PropertyUpdate;

    // The described name wins over a Name property of the description.
    WorldObjectProperties props = d.properties;
    // Applied last, so a Name property in the description is overwritten by the described name.
    props.apply(PropertyUpdate{PropertyUpdate::String{PropertyString::Name, d.name}});

    // The player's own placement is left to `update_player_position`, which must see where the
    // entity stood before: the scene's cell index moves it from there, and a garbled rotation
    // falls back to the rotation it had.
    const bool places_player = d.pos && d.guid == player.guid && d.guid != Guid{};
    // Another entity's described position is stored directly; the player's is left to
    // `update_player_position`.
    const std::optional<WorldPosition> stored = places_player ? std::nullopt : d.pos;
    // A known entity's properties are replaced wholesale; its position changes only when `stored`
    // holds a value.
    if (auto known = entities.get_mut(d.guid)) {
        known->properties = std::move(props);
        if (stored) known->position = *stored;
    } else {
        Entity entity;
        entity.guid = d.guid;
        entity.position = stored.value_or(WorldPosition{});
        entity.properties = std::move(props);
        add_entity(std::move(entity));
    }
    // The described position is the player's placement: its runtime body follows it.
    if (d.pos) update_player_position(*d.pos);

    // Reported only when a player guid is set and its entity exists. The cached stats are sent as
    // the description left them, without a refresh.
    if (player.guid != Guid{}) {
        if (const Entity* entity = entities.get(player.guid)) {
            events.push_back({WorldEvent::PlayerInfoUpdated{PlayerInfoData{
                player.attribute_snapshot(),
                player.vital_snapshot(),
                player.skill_snapshot(),
                player.enchantments,
                player.current_spell_ids(),
                *entity,
                player.inventory,
                player.equipped,
                get_level_info(),
                player_resistances(),
                player_armor(),
                stats_calc::vitae_multiplier(player.enchantments),
            }}});
        }
    }
    // Level info is emitted every time, even with no player.
    emit_level_info(events);
}

void WorldState::emit_level_info(WorldEvents& events) const {
    events.push_back({WorldEvent::PlayerLevelInfoUpdated{get_level_info()}});
}

}  // namespace vornacle_world
