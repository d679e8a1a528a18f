// The client's movement reports inside the game-action envelope: motion state, position,
// jump and autonomy level.
//
// The motion-state and position reports end on one byte and are then padded to 4 from
// the message start (three zero bytes inside the envelope, where payloads start at 12).
#pragma once

#include <cstdint>
#include <optional>

#include "vornacle_common/describe.hpp"
#include "vornacle_common/position.hpp"
#include "vornacle_protocol/codec.hpp"
#include "vornacle_protocol/messages/movement/types.hpp"

namespace vornacle_protocol {

// MoveToState (0xF61C): raw motion state, position, four u16 sequences, one byte, alignment.
struct MoveToStateActionData {
    RawMotionState raw_motion_state;
    vornacle_common::WorldPosition position;
    std::uint16_t instance_sequence = 0;
    std::uint16_t server_control_sequence = 0;
    std::uint16_t teleport_sequence = 0;
    std::uint16_t force_position_sequence = 0;
    std::uint8_t contact_long_jump = 0;

    void pack(Writer& w) const;
    static std::optional<MoveToStateActionData> unpack(Reader& r);
    friend bool operator==(const MoveToStateActionData&, const MoveToStateActionData&) = default;
};
VORNACLE_DESCRIBE(MoveToStateActionData, raw_motion_state, position, instance_sequence, server_control_sequence,
                  teleport_sequence, force_position_sequence, contact_long_jump)

// AutonomousPosition (0xF753): position, four u16 sequences, one byte, alignment (41 bytes + padding).
struct AutonomousPositionActionData {
    vornacle_common::WorldPosition position;
    std::uint16_t instance_sequence = 0;
    std::uint16_t server_control_sequence = 0;
    std::uint16_t teleport_sequence = 0;
    std::uint16_t force_position_sequence = 0;
    std::uint8_t last_contact = 0;

    void pack(Writer& w) const;
    static std::optional<AutonomousPositionActionData> unpack(Reader& r);
    friend bool operator==(const AutonomousPositionActionData&, const AutonomousPositionActionData&) = default;
};
VORNACLE_DESCRIBE(AutonomousPositionActionData, position, instance_sequence, server_control_sequence,
                  teleport_sequence, force_position_sequence, last_contact)

// Jump (0xF61B), 32 bytes: extent, velocity, four u16 sequences, object guid, spell id.
struct JumpActionData {
    float extent = 0;
    vornacle_common::Vector3 velocity;
    std::uint16_t instance_sequence = 0;
    std::uint16_t server_control_sequence = 0;
    std::uint16_t teleport_sequence = 0;
    std::uint16_t force_position_sequence = 0;
    Guid object_guid;
    std::uint32_t spell_id = 0;

    void pack(Writer& w) const;
    static std::optional<JumpActionData> unpack(Reader& r);
    friend bool operator==(const JumpActionData&, const JumpActionData&) = default;
};
VORNACLE_DESCRIBE(JumpActionData, extent, velocity, instance_sequence, server_control_sequence, teleport_sequence,
                  force_position_sequence, object_guid, spell_id)

// AutonomyLevel (0xF752), 4 bytes.
struct AutonomyLevelActionData {
    std::uint32_t level = 0;

    void pack(Writer& w) const { w.scalar(level); }
    static std::optional<AutonomyLevelActionData> unpack(Reader& r);
    friend bool operator==(const AutonomyLevelActionData&, const AutonomyLevelActionData&) = default;
};
VORNACLE_DESCRIBE(AutonomyLevelActionData, level)

}  // namespace vornacle_protocol
