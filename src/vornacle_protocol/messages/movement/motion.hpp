// The motion event (what an object is doing) and its five kinds of movement data.
//
// The per-type readers are public on their own: object descriptions carry the same
// movement data (type byte, motion flags byte, u16 style, then the data) and the world
// re-reads it with MovementInvalid::unpack_ext and MoveToObject::unpack and its siblings.
#pragma once

#include <cstdint>
#include <optional>
#include <variant>

#include "vornacle_common/describe.hpp"
#include "vornacle_protocol/codec.hpp"
#include "vornacle_protocol/messages/movement/types.hpp"

namespace vornacle_protocol {

// Motion-flags bit announcing the sticky object after an interpreted state.
inline constexpr std::uint8_t kMotionFlagStickyObject = 0x01;

// Data of movement types 0-5: an interpreted state and, when the motion flags ask for
// it, the object the mover sticks to.
struct MovementInvalid {
    InterpretedMotionState state;
    std::optional<Guid> sticky_object;

    // Writes the sticky object whenever it is present.
    void pack(Writer& w) const;
    // The sticky object is read when `motion_flags` has bit 0x01 and 4 bytes remain;
    // with fewer it is absent and the read still succeeds.
    static std::optional<MovementInvalid> unpack_ext(Reader& r, std::uint8_t motion_flags);
    friend bool operator==(const MovementInvalid&, const MovementInvalid&) = default;
};
VORNACLE_DESCRIBE(MovementInvalid, state, sticky_object)

// Type 6 (52 bytes).
struct MoveToObject {
    Guid target;
    Origin origin;
    MoveToParameters params;
    float run_rate = 0;

    void pack(Writer& w) const;
    static std::optional<MoveToObject> unpack(Reader& r);
    friend bool operator==(const MoveToObject&, const MoveToObject&) = default;
};
VORNACLE_DESCRIBE(MoveToObject, target, origin, params, run_rate)

// Type 7 (48 bytes).
struct MoveToPosition {
    Origin origin;
    MoveToParameters params;
    float run_rate = 0;

    void pack(Writer& w) const;
    static std::optional<MoveToPosition> unpack(Reader& r);
    friend bool operator==(const MoveToPosition&, const MoveToPosition&) = default;
};
VORNACLE_DESCRIBE(MoveToPosition, origin, params, run_rate)

// Type 8 (20 bytes).
struct TurnToObject {
    Guid target;
    float desired_heading = 0;
    TurnToParameters params;

    void pack(Writer& w) const;
    static std::optional<TurnToObject> unpack(Reader& r);
    friend bool operator==(const TurnToObject&, const TurnToObject&) = default;
};
VORNACLE_DESCRIBE(TurnToObject, target, desired_heading, params)

// Type 9 (12 bytes).
struct TurnToHeading {
    TurnToParameters params;

    void pack(Writer& w) const;
    static std::optional<TurnToHeading> unpack(Reader& r);
    friend bool operator==(const TurnToHeading&, const TurnToHeading&) = default;
};
VORNACLE_DESCRIBE(TurnToHeading, params)

// The data of one movement type: Invalid for types 0-5, then one alternative per type 6-9.
using MovementTypeData = std::variant<MovementInvalid, MoveToObject, MoveToPosition, TurnToObject, TurnToHeading>;

// The alternative of MovementTypeData that a movement type carries.
std::size_t movement_data_index(MovementType type);

// The payload of UpdateMotion (0xF74C).
//
// Wire: u32 guid, u16 x3 sequences, u8 is_autonomous, alignment to 4 (from the message
// start), u8 movement type, u8 motion flags, u16 current style, the type's data.
struct MovementEventData {
    Guid guid;
    std::uint16_t object_instance_sequence = 0;
    std::uint16_t movement_sequence = 0;
    std::uint16_t server_control_sequence = 0;
    bool is_autonomous = false;
    MovementType movement_type = MovementType::Invalid;
    std::uint8_t motion_flags = 0;
    std::uint16_t current_style = 0;  // low half of a stance value
    MovementTypeData data;

    // The header always describes the data that follows: a movement type that does not
    // belong to the data's alternative is written as that alternative's own type, and a
    // present sticky object sets the motion-flags bit that makes readers take it.
    void pack(Writer& w) const;
    // Reads the data only as far as its type asks; a type byte of 10 or more reads as
    // Invalid with an interpreted state.
    static std::optional<MovementEventData> unpack(Reader& r);
    friend bool operator==(const MovementEventData&, const MovementEventData&) = default;
};
VORNACLE_DESCRIBE(MovementEventData, guid, object_instance_sequence, movement_sequence, server_control_sequence,
                  is_autonomous, movement_type, motion_flags, current_style, data)

}  // namespace vornacle_protocol
