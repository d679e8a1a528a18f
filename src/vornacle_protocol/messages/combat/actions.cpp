/*
 * Packs and unpacks the combat action records. Melee and missile attacks share one pair of
 * templates that take the level member as a pointer-to-member, so one layout serves both
 * power_level and accuracy_level. Heights and modes outside their values map to a fallback rather
 * than failing the read.
 */
#include "vornacle_protocol/messages/combat/actions.hpp"

namespace vornacle_protocol {

namespace {

// Melee and missile attacks share one layout: target, height, a level.
template <class Attack, float Attack::*Level>
void pack_attack(Writer& w, const Attack& attack) {
    w.write(attack.target_guid);
    // The height is written as its underlying number.
    w.scalar(vornacle_common::to_repr(attack.attack_height));
    w.scalar(attack.*Level);
}

template <class Attack, float Attack::*Level>
std::optional<Attack> unpack_attack(Reader& r) {
    // The target word, height word and float are checked together, so the dereferences below
    // cannot fail.
    if (r.remaining() < 12) return std::nullopt;
    Attack attack;
    attack.target_guid = *r.read<Guid>();
    // Any raw word is accepted here, and an unrecognised height becomes Medium.
    attack.attack_height = attack_height_or_medium(*r.scalar<std::uint32_t>());
    attack.*Level = *r.scalar<float>();
    return attack;
}

}  // namespace

void TargetedMeleeAttackActionData::pack(Writer& w) const {
    pack_attack<TargetedMeleeAttackActionData, &TargetedMeleeAttackActionData::power_level>(w, *this);
}

std::optional<TargetedMeleeAttackActionData> TargetedMeleeAttackActionData::unpack(Reader& r) {
    return unpack_attack<TargetedMeleeAttackActionData, &TargetedMeleeAttackActionData::power_level>(r);
}

void TargetedMissileAttackActionData::pack(Writer& w) const {
    pack_attack<TargetedMissileAttackActionData, &TargetedMissileAttackActionData::accuracy_level>(w, *this);
}

std::optional<TargetedMissileAttackActionData> TargetedMissileAttackActionData::unpack(Reader& r) {
    return unpack_attack<TargetedMissileAttackActionData, &TargetedMissileAttackActionData::accuracy_level>(r);
}

std::optional<ChangeCombatModeActionData> ChangeCombatModeActionData::unpack(Reader& r) {
    auto raw = r.scalar<std::uint32_t>();
    if (!raw) return std::nullopt;
    // Only a short input fails; every word maps to some mode.
    return ChangeCombatModeActionData{combat_mode_or_undef(*raw)};
}

}  // namespace vornacle_protocol
