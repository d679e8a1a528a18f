// WorldEvent's copies, moves and destruction, instantiated over all its alternatives here
// once rather than in every file that handles one.
#include "vornacle_world/events.hpp"

namespace vornacle_world {

VORNACLE_VARIANT_RECORD_DEFINE(WorldEvent)

}  // namespace vornacle_world
