// The game message: a 32-bit opcode and one payload record. Game actions (0xF7B1)
// and game events (0xF7B0) carry envelopes of their own.
//
// `GameMessage::unpack` takes the whole received message, beginning at its opcode,
// so that string alignment inside payloads counts from the opcode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "vornacle_protocol/messages/envelope.hpp"
#include "vornacle_protocol/messages/game_action.hpp"
#include "vornacle_protocol/messages/game_event.hpp"

namespace vornacle_protocol {

// AccountBoot's payload: nothing when there is no reason, else a string16.
struct BootAccountData {
    std::optional<std::string> reason;

    void pack(Writer& w) const;
    static std::optional<BootAccountData> unpack(Reader& r);
    friend bool operator==(const BootAccountData&, const BootAccountData&) = default;
};
VORNACLE_DESCRIBE(BootAccountData, reason)

inline constexpr std::uint32_t kGameActionOpcode = 0xF7B1;
inline constexpr std::uint32_t kGameEventOpcode = 0xF7B0;
inline constexpr std::uint32_t kCharacterDeleteOpcode = 0xF655;

// (variant, opcode, payload record) and (variant, opcode) without one, in declaration order.
#define VORNACLE_GAME_MESSAGES(X, E)                                   \
    E(None, 0)                                                         \
    E(CharacterEnterWorldServerReady, 0xF7DF)                          \
    E(DddInterrogation, 0xF7E5)                                        \
    X(AccountBoot, 0xF7DC, BootAccountData)                            \
    E(CharacterLogOff, 0xF653)                                         \
    X(GameAction, kGameActionOpcode, GameActionMessage)                \
    X(GameEvent, kGameEventOpcode, GameEventMessage)

struct GameMessage {
    VORNACLE_GAME_MESSAGES(VORNACLE_ENVELOPE_ALT, VORNACLE_ENVELOPE_EMPTY_ALT)
    using Unknown = envelope::Unknown;
    using Value = std::variant<VORNACLE_GAME_MESSAGES(VORNACLE_ENVELOPE_NAME, VORNACLE_ENVELOPE_NAME) Unknown>;

    Value value;

    void pack(Writer& w) const;
    // No value when the opcode is cut short or the payload fails to decode; an
    // opcode outside the table becomes Unknown with a Warn line.
    static std::optional<GameMessage> unpack(Reader& r);

    friend bool operator==(const GameMessage&, const GameMessage&) = default;
};

inline void describe_to(vornacle_common::DebugWriter& d, const GameMessage& m) { d.value(m.value); }

}  // namespace vornacle_protocol
