// The character screen: the account's characters, the one chosen for play, and the
// create, delete or restore request awaiting the server's answer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vornacle_common/describe.hpp"
#include "vornacle_common/numbered_enum.hpp"
#include "vornacle_protocol/messages/character/types.hpp"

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

struct CharacterSelectionState {
    std::string account;
    std::vector<vornacle_protocol::CharacterEntry> characters;
    std::optional<std::uint32_t> selected_guid;
    std::optional<CharacterOperation> pending_operation;

    // Forgets the pending request and gives the reason to show (empty when none came).
    std::string handle_boot_account(const std::optional<std::string>& reason);
    // The kind of a server character error; codes without a name read as None.
    CharacterErrorKind handle_character_error(std::uint32_t code) const;

    friend bool operator==(const CharacterSelectionState&, const CharacterSelectionState&) = default;
};
VORNACLE_DESCRIBE(CharacterSelectionState, account, characters, selected_guid, pending_operation)

}  // namespace vornacle_core::client
