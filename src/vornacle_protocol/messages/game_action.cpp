/*
 * Packs and unpacks a game action message: the sequence word, then the opcode and the action
 * payload, chosen through the envelope table for GameAction::Value. unpack_into rewinds the reader
 * on failure, and unpack builds the message in place through it.
 */
#include "vornacle_protocol/messages/game_action.hpp"

namespace vornacle_protocol {

// 64 listed kinds plus Unknown. Adding or removing a line in VORNACLE_GAME_ACTIONS without
// changing this count stops the build.
static_assert(std::variant_size_v<GameAction::Value> == 65, "every kind of the protocol, plus Unknown");

void GameActionMessage::pack(Writer& w) const {
    w.scalar(sequence);
    envelope::write_alternative(w, action.value);
}

bool GameActionMessage::unpack_into(Reader& r, GameActionMessage& out, Scratch* scratch) {
    // 8 bytes: the sequence word and the opcode word.
    if (r.remaining() < 8) return false;
    const auto start = r.cursor();
    out.sequence = *r.scalar<std::uint32_t>();
    const auto opcode = *r.scalar<std::uint32_t>();
    using Table = envelope::Table<GameAction::Value>;
    // Both a known opcode and an unknown one can succeed here; only a payload that fails to decode
    // makes this false.
    if (Table::read_into(Table::find(opcode), opcode, r, out.action.value, scratch)) return true;
    // Rewinding means a failed read leaves the reader where it was, though `out` may already be
    // partly overwritten.
    r.set_cursor(start);
    return false;
}

std::optional<GameActionMessage> GameActionMessage::unpack(Reader& r) {
    return read_in_place<GameActionMessage>([&](GameActionMessage& out) { return unpack_into(r, out); });
}

}  // namespace vornacle_protocol
