// Test fixture: a runtime whose sent datagrams are recorded and read back as the game
// messages and actions they carry, with one view-event subscriber attached.
//
// Its members are compiled once, in recording_client.cpp; a test that uses it compiles
// the runtime's declarations, not the decoding and executor code behind them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vornacle_core/client/builder.hpp"
#include "vornacle_session/testing/recording_transport.hpp"
#include "vornacle_session/testing/run.hpp"

namespace vornacle_core::client::testing {

// A command, the action it sends and the line it logs.
struct Sends {
    const char* name;
    ClientCommand command;
    vornacle_protocol::GameAction action;
    std::string line;
};

struct RecordingClient {
    explicit RecordingClient(ClientState state = ClientState{ClientState::InWorld{}});

    // Runs one command through the runtime to its end.
    Result<void> command(ClientCommand command);

    // Runs any awaitable to its end.
    template <class Awaitable>
    auto run(Awaitable awaitable) {
        return vornacle_session::testing::run(std::move(awaitable));
    }

    // Delivers one server message as its encoded payload.
    Result<WorldEvents> receive(const vornacle_protocol::GameMessage& message);

    // The game messages sent since the last call, decoded from the datagrams that carry a
    // fragment, in order (a login request or a disconnect packet carries none).
    std::vector<vornacle_protocol::GameMessage> take_messages();

    // The game actions sent since the last call; any other message is a failure.
    std::vector<vornacle_protocol::GameAction> take_actions();

    // The view events received since the last call.
    std::vector<ClientViewEvent> events();

    void fail_sends(bool fail = true) { transport->fail_sends = fail; }

    std::shared_ptr<std::vector<vornacle_session::testing::SentDatagram>> sent =
        std::make_shared<std::vector<vornacle_session::testing::SentDatagram>>();
    vornacle_session::testing::RecordingTransport* transport = nullptr;
    ClientRuntime runtime;
    ViewEventReceiver view = runtime.subscribe_client_view_events();
    std::size_t read = 0;
};

}  // namespace vornacle_core::client::testing
