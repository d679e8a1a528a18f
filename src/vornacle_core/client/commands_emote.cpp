// Soul emotes: a named pose sent to the server.
#include "vornacle_core/client/runtime.hpp"

namespace vornacle_core::client {

asio::awaitable<Result<void>> ClientRuntime::soul_emote_command(ClientCommand /*command*/) { co_return Result<void>{}; }

}  // namespace vornacle_core::client
