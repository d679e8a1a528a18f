// ClientViewEvent's copies, moves and destruction, instantiated over all its alternatives here
// once rather than in every file that handles one.
#include "vornacle_core/client/view/events.hpp"

namespace vornacle_core::client {

VORNACLE_VARIANT_RECORD_DEFINE(ClientViewEvent)

// Every event waits in the broadcast ring and is copied out to each receiver: a large
// payload belongs behind a Shared value, not inline.
static_assert(sizeof(ClientViewEvent) <= 128);

}  // namespace vornacle_core::client
