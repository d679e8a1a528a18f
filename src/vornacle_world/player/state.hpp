// PlayerState: the local player's character as the world keeps it (attributes, vitals,
// skills, enchantments, spells, options, inventory and equipment, movement sequences),
// and PlayerInfoData, the copy of it that a player description reports.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <set>
#include <utility>
#include <vector>

#include "vornacle_common/character.hpp"
#include "vornacle_common/describe.hpp"
#include "vornacle_common/guid.hpp"
#include "vornacle_common/position.hpp"
#include "vornacle_common/properties/inventory.hpp"
#include "vornacle_protocol/messages/magic/types.hpp"
#include "vornacle_protocol/messages/movement/types.hpp"
#include "vornacle_world/entity.hpp"
#include "vornacle_world/level_info.hpp"
#include "vornacle_world/player/records.hpp"
#include "vornacle_world/stats.hpp"

namespace vornacle_dat::file_type {
struct XpTable;
struct SkillTable;
}  // namespace vornacle_dat::file_type
namespace vornacle_protocol {
struct PositionPack;
struct PlayerDescriptionEventData;
}  // namespace vornacle_protocol

namespace vornacle_world {

using vornacle_common::EquipMask;
using vornacle_protocol::Enchantment;

struct WorldEvent;
using WorldEvents = std::vector<WorldEvent>;

inline constexpr std::size_t kSpellBarCount = 8;

// Ranks and the starting or initial value: the inputs from which a vital's or skill's
// base is derived.
struct StatBase {
    std::uint32_t ranks = 0;
    std::uint32_t start = 0;
    friend bool operator==(const StatBase&, const StatBase&) = default;
};
VORNACLE_DESCRIBE(StatBase, ranks, start)

struct PlayerState {
    std::vector<Enchantment> enchantments;  // arrival order
    std::vector<std::vector<std::uint32_t>> spell_bars = std::vector<std::vector<std::uint32_t>>(kSpellBarCount);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> desired_components;
    std::vector<std::uint8_t> gameplay_options;
    std::optional<LastSentStats> last_sent_stats;
    std::map<std::uint32_t, AttributeRecord> attributes;
    std::map<std::uint32_t, VitalRecord> vitals;
    std::map<std::uint32_t, StatBase> vital_bases;  // (ranks, start)
    std::map<std::uint32_t, SkillRecord> skills;
    std::map<std::uint32_t, StatBase> skill_bases;  // (ranks, init)
    std::map<std::uint32_t, WorldPosition> positions;  // by position type, the location excepted
    std::set<Guid> inventory;
    std::map<Guid, EquipMask> equipped;
    std::map<std::uint32_t, std::uint32_t> spells;  // the spell book
    std::optional<vornacle_protocol::MotionStance> stance;
    Guid guid;  // 0 until the server names the player
    std::uint32_t options1 = 0;
    std::uint32_t options2 = 0;
    std::uint32_t spellbook_filters = 0;
    std::uint16_t instance_sequence = 0;
    std::uint16_t server_control_sequence = 0;
    std::uint16_t teleport_sequence = 0;
    std::uint16_t force_position_sequence = 0;
    std::uint16_t position_sequence = 0;
    std::optional<bool> grounded;  // none while unknown
    // What the local movement reads and keeps of the player between server updates.
    std::uint16_t movement_sequence = 0;
    bool airborne = false;
    float vertical_speed = 0;

    // --- reads and options (description.cpp) ---
    // Snapshots sorted by ascending id.
    std::vector<AttributeRecord> attribute_snapshot() const;
    std::vector<VitalRecord> vital_snapshot() const;
    std::vector<SkillRecord> skill_snapshot() const;
    std::vector<std::uint32_t> current_spell_ids() const;  // ascending
    bool character_option_enabled(vornacle_common::CharacterOption option) const;
    void set_character_option_enabled(vornacle_common::CharacterOption option, bool on);

