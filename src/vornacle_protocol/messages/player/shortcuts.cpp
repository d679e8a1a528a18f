// Wire form of Shortcut.
#include "vornacle_protocol/messages/player/shortcuts.hpp"

namespace vornacle_protocol {

void Shortcut::pack(Writer& w) const {
    w.scalar(index);
    w.write(object_id);
    w.scalar(spell_id);
    w.scalar(layer);
}

std::optional<Shortcut> Shortcut::unpack(Reader& r) {
    // Checking all 12 bytes up front lets each read below be dereferenced unchecked and leaves the
    // cursor unmoved on a short buffer.
    if (r.remaining() < kWireSize) return std::nullopt;
    Shortcut s;
    s.index = *r.scalar<std::uint32_t>();
    s.object_id = *r.read<Guid>();
    s.spell_id = *r.scalar<std::uint16_t>();
    s.layer = *r.scalar<std::uint16_t>();
    return s;
}

}  // namespace vornacle_protocol
