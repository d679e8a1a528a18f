// WorldEvent's copies, moves and destruction, instantiated over all its alternatives here
// once rather than in every file that handles one.
#include "vornacle_world/events.hpp"

namespace vornacle_world {

VORNACLE_VARIANT_RECORD_DEFINE(WorldEvent)

// Events are built and kept in lists by the hundred per frame, and each is passed on to
// the view and the movement system: a large payload belongs behind a Shared value.
static_assert(sizeof(WorldEvent) <= 128);

}  // namespace vornacle_world
