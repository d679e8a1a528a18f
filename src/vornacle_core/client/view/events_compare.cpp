// ClientViewEvent's equality and debug form, instantiated over all its alternatives here once
// rather than in every file that compares or prints one.
#include "vornacle_core/client/view/events.hpp"

#include "vornacle_common/describe.hpp"

namespace vornacle_core::client {

VORNACLE_VARIANT_RECORD_DEFINE_EQUAL(ClientViewEvent)
VORNACLE_VARIANT_RECORD_DEFINE_DESCRIBE(ClientViewEvent)

}  // namespace vornacle_core::client
