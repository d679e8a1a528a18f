/*
 * Hand-written codec for the defender's view of a landed blow: a string16 attacker name followed
 * by 32 fixed bytes. The damage location travels as its raw u32 and decodes leniently, so a value
 * outside the enum becomes Chest rather than failing the record.
 */
#include "vornacle_protocol/messages/combat/events.hpp"

namespace vornacle_protocol {

void DefenderNotificationEventData::pack(Writer& w) const {
    write_string16(w, attacker_name);
    w.write(damage_type);
    w.scalar(health_percent);
    w.scalar(damage);
    w.scalar(vornacle_common::to_repr(damage_location));
    w.boolean<std::uint32_t>(critical_hit);
    w.write(attack_conditions);
}

std::optional<DefenderNotificationEventData> DefenderNotificationEventData::unpack(Reader& r) {
    auto attacker_name = read_string16(r);
    if (!attacker_name) return std::nullopt;
    // The 32 bytes are damage type 4, health 8, damage 4, location 4, critical word 4 and
    // conditions 8. Checking them once up front is what lets each read below be dereferenced
    // unchecked.
    if (r.remaining() < 32) return std::nullopt;
    DefenderNotificationEventData out;
    out.attacker_name = std::move(*attacker_name);
    out.damage_type = *r.read<DamageType>();
    out.health_percent = *r.scalar<double>();
    out.damage = *r.scalar<std::uint32_t>();
    out.damage_location = damage_location_or_chest(*r.scalar<std::uint32_t>());
    out.critical_hit = *r.boolean<std::uint32_t>();
    out.attack_conditions = *r.read<AttackConditions>();
    return out;
}

}  // namespace vornacle_protocol
