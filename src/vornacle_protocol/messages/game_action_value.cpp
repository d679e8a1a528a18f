// GameAction's copies, moves and destruction, instantiated over all its alternatives here
// once rather than in every file that handles one.
#include "vornacle_protocol/messages/game_action.hpp"

namespace vornacle_protocol {

VORNACLE_VARIANT_RECORD_DEFINE(GameAction)

}  // namespace vornacle_protocol
