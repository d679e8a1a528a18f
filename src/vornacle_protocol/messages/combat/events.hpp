// Combat events the server sends: the end of an attack, the outcome of blows and evasions
// for attacker and defender, and the death notices.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "vornacle_common/describe.hpp"
#include "vornacle_common/properties/combat.hpp"
#include "vornacle_protocol/codec.hpp"
#include "vornacle_protocol/errors.hpp"
#include "vornacle_protocol/messages/combat/types.hpp"
#include "vornacle_protocol/messages/envelope.hpp"
#include "vornacle_protocol/record.hpp"

namespace vornacle_protocol {

using vornacle_common::DamageType;

// An unnamed error code is kept as its raw value.
VORNACLE_WIRE_RECORD(AttackDoneEventData, (WeenieError, error));

// The attacker's view of a blow that landed.
VORNACLE_WIRE_RECORD(AttackerNotificationEventData, (std::string, defender_name), (DamageType, damage_type),
                     (double, health_percent), (std::uint32_t, damage), (Bool32, critical_hit),
                     (AttackConditions, attack_conditions));

// The defender's view of a blow that landed. A location of 9 or more reads as Chest.
struct DefenderNotificationEventData {
    std::string attacker_name;
    DamageType damage_type;
    double health_percent = 0;
    std::uint32_t damage = 0;
    DamageLocation damage_location = DamageLocation::Head;
    bool critical_hit = false;
    AttackConditions attack_conditions;

    void pack(Writer& w) const;
    static std::optional<DefenderNotificationEventData> unpack(Reader& r);
    friend bool operator==(const DefenderNotificationEventData&, const DefenderNotificationEventData&) = default;
};
VORNACLE_DESCRIBE(DefenderNotificationEventData, attacker_name, damage_type, health_percent, damage, damage_location,
                  critical_hit, attack_conditions)

VORNACLE_STRING_RECORD(EvasionAttackerNotificationEventData, defender_name)
VORNACLE_STRING_RECORD(EvasionDefenderNotificationEventData, attacker_name)
VORNACLE_STRING_RECORD(VictimNotificationEventData, death_message)
VORNACLE_STRING_RECORD(KillerNotificationEventData, death_message)

}  // namespace vornacle_protocol
