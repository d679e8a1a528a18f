// WorldEvent's equality and debug form, instantiated over all its alternatives here once
// rather than in every file that compares or prints one.
#include "vornacle_world/events.hpp"

#include "vornacle_common/describe.hpp"

namespace vornacle_world {

VORNACLE_VARIANT_RECORD_DEFINE_EQUAL(WorldEvent)
VORNACLE_VARIANT_RECORD_DEFINE_DESCRIBE(WorldEvent)

}  // namespace vornacle_world
