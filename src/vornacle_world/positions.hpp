// Positions and runtime bodies: how a new authoritative position of an object is passed
// on to the spatial scene.
#pragma once

#include <cstdint>
#include <string>

#include "vornacle_common/numbered_enum.hpp"

namespace vornacle_world {

// Skip: change nothing. Normal: an ordinary position update. Forced: the server moved the
// object against its own motion (a rubber band).
#define VORNACLE_POSITION_SYNC_MODES(X) X(Skip, 0) X(Normal, 1) X(Forced, 2)
VORNACLE_NUMBERED_ENUM(PositionSyncMode, VORNACLE_POSITION_SYNC_MODES)

}  // namespace vornacle_world
