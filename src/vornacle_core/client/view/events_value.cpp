// ClientViewEvent's copies, moves and destruction, instantiated over all its alternatives here
// once rather than in every file that handles one.
#include "vornacle_core/client/view/events.hpp"

namespace vornacle_core::client {

VORNACLE_VARIANT_RECORD_DEFINE(ClientViewEvent)

}  // namespace vornacle_core::client
