// Miscellaneous events: the end of a use, the server's error notices, the confirmation
// dialog the server opens and closes, and a pop-up text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "vornacle_common/character.hpp"
#include "vornacle_common/describe.hpp"
#include "vornacle_protocol/codec.hpp"
#include "vornacle_protocol/errors.hpp"
#include "vornacle_protocol/messages/envelope.hpp"
#include "vornacle_protocol/record.hpp"

namespace vornacle_protocol {

using vornacle_common::ConfirmationType;

// Error codes without a name are kept as their raw value: a failed use never reads as done.
VORNACLE_WIRE_RECORD(UseDoneEventData, (WeenieError, error));
VORNACLE_WIRE_RECORD(WeenieErrorEventData, (WeenieError, error));
VORNACLE_WIRE_RECORD(WeenieErrorWithStringEventData, (WeenieError, error), (std::string, parameter));

// The server asks the player to confirm something. A type above 7 makes it unreadable.
struct CharacterConfirmationRequestEventData {
    ConfirmationType confirmation_type = ConfirmationType::Undefined;
    std::uint32_t context = 0;
    std::string text;

    void pack(Writer& w) const;
    static std::optional<CharacterConfirmationRequestEventData> unpack(Reader& r);
    friend bool operator==(const CharacterConfirmationRequestEventData&,
                           const CharacterConfirmationRequestEventData&) = default;
};
VORNACLE_DESCRIBE(CharacterConfirmationRequestEventData, confirmation_type, context, text)

// The server closes a confirmation. A type above 7 makes it unreadable.
struct CharacterConfirmationDoneEventData {
    ConfirmationType confirmation_type = ConfirmationType::Undefined;
    std::uint32_t context = 0;

    void pack(Writer& w) const;
    static std::optional<CharacterConfirmationDoneEventData> unpack(Reader& r);
    friend bool operator==(const CharacterConfirmationDoneEventData&,
                           const CharacterConfirmationDoneEventData&) = default;
};
VORNACLE_DESCRIBE(CharacterConfirmationDoneEventData, confirmation_type, context)

VORNACLE_STRING_RECORD(PopupStringEventData, message)

}  // namespace vornacle_protocol
