// Arbitrary bytes as a received game-message payload, handed to a client runtime that a
// short prelude has put in the world with a known player: no crash, no leak, and the
// runtime keeps working (a second, well-formed message is still handled).
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "vornacle_common/log.hpp"
#include "vornacle_core/client/builder.hpp"
#include "vornacle_session/testing/run.hpp"

using vornacle_core::client::ClientRuntime;
using vornacle_core::client::ClientState;
using vornacle_session::testing::run;

namespace {

std::vector<std::uint8_t> pack(const vornacle_protocol::GameMessage& message) {
    return vornacle_protocol::to_bytes(message);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (vornacle_common::set_log_level(spdlog::level::off), true);
    (void)quiet;
    using vornacle_protocol::GameMessage;

    ClientRuntime runtime = vornacle_core::client::build_test_client(ClientState{ClientState::EnteringWorld{}});
    auto receiver = runtime.subscribe_client_view_events();
    // Prelude: the server names the player and the world entry completes.
    const vornacle_common::Guid player{0x50000001};
    if (!run(runtime.handle_message(pack(GameMessage{GameMessage::PlayerCreate{{player}}})))) std::abort();

    (void)run(runtime.handle_message(std::vector<std::uint8_t>(data, data + size)));

    const auto ready = run(runtime.handle_message(pack(GameMessage{GameMessage::CharacterEnterWorldServerReady{}})));
    if (!ready || !ready->empty()) std::abort();
    return 0;
}
