// Shortcut: one entry of the player's shortcut bar, 12 bytes on the wire.
#pragma once

#include <cstdint>
#include <optional>

#include "vornacle_common/describe.hpp"
#include "vornacle_protocol/codec.hpp"

namespace vornacle_protocol {

struct Shortcut {
    std::uint32_t index = 0;
    Guid object_id{};
    std::uint16_t spell_id = 0;
    std::uint16_t layer = 0;

    static constexpr std::size_t kWireSize = 12;

    void pack(Writer& w) const;
    static std::optional<Shortcut> unpack(Reader& r);
    friend bool operator==(const Shortcut&, const Shortcut&) = default;
};
VORNACLE_DESCRIBE(Shortcut, index, object_id, spell_id, layer)

}  // namespace vornacle_protocol
