// The confirmation request the server is waiting for the player to answer.
#pragma once

#include <cstdint>
#include <string>

#include "vornacle_common/character.hpp"
#include "vornacle_common/describe.hpp"

namespace vornacle_core::client {

struct ActiveCharacterConfirmation {
    vornacle_common::ConfirmationType confirmation_type = vornacle_common::ConfirmationType::Undefined;
    std::uint32_t context = 0;  // the server's id of the question, echoed in the answer
    std::string text;

    friend bool operator==(const ActiveCharacterConfirmation&, const ActiveCharacterConfirmation&) = default;
};
VORNACLE_DESCRIBE(ActiveCharacterConfirmation, confirmation_type, context, text)

}  // namespace vornacle_core::client
