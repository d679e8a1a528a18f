// The game-event envelope (inside game message 0xF7B0): the object the event is
// addressed to, the server's event sequence number and one event, a variant of the
// event kinds plus Unknown.
//
// Some payloads hold copies of the envelope's target and sequence that are never
// on their wire: such a record declares `void set_header(Guid, std::uint32_t)`,
// which the reader calls, and its own writer leaves the copies out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "vornacle_protocol/messages/envelope.hpp"

namespace vornacle_protocol {

VORNACLE_EMPTY_RECORD(PingResponseEventData)
VORNACLE_STRING_RECORD(CommunicationTransientStringEventData, message)

// (variant, event opcode, payload record) and (variant, opcode) without one, in declaration order.
#define VORNACLE_GAME_EVENTS(X, E)                                                         \
    X(PingResponse, 0x1EA, PingResponseEventData)                                          \
    X(CommunicationTransientString, 0x2EB, CommunicationTransientStringEventData)          \
    E(StartGame, 0x282)                                                                    \
    E(CombatCommenceAttack, 0x1B8)                                                         \
    E(FellowshipDisband, 0x2BF)                                                            \
    E(ClearTradeAcceptance, 0x208)                                                         \
    E(FellowshipFellowUpdateDone, 0x1C9)                                                   \
    E(FellowshipFellowStatsDone, 0x1CA)

struct GameEvent {
    VORNACLE_GAME_EVENTS(VORNACLE_ENVELOPE_ALT, VORNACLE_ENVELOPE_EMPTY_ALT)
    using Unknown = envelope::Unknown;
    using Value = std::variant<VORNACLE_GAME_EVENTS(VORNACLE_ENVELOPE_NAME, VORNACLE_ENVELOPE_NAME) Unknown>;

    Value value;

    friend bool operator==(const GameEvent&, const GameEvent&) = default;
};

struct GameEventMessage {
    Guid target;
    std::uint32_t sequence = 0;
    GameEvent event;

    void pack(Writer& w) const;
    // Unknown event opcodes are kept with the rest of the slice and logged at Warn.
    static std::optional<GameEventMessage> unpack(Reader& r);

    friend bool operator==(const GameEventMessage&, const GameEventMessage&) = default;
};

inline void describe_to(vornacle_common::DebugWriter& d, const GameEvent& e) { d.value(e.value); }
VORNACLE_DESCRIBE(GameEventMessage, target, sequence, event)

}  // namespace vornacle_protocol
