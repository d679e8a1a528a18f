// ClientState: the connection phase of a client runtime.
#pragma once

#include <variant>
#include <vector>

#include "vornacle_common/describe.hpp"
#include "vornacle_protocol/messages/character/types.hpp"

namespace vornacle_core::client {

// Only CharacterSelection carries data. Two states compare equal when they hold the same phase
// and, in selection, when their character lists match element by element.
struct ClientState {
    struct Connected {
        friend bool operator==(const Connected&, const Connected&) = default;
    };
    // The account's characters, as the server listed them.
    struct CharacterSelection {
        std::vector<vornacle_protocol::CharacterEntry> characters;
        friend bool operator==(const CharacterSelection&, const CharacterSelection&) = default;
    };
    struct EnteringWorld {
        friend bool operator==(const EnteringWorld&, const EnteringWorld&) = default;
    };
    struct InWorld {
        friend bool operator==(const InWorld&, const InWorld&) = default;
    };
    struct Disconnected {
        friend bool operator==(const Disconnected&, const Disconnected&) = default;
    };

    // A default-constructed ClientState holds Connected, the variant's first alternative.
    std::variant<Connected, CharacterSelection, EnteringWorld, InWorld, Disconnected> value;

    // Example: state.is<ClientState::InWorld>() is true only while value holds InWorld. Phase must
    // be one of the five alternatives, or holds_alternative fails to compile.
    template <class Phase>
    bool is() const {
        return std::holds_alternative<Phase>(value);
    }
    friend bool operator==(const ClientState&, const ClientState&) = default;
};

// "Connected", "CharacterSelection([...])", "InWorld".
void describe_to(vornacle_common::DebugWriter& d, const ClientState& state);

}  // namespace vornacle_core::client
