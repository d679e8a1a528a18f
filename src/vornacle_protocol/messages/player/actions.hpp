// Player actions: spending experience on an attribute, vital or skill, training a
// skill with credits, switching one character option, and swearing or breaking
// allegiance.
//
// Stat numbers are carried raw, as the server numbers them; the `of` constructors
// build a record from the typed stat the client's commands name.
#pragma once

#include <cstdint>
#include <optional>

#include "vornacle_common/character.hpp"
#include "vornacle_common/describe.hpp"
#include "vornacle_common/stats.hpp"
#include "vornacle_protocol/codec.hpp"
#include "vornacle_protocol/record.hpp"

namespace vornacle_protocol {

struct RaiseAttributeActionData {
    std::uint32_t attribute_type = 0;
    std::uint32_t xp_spent = 0;

    static RaiseAttributeActionData of(vornacle_common::AttributeType attribute, std::uint32_t xp_spent) {
        return {vornacle_common::to_repr(attribute), xp_spent};
    }
    void pack(Writer& w) const;
    static std::optional<RaiseAttributeActionData> unpack(Reader& r);
    friend bool operator==(const RaiseAttributeActionData&, const RaiseAttributeActionData&) = default;
};
VORNACLE_DESCRIBE(RaiseAttributeActionData, attribute_type, xp_spent)

struct RaiseVitalActionData {
    std::uint32_t vital_type = 0;
    std::uint32_t xp_spent = 0;

    static RaiseVitalActionData of(vornacle_common::VitalType vital, std::uint32_t xp_spent) {
        return {vornacle_common::to_repr(vital), xp_spent};
    }
    void pack(Writer& w) const;
    static std::optional<RaiseVitalActionData> unpack(Reader& r);
    friend bool operator==(const RaiseVitalActionData&, const RaiseVitalActionData&) = default;
};
VORNACLE_DESCRIBE(RaiseVitalActionData, vital_type, xp_spent)

struct RaiseSkillActionData {
    std::uint32_t skill_type = 0;
    std::uint32_t xp_spent = 0;

    static RaiseSkillActionData of(vornacle_common::SkillType skill, std::uint32_t xp_spent) {
        return {vornacle_common::to_repr(skill), xp_spent};
    }
    void pack(Writer& w) const;
    static std::optional<RaiseSkillActionData> unpack(Reader& r);
    friend bool operator==(const RaiseSkillActionData&, const RaiseSkillActionData&) = default;
};
VORNACLE_DESCRIBE(RaiseSkillActionData, skill_type, xp_spent)

// `credits_spent` is signed on the wire; a command's unsigned count keeps its 32 bits.
struct TrainSkillActionData {
    std::uint32_t skill_type = 0;
    std::int32_t credits_spent = 0;

    static TrainSkillActionData of(vornacle_common::SkillType skill, std::uint32_t credits_spent) {
        return {vornacle_common::to_repr(skill), static_cast<std::int32_t>(credits_spent)};
    }
    void pack(Writer& w) const;
    static std::optional<TrainSkillActionData> unpack(Reader& r);
    friend bool operator==(const TrainSkillActionData&, const TrainSkillActionData&) = default;
};
VORNACLE_DESCRIBE(TrainSkillActionData, skill_type, credits_spent)

// The option travels as its number in a u32; a number outside the options is refused.
struct SetSingleCharacterOptionActionData {
    vornacle_common::CharacterOption option = vornacle_common::CharacterOption::AutoRepeatAttacks;
    bool value = false;

    void pack(Writer& w) const;
    static std::optional<SetSingleCharacterOptionActionData> unpack(Reader& r);
    friend bool operator==(const SetSingleCharacterOptionActionData&,
                           const SetSingleCharacterOptionActionData&) = default;
};
VORNACLE_DESCRIBE(SetSingleCharacterOptionActionData, option, value)

VORNACLE_WIRE_RECORD(SwearAllegianceActionData, (Guid, target_guid));
VORNACLE_WIRE_RECORD(BreakAllegianceActionData, (Guid, target_guid));

}  // namespace vornacle_protocol
