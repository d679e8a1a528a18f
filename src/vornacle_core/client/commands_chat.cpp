// Chat and social commands: speech, channels, allegiance, the party, recalls, corpse permissions, ping.
#include "vornacle_core/client/runtime.hpp"

namespace vornacle_core::client {

asio::awaitable<Result<void>> ClientRuntime::chat_and_social_command(ClientCommand /*command*/) { co_return Result<void>{}; }

}  // namespace vornacle_core::client
