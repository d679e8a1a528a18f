// Where objects are: the position pack and the server's position, vector, teleport and
// autonomous-position messages.
//
// The private and public position updates start with one sequence byte, so the 32-bit
// fields after it sit unaligned; the codec reads and writes byte-wise.
#pragma once

#include <cstdint>
#include <optional>

#include "vornacle_common/describe.hpp"
#include "vornacle_common/position.hpp"
#include "vornacle_protocol/codec.hpp"
#include "vornacle_protocol/messages/movement/types.hpp"

namespace vornacle_protocol {

// A position with optional velocity and placement, chosen by `flags`.
//
// Wire: u32 flags, cell id, x, y, z, then each rotation component (w, x, y, z) whose
// ORIENTATION_HAS_NO_* flag is clear, velocity when HAS_VELOCITY, placement id when
// HAS_PLACEMENT_ID, then four u16 sequences. Writing follows the flags, not the fields:
// a set flag without a value writes zeros, a value without its flag is dropped.
struct PositionPack {
    UpdatePositionFlag flags;
    vornacle_common::WorldPosition pos;  // an omitted rotation component reads as 0
    std::optional<vornacle_common::Vector3> velocity;
    std::optional<std::uint32_t> placement_id;
    std::uint16_t instance_sequence = 0;
    std::uint16_t position_sequence = 0;
    std::uint16_t teleport_sequence = 0;
    std::uint16_t force_position_sequence = 0;

    void pack(Writer& w) const;
    static std::optional<PositionPack> unpack(Reader& r);
    // The same into `out`; on failure `out` is valid but unspecified.
    static bool unpack_into(Reader& r, PositionPack& out);
    friend bool operator==(const PositionPack&, const PositionPack&) = default;
};
VORNACLE_DESCRIBE(PositionPack, flags, pos, velocity, placement_id, instance_sequence, position_sequence,
                  teleport_sequence, force_position_sequence)

// The payload of UpdatePosition (0xF748).
struct UpdatePositionData {
    Guid guid;
    PositionPack pos;

    void pack(Writer& w) const;
    static std::optional<UpdatePositionData> unpack(Reader& r);
    // The same into `out`; on failure `out` is valid but unspecified.
    static bool unpack_into(Reader& r, UpdatePositionData& out);
    friend bool operator==(const UpdatePositionData&, const UpdatePositionData&) = default;
};
VORNACLE_DESCRIBE(UpdatePositionData, guid, pos)

// The payload of PrivateUpdatePosition (0x2DB), 37 bytes: u8 sequence, u32 position
// type, the 32-byte position. A position type of 28 or more is rejected.
struct PrivateUpdatePositionData {
    std::uint8_t sequence = 0;
    PositionType position_type = PositionType::Undef;
    vornacle_common::WorldPosition pos;

    void pack(Writer& w) const;
    static std::optional<PrivateUpdatePositionData> unpack(Reader& r);
    friend bool operator==(const PrivateUpdatePositionData&, const PrivateUpdatePositionData&) = default;
};
VORNACLE_DESCRIBE(PrivateUpdatePositionData, sequence, position_type, pos)

// The payload of PublicUpdatePosition (0x2DC), 41 bytes: u8 sequence, u32 guid, u32
// position type, the 32-byte position. A position type of 28 or more is rejected.
struct PublicUpdatePositionData {
    std::uint8_t sequence = 0;
    Guid guid;
    PositionType position_type = PositionType::Undef;
    vornacle_common::WorldPosition pos;

    void pack(Writer& w) const;
    static std::optional<PublicUpdatePositionData> unpack(Reader& r);
    friend bool operator==(const PublicUpdatePositionData&, const PublicUpdatePositionData&) = default;
};
VORNACLE_DESCRIBE(PublicUpdatePositionData, sequence, guid, position_type, pos)

// The payload of VectorUpdate (0xF74E), 32 bytes.
struct VectorUpdateData {
    Guid guid;
    vornacle_common::Vector3 velocity;
    vornacle_common::Vector3 omega;
    std::uint16_t instance_sequence = 0;
    std::uint16_t vector_sequence = 0;

    void pack(Writer& w) const;
    static std::optional<VectorUpdateData> unpack(Reader& r);
    friend bool operator==(const VectorUpdateData&, const VectorUpdateData&) = default;
};
VORNACLE_DESCRIBE(VectorUpdateData, guid, velocity, omega, instance_sequence, vector_sequence)

// The payload of PlayerTeleport (0xF751): u16 sequence, then alignment to 4.
struct PlayerTeleportData {
    std::uint16_t teleport_sequence = 0;

    void pack(Writer& w) const;
    static std::optional<PlayerTeleportData> unpack(Reader& r);
    friend bool operator==(const PlayerTeleportData&, const PlayerTeleportData&) = default;
};
VORNACLE_DESCRIBE(PlayerTeleportData, teleport_sequence)

// The payload of the server's AutonomousPosition (0xF753): guid, position, four u16
// sequences, u32 contact flags, then alignment to 4.
struct ServerAutonomousPositionData {
    Guid guid;
    vornacle_common::WorldPosition position;
    std::uint16_t instance_sequence = 0;
    std::uint16_t server_control_sequence = 0;
    std::uint16_t teleport_sequence = 0;
    std::uint16_t force_position_sequence = 0;
    std::uint32_t contact_flags = 0;

    void pack(Writer& w) const;
    static std::optional<ServerAutonomousPositionData> unpack(Reader& r);
    friend bool operator==(const ServerAutonomousPositionData&, const ServerAutonomousPositionData&) = default;
};
VORNACLE_DESCRIBE(ServerAutonomousPositionData, guid, position, instance_sequence, server_control_sequence,
                  teleport_sequence, force_position_sequence, contact_flags)

}  // namespace vornacle_protocol
