// Combat values shared by the combat actions and events: the combat mode, the height of an
// attack, where a blow landed and the conditions of an attack; and the player-killed message.
#pragma once

#include <cstdint>
#include <string>

#include "vornacle_common/flag_set.hpp"
#include "vornacle_common/numbered_enum.hpp"
#include "vornacle_protocol/codec.hpp"
#include "vornacle_protocol/record.hpp"

namespace vornacle_protocol {

#define VORNACLE_COMBAT_MODES(X) X(Undef, 0) X(NonCombat, 1) X(Melee, 2) X(Missile, 4) X(Magic, 8)
VORNACLE_NUMBERED_ENUM(CombatMode, VORNACLE_COMBAT_MODES)

#define VORNACLE_ATTACK_HEIGHTS(X) X(High, 1) X(Medium, 2) X(Low, 3)
VORNACLE_NUMBERED_ENUM(AttackHeight, VORNACLE_ATTACK_HEIGHTS)

#define VORNACLE_DAMAGE_LOCATIONS(X)                                                                \
    X(Head, 0) X(Chest, 1) X(Abdomen, 2) X(UpperArm, 3) X(LowerArm, 4) X(Hand, 5) X(UpperLeg, 6) \
    X(LowerLeg, 7) X(Foot, 8)
VORNACLE_NUMBERED_ENUM(DamageLocation, VORNACLE_DAMAGE_LOCATIONS)

// Values the wire may carry outside these sets fall back rather than fail the record.
constexpr CombatMode combat_mode_or_undef(std::uint32_t raw) {
    return vornacle_common::from_repr<CombatMode>(raw).value_or(CombatMode::Undef);
}
constexpr AttackHeight attack_height_or_medium(std::uint32_t raw) {
    return vornacle_common::from_repr<AttackHeight>(raw).value_or(AttackHeight::Medium);
}
constexpr DamageLocation damage_location_or_chest(std::uint32_t raw) {
    return vornacle_common::from_repr<DamageLocation>(raw).value_or(DamageLocation::Chest);
}

// The conditions of an attack, a u64 on the wire; bits without a name are kept.
#define VORNACLE_ATTACK_CONDITIONS(X)                                                      \
    X(NONE, 0) X(CRITICAL_PROTECTION_AUGMENTATION, 1ull << 0) X(RECKLESSNESS, 1ull << 1) \
    X(SNEAK_ATTACK, 1ull << 2) X(OVERPOWER, 1ull << 3)
VORNACLE_FLAG_SET(AttackConditions, std::uint64_t, VORNACLE_ATTACK_CONDITIONS);

// A player's death, told to everyone nearby.
VORNACLE_WIRE_RECORD(PlayerKilledData, (std::string, death_message), (Guid, victim_id), (Guid, killer_id));

}  // namespace vornacle_protocol
