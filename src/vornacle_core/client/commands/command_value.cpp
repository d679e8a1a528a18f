// ClientCommand's copies, moves and destruction, instantiated over all its alternatives here
// once rather than in every file that handles one.
#include "vornacle_core/client/commands/command.hpp"

namespace vornacle_core::client {

VORNACLE_VARIANT_RECORD_DEFINE(ClientCommand)

}  // namespace vornacle_core::client
