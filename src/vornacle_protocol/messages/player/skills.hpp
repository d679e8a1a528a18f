// CreatureSkill: one skill of the player as the player description carries it,
// 32 bytes on the wire. `ranks` travels as its low 16 bits, followed by a 16-bit
// word that is always written as 1 and ignored when read.
#pragma once

#include <cstdint>
#include <optional>

#include "vornacle_common/describe.hpp"
#include "vornacle_protocol/codec.hpp"

namespace vornacle_protocol {

struct CreatureSkill {
    std::uint32_t sk_type = 0;
    std::uint32_t ranks = 0;
    std::uint32_t status = 0;
    std::uint32_t xp = 0;
    std::uint32_t init = 0;
    std::uint32_t resistance = 0;
    double last_used = 0;

    static constexpr std::size_t kWireSize = 32;

    void pack(Writer& w) const;
    static std::optional<CreatureSkill> unpack(Reader& r);
    friend bool operator==(const CreatureSkill&, const CreatureSkill&) = default;
};
VORNACLE_DESCRIBE(CreatureSkill, sk_type, ranks, status, xp, init, resistance, last_used)

}  // namespace vornacle_protocol
