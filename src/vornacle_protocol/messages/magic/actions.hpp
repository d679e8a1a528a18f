// Magic actions: casting a spell, with or without a target, and removing a spell
// from the spell book. Spell numbers are u32 here, unlike the events' u16.
#pragma once

#include <cstdint>
#include <optional>

#include "vornacle_common/describe.hpp"
#include "vornacle_protocol/codec.hpp"

namespace vornacle_protocol {

struct CastTargetedSpellActionData {
    Guid target{};
    std::uint32_t spell_id = 0;

    void pack(Writer& w) const;
    static std::optional<CastTargetedSpellActionData> unpack(Reader& r);
    friend bool operator==(const CastTargetedSpellActionData&, const CastTargetedSpellActionData&) = default;
};
VORNACLE_DESCRIBE(CastTargetedSpellActionData, target, spell_id)

struct CastUntargetedSpellActionData {
    std::uint32_t spell_id = 0;

    void pack(Writer& w) const;
    static std::optional<CastUntargetedSpellActionData> unpack(Reader& r);
    friend bool operator==(const CastUntargetedSpellActionData&, const CastUntargetedSpellActionData&) = default;
};
VORNACLE_DESCRIBE(CastUntargetedSpellActionData, spell_id)

struct RemoveSpellFromBookActionData {
    std::uint32_t spell_id = 0;

    void pack(Writer& w) const;
    static std::optional<RemoveSpellFromBookActionData> unpack(Reader& r);
    friend bool operator==(const RemoveSpellFromBookActionData&, const RemoveSpellFromBookActionData&) = default;
};
VORNACLE_DESCRIBE(RemoveSpellFromBookActionData, spell_id)

}  // namespace vornacle_protocol
