// The answer to the confirmation the server is waiting for.
#include "vornacle_core/client/runtime.hpp"

namespace vornacle_core::client {

asio::awaitable<Result<void>> ClientRuntime::confirmation_command(ClientCommand command) {
    co_return co_await respond_to_confirmation(std::get<ClientCommand::RespondToConfirmation>(command.value).accept);
}

}  // namespace vornacle_core::client
