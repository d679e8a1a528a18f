// Test fixture: a runtime whose sent datagrams are recorded and read back as the game
// messages and actions they carry, with one view-event subscriber attached.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "vornacle_core/client/builder.hpp"
#include "vornacle_protocol/messages/transport/packet.hpp"
#include "vornacle_session/testing/recording_transport.hpp"
#include "vornacle_session/testing/run.hpp"

namespace vornacle_core::client::testing {

struct RecordingClient {
    explicit RecordingClient(ClientState state = ClientState{ClientState::InWorld{}})
        : runtime(build_test_client(std::move(state))) {
        auto t = std::make_unique<vornacle_session::testing::RecordingTransport>(sent);
        transport = t.get();
        runtime.session.transport = std::move(t);
    }

    // Runs one command through the runtime to its end.
    Result<void> command(ClientCommand command) {
        return vornacle_session::testing::run(runtime.handle_command(std::move(command)));
    }

    // Runs any awaitable to its end.
    template <class Awaitable>
    auto run(Awaitable awaitable) {
        return vornacle_session::testing::run(std::move(awaitable));
    }

    // Delivers one server message as its encoded payload.
    Result<WorldEvents> receive(const vornacle_protocol::GameMessage& message) {
        vornacle_protocol::Bytes payload;
        vornacle_protocol::Writer w(payload);
        message.pack(w);
        auto events = vornacle_session::testing::run(runtime.handle_message(payload));
        if (!events) return std::unexpected(std::move(events.error()));
        return WorldEvents(events->begin(), events->end());
    }

    // The game messages sent since the last call, decoded from the datagrams that carry a
    // fragment, in order (a login request or a disconnect packet carries none).
    std::vector<vornacle_protocol::GameMessage> take_messages() {
        std::vector<vornacle_protocol::GameMessage> out;
        for (; read < sent->size(); ++read) {
            const std::span<const std::uint8_t> bytes((*sent)[read].bytes);
            vornacle_protocol::Reader header_reader(bytes);
            const auto header = vornacle_protocol::PacketHeader::unpack(header_reader);
            if (!header) {
                ADD_FAILURE() << "a datagram without a packet header";
                continue;
            }
            if ((header->flags & vornacle_protocol::kPacketFragments) == 0) continue;
            // Header, an acknowledgement when flagged, then the fragment header.
            const std::size_t ack = (header->flags & vornacle_protocol::kPacketAcknowledgement) ? 4 : 0;
            const std::size_t headers =
                vornacle_protocol::PacketHeader::kSize + ack + vornacle_protocol::FragmentHeader::kSize;
            if (bytes.size() < headers) {
                ADD_FAILURE() << "a datagram cut short inside its headers";
                continue;
            }
            vornacle_protocol::Reader r(bytes.subspan(headers));
            auto message = vornacle_protocol::GameMessage::unpack(r);
            if (!message) {
                ADD_FAILURE() << "a datagram that does not decode";
                continue;
            }
            out.push_back(std::move(*message));
        }
        return out;
    }

    // The game actions sent since the last call; any other message is a failure.
    std::vector<vornacle_protocol::GameAction> take_actions() {
        std::vector<vornacle_protocol::GameAction> out;
        for (auto& message : take_messages()) {
            auto* action = std::get_if<vornacle_protocol::GameMessage::GameAction>(&message.value);
            if (!action) {
                ADD_FAILURE() << "not a game action: " << vornacle_common::debug_string(message);
                continue;
            }
            out.push_back(std::move(action->data.action));
        }
        return out;
    }

    // The view events received since the last call.
    std::vector<ClientViewEvent> events() {
        std::vector<ClientViewEvent> out;
        for (;;) {
            auto got = view.try_recv();
            auto* event = std::get_if<ClientViewEvent>(&got);
            if (!event) return out;
            out.push_back(std::move(*event));
        }
    }

    void fail_sends(bool fail = true) { transport->fail_sends = fail; }

    std::shared_ptr<std::vector<vornacle_session::testing::SentDatagram>> sent =
        std::make_shared<std::vector<vornacle_session::testing::SentDatagram>>();
    vornacle_session::testing::RecordingTransport* transport = nullptr;
    ClientRuntime runtime;
    ViewEventReceiver view = runtime.subscribe_client_view_events();
    std::size_t read = 0;
};

}  // namespace vornacle_core::client::testing
