/*
 * Packs and unpacks a game event message: the target guid, the sequence word, then the opcode and
 * the event payload, chosen through the envelope table for GameEvent::Value. An unknown opcode is
 * logged at Warn but still handed to read_into. The target and sequence are passed along as an
 * EventHeader, so payloads that keep copies of them can fill those copies. A failed read rewinds
 * the reader to where it started.
 */
#include "vornacle_protocol/messages/game_event.hpp"

#include "vornacle_common/log.hpp"

namespace vornacle_protocol {

// 59 listed kinds, counting the E entries, plus Unknown. Any change to VORNACLE_GAME_EVENTS must
// also update this count.
static_assert(std::variant_size_v<GameEvent::Value> == 60, "every kind of the protocol, plus Unknown");
namespace {

// Used only for the unknown-opcode warning below.
const vornacle_common::Logger log{"vornacle_protocol::messages::game_event"};

}  // namespace

void GameEventMessage::pack(Writer& w) const {
    w.write(target);
    w.scalar(sequence);
    envelope::write_alternative(w, event.value);
}

bool GameEventMessage::unpack_into(Reader& r, GameEventMessage& out, Scratch* scratch) {
    // 12 bytes: the 4-byte target guid, the sequence word and the opcode word.
    if (r.remaining() < 12) return false;
    const auto start = r.cursor();
    out.target = *r.read<Guid>();
    out.sequence = *r.scalar<std::uint32_t>();
    const auto opcode = *r.scalar<std::uint32_t>();
    using Table = envelope::Table<GameEvent::Value>;
    const auto index = Table::find(opcode);
    if (!index) {
        // The warning includes the target and sequence so the message can be found, but decoding
        // goes on with an empty index.
        log.warn("<<< Unknown GameEvent Opcode: {:08X} Target: {:08X} Seq: {}", opcode, out.target.value, out.sequence);
    }
    // The header gives a payload the envelope's target and sequence, which never appear in its own
    // bytes.
    if (Table::read_into(index, opcode, r, out.event.value, scratch, envelope::EventHeader{out.target, out.sequence})) {
        return true;
    }
    // Rewinding undoes the 12 header bytes and any partial payload read, but `out` keeps whatever
    // was already written to it.
    r.set_cursor(start);
    return false;
}

std::optional<GameEventMessage> GameEventMessage::unpack(Reader& r) {
    return read_in_place<GameEventMessage>([&](GameEventMessage& out) { return unpack_into(r, out); });
}

}  // namespace vornacle_protocol
