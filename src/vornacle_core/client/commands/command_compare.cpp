// ClientCommand's equality, instantiated over all its alternatives here once rather than in
// every file that compares one.
#include "vornacle_core/client/commands/command.hpp"

namespace vornacle_core::client {

VORNACLE_VARIANT_RECORD_DEFINE_EQUAL(ClientCommand)

}  // namespace vornacle_core::client
