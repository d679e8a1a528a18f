// PlayerState: the local player's character as the world keeps it (attributes, vitals,
// skills, enchantments, spells, options, inventory and equipment, movement sequences),
// and PlayerInfoData, the copy of it that a player description reports.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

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

namespace vornacle_world {

using vornacle_common::EquipMask;
using vornacle_protocol::Enchantment;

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
