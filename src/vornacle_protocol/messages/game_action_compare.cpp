// GameAction's equality and debug form, instantiated over all its alternatives here once
// rather than in every file that compares or prints one.
#include "vornacle_protocol/messages/game_action.hpp"

#include "vornacle_common/describe.hpp"

namespace vornacle_protocol {

VORNACLE_VARIANT_RECORD_DEFINE_EQUAL(GameAction)
VORNACLE_VARIANT_RECORD_DEFINE_DESCRIBE(GameAction)

}  // namespace vornacle_protocol
