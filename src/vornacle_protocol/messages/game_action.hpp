// The game-action envelope (inside game message 0xF7B1): the client's action
// sequence number and one request, a variant of the action kinds plus Unknown.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "vornacle_protocol/messages/envelope.hpp"

namespace vornacle_protocol {

VORNACLE_EMPTY_RECORD(PingRequestActionData)
VORNACLE_EMPTY_RECORD(LoginCompleteActionData)
VORNACLE_EMPTY_RECORD(TeleToLifestoneActionData)
VORNACLE_EMPTY_RECORD(TeleToPklArenaActionData)
VORNACLE_EMPTY_RECORD(TeleToMarketPlaceActionData)
VORNACLE_EMPTY_RECORD(TeleToMansionActionData)
VORNACLE_EMPTY_RECORD(SuicideActionData)
VORNACLE_EMPTY_RECORD(EnterPkLiteActionData)
VORNACLE_EMPTY_RECORD(CancelAttackActionData)
VORNACLE_EMPTY_RECORD(CloseTradeNegotiationsActionData)
VORNACLE_EMPTY_RECORD(DeclineTradeActionData)
VORNACLE_EMPTY_RECORD(ResetTradeActionData)
VORNACLE_STRING_RECORD(AddPlayerPermissionActionData, player_name)
VORNACLE_STRING_RECORD(RemovePlayerPermissionActionData, player_name)

// (variant, action opcode, payload record), in declaration order.
#define VORNACLE_GAME_ACTIONS(X, E)                                        \
    X(AddPlayerPermission, 0x219, AddPlayerPermissionActionData)           \
    X(RemovePlayerPermission, 0x21A, RemovePlayerPermissionActionData)     \
    X(PingRequest, 0x1E9, PingRequestActionData)                           \
    X(LoginComplete, 0xA1, LoginCompleteActionData)                        \
    X(TeleToLifestone, 0x63, TeleToLifestoneActionData)                    \
    X(TeleToPklArena, 0x26, TeleToPklArenaActionData)                      \
    X(TeleToMarketPlace, 0x28D, TeleToMarketPlaceActionData)               \
    X(TeleToMansion, 0x278, TeleToMansionActionData)                       \
    X(Suicide, 0x279, SuicideActionData)                                   \
    X(EnterPkLite, 0x28F, EnterPkLiteActionData)                           \
    X(CancelAttack, 0x1B7, CancelAttackActionData)                         \
    X(CloseTradeNegotiations, 0x1F7, CloseTradeNegotiationsActionData)     \
    X(DeclineTrade, 0x1FB, DeclineTradeActionData)                         \
    X(ResetTrade, 0x204, ResetTradeActionData)

struct GameAction {
    VORNACLE_GAME_ACTIONS(VORNACLE_ENVELOPE_ALT, VORNACLE_ENVELOPE_EMPTY_ALT)
    using Unknown = envelope::Unknown;
    using Value = std::variant<VORNACLE_GAME_ACTIONS(VORNACLE_ENVELOPE_NAME, VORNACLE_ENVELOPE_NAME) Unknown>;

    Value value;

    friend bool operator==(const GameAction&, const GameAction&) = default;
};

struct GameActionMessage {
    std::uint32_t sequence = 0;
    GameAction action;

    void pack(Writer& w) const;
    // Unknown action opcodes are kept silently with the rest of the slice.
    static std::optional<GameActionMessage> unpack(Reader& r);

    friend bool operator==(const GameActionMessage&, const GameActionMessage&) = default;
};

inline void describe_to(vornacle_common::DebugWriter& d, const GameAction& a) { d.value(a.value); }
VORNACLE_DESCRIBE(GameActionMessage, sequence, action)

}  // namespace vornacle_protocol
