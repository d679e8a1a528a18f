// Inventory, interaction and trade commands.
#include "vornacle_core/client/runtime.hpp"

namespace vornacle_core::client {

asio::awaitable<Result<void>> ClientRuntime::inventory_command(ClientCommand /*command*/) { co_return Result<void>{}; }

}  // namespace vornacle_core::client
