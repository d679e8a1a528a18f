// Wire form of CreatureSkill.
#include "vornacle_protocol/messages/player/skills.hpp"

namespace vornacle_protocol {

void CreatureSkill::pack(Writer& w) const {
    w.scalar(sk_type);
    // Only the low 16 bits of ranks travel, so values above 0xFFFF do not read back whole.
    w.scalar(static_cast<std::uint16_t>(ranks));
    w.scalar(std::uint16_t{1});
    w.scalar(status);
    w.scalar(xp);
    w.scalar(init);
    w.scalar(resistance);
    w.scalar(last_used);
}

std::optional<CreatureSkill> CreatureSkill::unpack(Reader& r) {
    // One 32-byte check before any read lets the dereferences below go unchecked and leaves the
    // cursor where it was on a short buffer.
    if (r.remaining() < kWireSize) return std::nullopt;
    CreatureSkill s;
    s.sk_type = *r.scalar<std::uint32_t>();
    s.ranks = *r.scalar<std::uint16_t>();
    r.scalar<std::uint16_t>();  // always 1 from the server; carries nothing
    s.status = *r.scalar<std::uint32_t>();
    s.xp = *r.scalar<std::uint32_t>();
    s.init = *r.scalar<std::uint32_t>();
    s.resistance = *r.scalar<std::uint32_t>();
    s.last_used = *r.scalar<double>();
    return s;
}

}  // namespace vornacle_protocol
