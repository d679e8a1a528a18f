// The character screen: the account's characters, the one chosen for play, and the
// create, delete or restore request awaiting the server's answer.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <asio/awaitable.hpp>

#include "vornacle_common/describe.hpp"
#include "vornacle_common/error.hpp"
#include "vornacle_common/numbered_enum.hpp"
#include "vornacle_protocol/messages/character/types.hpp"

namespace vornacle_session {
class Session;
}  // namespace vornacle_session

namespace vornacle_core::client {

#define VORNACLE_CHARACTER_OPERATIONS(X) X(Create, 0) X(Delete, 1) X(Restore, 2)
VORNACLE_NUMBERED_ENUM(CharacterOperation, VORNACLE_CHARACTER_OPERATIONS)

// The server's character error codes that have a name; every other code reads as None.
#define VORNACLE_CHARACTER_ERROR_KINDS(X)                                                                 \
    X(None, 0) X(Logon, 1) X(ServerDown1, 2) X(AccountLogin, 3) X(ServerCrash1, 4) X(Logoff, 5)           \
    X(Delete, 6) X(ServerCrash2, 8) X(AccountInvalid, 9) X(AccountDoesntExist, 10) X(EnterGameGeneric, 11) \
    X(EnterGameStressAccount, 12) X(EnterGameCharacterInWorld, 13) X(EnterGamePlayerAccountMissing, 14)   \
    X(EnterGameCharacterNotOwned, 15) X(EnterGameCharacterInWorldServer, 16) X(EnterGameOldCharacter, 17) \
    X(EnterGameCorruptCharacter, 18) X(EnterGameStartServerDown, 19) X(EnterGameCouldntPlaceCharacter, 20) \
    X(LogonServerFull, 21) X(EnterGameCharacterLocked, 23) X(SubscriptionExpired, 24) X(Banned, 28)
VORNACLE_NUMBERED_ENUM(CharacterErrorKind, VORNACLE_CHARACTER_ERROR_KINDS)

// How long a selection waits for the server before asking to enter the world: steps of
// 50 ms, at most 20 of them, ending early once a newer server packet was acknowledged.
inline constexpr auto kSelectionWaitStep = std::chrono::milliseconds(50);
inline constexpr int kSelectionWaitSteps = 20;

struct CharacterSelectionState {
    std::string account;
    std::vector<vornacle_protocol::CharacterEntry> characters;
    std::optional<std::uint32_t> selected_guid;
    std::optional<CharacterOperation> pending_operation;

    // Records the selection, gives the server up to a second to catch up, then asks to
    // enter the world with it. The wait yields to the executor; it always sleeps once.
    asio::awaitable<vornacle_common::Result<void>> select_character(vornacle_session::Session& session,
                                                                    vornacle_common::Guid guid);
    asio::awaitable<vornacle_common::Result<void>> send_character_enter_world(vornacle_session::Session& session,
                                                                              vornacle_common::Guid guid,
                                                                              std::string account_name);
    // The request goes out under this account, whatever account it named.
    asio::awaitable<vornacle_common::Result<void>> create_character(
        vornacle_session::Session& session, vornacle_protocol::CharacterCreateRequestData request);
    asio::awaitable<vornacle_common::Result<void>> delete_character(vornacle_session::Session& session,
                                                                    std::uint32_t slot);
    asio::awaitable<vornacle_common::Result<void>> restore_character(vornacle_session::Session& session,
                                                                     vornacle_common::Guid guid);

    // Forgets the pending request and gives the reason to show (empty when none came).
    std::string handle_boot_account(const std::optional<std::string>& reason);
    // The kind of a server character error; codes without a name read as None.
    CharacterErrorKind handle_character_error(std::uint32_t code) const;

    friend bool operator==(const CharacterSelectionState&, const CharacterSelectionState&) = default;
};
VORNACLE_DESCRIBE(CharacterSelectionState, account, characters, selected_guid, pending_operation)

}  // namespace vornacle_core::client