    // --- spells and per-stat updates; each appends the event it names ---
    void add_spell(std::uint32_t spell_id, WorldEvents& events);     // SpellLearned, name unresolved
    void remove_spell(std::uint32_t spell_id, WorldEvents& events);  // SpellRemoved, also when unknown
    // Ignored (no event) outside attributes 1-6.
    void update_attribute(std::uint32_t attribute, std::uint32_t ranks, std::uint32_t start, std::uint32_t xp,
                          const std::vector<std::uint32_t>& attribute_costs, WorldEvents& events);
    // `vital_number` is the message's 1-6 (two per vital); anything else is ignored.
    void update_vital(const vornacle_dat::file_type::XpTable& xp_table, std::uint32_t vital_number,
                      std::uint32_t ranks, std::uint32_t start, std::uint32_t current, std::uint32_t xp,
                      WorldEvents& events);
    void update_vital_current(std::uint32_t vital_number, std::uint32_t current, WorldEvents& events);
    // Ignored outside skills 1-54; a status other than 1-3 makes the skill inactive.
    void update_skill(const vornacle_dat::file_type::XpTable& xp_table,
                      const vornacle_dat::file_type::SkillTable& skill_table, std::uint32_t skill,
                      std::uint32_t ranks, std::uint32_t status, std::uint32_t init, std::uint32_t xp,
                      WorldEvents& events);
    // Takes the server's sequences and grounded flag; reports a grounding change and a
    // newer force-position sequence. The position itself is the world's to store.
    void update_position_from_server(const vornacle_protocol::PositionPack& pack, WorldEvents& events);
    // Rebuilds the records from a description; current values leave enchantments out
    // until the next derived-stats refresh. No events.
    void hydrate_from_player_description(const vornacle_protocol::PlayerDescriptionEventData& description,
                                         const vornacle_dat::file_type::XpTable& xp_table,
                                         const vornacle_dat::file_type::SkillTable& skill_table);

    // --- enchantments (player_enchantments.cpp) ---
    // Each declines (false, no event) unless `target` is the player, and otherwise reports
    // the whole list, changed or not.
    bool upsert_enchantment(Guid target, const Enchantment& enchantment, WorldEvents& events);
    bool upsert_multiple_enchantments(Guid target, std::span<const Enchantment> list, WorldEvents& events);
    bool remove_enchantment(Guid target, std::uint16_t spell_id, std::uint16_t layer, WorldEvents& events);
    bool remove_multiple_enchantments(Guid target, std::span<const vornacle_protocol::SpellPair> pairs,
                                      WorldEvents& events);
    // Bad only: keeps beneficial and vitae entries; otherwise keeps only vitae.
    bool purge_enchantments(Guid target, bool bad_only, WorldEvents& events);

    // --- derived values (derived_stats.cpp); missing records count as 0 ---
    std::uint32_t attribute_base(std::uint32_t attribute) const;
    std::uint32_t get_attribute_current(std::uint32_t attribute) const;
    std::uint32_t calculate_vital_attribute_contribution(std::uint32_t vital, bool buffed) const;
    std::uint32_t calculate_vital_current(std::uint32_t vital) const;  // the buffed maximum
    std::uint32_t derive_skill_value(std::uint32_t skill, std::uint32_t ranks, std::uint32_t init,
                                     bool with_enchantments) const;
    // The six attributes by id - 1: record bases, or current values with enchantments.
    std::array<std::uint32_t, 6> attribute_values(bool with_enchantments) const;
    // Brings every record's derived values up to date with the enchantments.
    void refresh_cached_derived_stat_inputs();

    friend bool operator==(const PlayerState&, const PlayerState&) = default;
};

// What a player description reports: snapshots sorted by id, copies of the rest.
struct PlayerInfoData {
    std::vector<AttributeRecord> attributes;
    std::vector<VitalRecord> vitals;
    std::vector<SkillRecord> skills;
    std::vector<Enchantment> enchantments;
    std::vector<std::uint32_t> spell_ids;  // ascending
    Entity entity;
    std::set<Guid> inventory;
    std::map<Guid, EquipMask> equipped;
    LevelInfo level_info;
    Resistances resistances;
    std::int32_t armor = 0;
    float vitae_multiplier = 1.0f;

    friend bool operator==(const PlayerInfoData&, const PlayerInfoData&) = default;
};
VORNACLE_DESCRIBE(PlayerInfoData, attributes, vitals, skills, enchantments, spell_ids, entity, inventory, equipped,
                  level_info, resistances, armor, vitae_multiplier)

}  // namespace vornacle_world
