// Combat actions the client sends: attacks, a change of combat mode and a health query.
// (Cancelling an attack carries no bytes; its record lives with the action envelope.)
#pragma once

#include <optional>

#include "vornacle_common/describe.hpp"
#include "vornacle_protocol/codec.hpp"
#include "vornacle_protocol/messages/combat/types.hpp"
#include "vornacle_protocol/record.hpp"

namespace vornacle_protocol {

// A melee attack. Reading needs all 12 bytes; a height other than 1-3 reads as Medium.
struct TargetedMeleeAttackActionData {
    Guid target_guid;
    AttackHeight attack_height = AttackHeight::Medium;
    float power_level = 0;

    void pack(Writer& w) const;
    static std::optional<TargetedMeleeAttackActionData> unpack(Reader& r);
    friend bool operator==(const TargetedMeleeAttackActionData&, const TargetedMeleeAttackActionData&) = default;
};
VORNACLE_DESCRIBE(TargetedMeleeAttackActionData, target_guid, attack_height, power_level)

// A missile attack: the melee attack's layout with an accuracy in place of the power.
struct TargetedMissileAttackActionData {
    Guid target_guid;
    AttackHeight attack_height = AttackHeight::Medium;
    float accuracy_level = 0;

    void pack(Writer& w) const;
    static std::optional<TargetedMissileAttackActionData> unpack(Reader& r);
    friend bool operator==(const TargetedMissileAttackActionData&, const TargetedMissileAttackActionData&) = default;
};
VORNACLE_DESCRIBE(TargetedMissileAttackActionData, target_guid, attack_height, accuracy_level)

// A mode outside 0, 1, 2, 4 and 8 reads as Undef.
struct ChangeCombatModeActionData {
    CombatMode mode = CombatMode::Undef;

    void pack(Writer& w) const { w.scalar(vornacle_common::to_repr(mode)); }
    static std::optional<ChangeCombatModeActionData> unpack(Reader& r);
    friend bool operator==(const ChangeCombatModeActionData&, const ChangeCombatModeActionData&) = default;
};
VORNACLE_DESCRIBE(ChangeCombatModeActionData, mode)

VORNACLE_WIRE_RECORD(QueryHealthActionData, (Guid, target_guid));

}  // namespace vornacle_protocol
