#include "vornacle_protocol/messages/game_action.hpp"

namespace vornacle_protocol {

static_assert(std::variant_size_v<GameAction::Value> == 65, "every kind of the protocol, plus Unknown");

void GameActionMessage::pack(Writer& w) const {
    w.scalar(sequence);
    envelope::write_alternative(w, action.value);
}

std::optional<GameActionMessage> GameActionMessage::unpack(Reader& r) {
    if (r.remaining() < 8) return std::nullopt;
    const auto sequence = *r.scalar<std::uint32_t>();
    const auto opcode = *r.scalar<std::uint32_t>();
    auto action = envelope::Table<GameAction::Value>::read(opcode, r);
    if (!action) return std::nullopt;
    return GameActionMessage{sequence, GameAction{std::move(*action)}};
}

}  // namespace vornacle_protocol
