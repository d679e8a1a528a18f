// Miscellaneous actions: the player's answer to a confirmation request.
#pragma once

#include <cstdint>
#include <optional>

#include "vornacle_common/character.hpp"
#include "vornacle_common/describe.hpp"
#include "vornacle_protocol/codec.hpp"

namespace vornacle_protocol {

using vornacle_common::ConfirmationType;

// Reading needs all 12 bytes; a type above 7 makes the record unreadable.
struct ConfirmationResponseActionData {
    ConfirmationType confirmation_type = ConfirmationType::Undefined;
    std::uint32_t context = 0;
    bool accepted = false;

    void pack(Writer& w) const;
    static std::optional<ConfirmationResponseActionData> unpack(Reader& r);
    friend bool operator==(const ConfirmationResponseActionData&, const ConfirmationResponseActionData&) = default;
};
VORNACLE_DESCRIBE(ConfirmationResponseActionData, confirmation_type, context, accepted)

}  // namespace vornacle_protocol
