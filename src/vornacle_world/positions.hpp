// Positions and runtime bodies: how a new authoritative position of an object is passed
// on to the spatial scene.
#pragma once

#include <cstdint>
#include <string>

#include "vornacle_common/describe.hpp"
#include "vornacle_common/numbered_enum.hpp"
#include "vornacle_world/spatial/body.hpp"

namespace vornacle_world {

// Skip: change nothing. Normal: an ordinary position update. Forced: the server moved the
// object against its own motion (a rubber band).
#define VORNACLE_POSITION_SYNC_MODES(X) X(Skip, 0) X(Normal, 1) X(Forced, 2)
VORNACLE_NUMBERED_ENUM(PositionSyncMode, VORNACLE_POSITION_SYNC_MODES)

// A placement the server sent before its latest one: the stored teleport sequence is newer,
// or the two are equal and the stored force-position sequence is newer. Sequences wrap.
bool position_is_stale(std::uint16_t stored_teleport, std::uint16_t stored_force, std::uint16_t teleport,
                       std::uint16_t force);

// Where a body, or failing that its object, is and how it moves.
struct RuntimeKinematics {
    spatial::SpatialBodyId body_id;
    vornacle_common::WorldPosition pose;
    vornacle_common::Vector3 velocity;
    vornacle_common::Vector3 omega;
    friend bool operator==(const RuntimeKinematics&, const RuntimeKinematics&) = default;
};
VORNACLE_DESCRIBE(RuntimeKinematics, body_id, pose, velocity, omega)

// The local player's runtime kinematics, its body implied.
struct LocalPlayerKinematics {
    vornacle_common::WorldPosition pose;
    vornacle_common::Vector3 velocity;
    vornacle_common::Vector3 omega;
    friend bool operator==(const LocalPlayerKinematics&, const LocalPlayerKinematics&) = default;
};
VORNACLE_DESCRIBE(LocalPlayerKinematics, pose, velocity, omega)

}  // namespace vornacle_world
