#include "vornacle_protocol/messages/game_event.hpp"

#include "vornacle_common/log.hpp"

namespace vornacle_protocol {

static_assert(std::variant_size_v<GameEvent::Value> == 60, "every kind of the protocol, plus Unknown");
namespace {

const vornacle_common::Logger log{"vornacle_protocol::messages::game_event"};

}  // namespace

void GameEventMessage::pack(Writer& w) const {
    w.write(target);
    w.scalar(sequence);
    envelope::write_alternative(w, event.value);
}

std::optional<GameEventMessage> GameEventMessage::unpack(Reader& r) {
    if (r.remaining() < 12) return std::nullopt;
    const Guid target = *r.read<Guid>();
    const auto sequence = *r.scalar<std::uint32_t>();
    const auto opcode = *r.scalar<std::uint32_t>();
    using Table = envelope::Table<GameEvent::Value>;
    if (!Table::find(opcode)) {
        log.warn("<<< Unknown GameEvent Opcode: {:08X} Target: {:08X} Seq: {}", opcode, target.value, sequence);
    }
    auto event = Table::read(opcode, r, envelope::EventHeader{target, sequence});
    if (!event) return std::nullopt;
    return GameEventMessage{target, sequence, GameEvent{std::move(*event)}};
}

}  // namespace vornacle_protocol
