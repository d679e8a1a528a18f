// Test fixture: a runtime built by `build_test_client` whose session records every
// datagram, with a view-event subscriber attached. The game messages it sent read back
// through our own decoder, so a test states what went out as values.
#pragma once

#include <memory>
#include <span>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "vornacle_core/client/builder.hpp"
#include "vornacle_protocol/messages/transport/packet.hpp"
#include "vornacle_session/testing/recording_transport.hpp"
#include "vornacle_session/testing/run.hpp"

namespace vornacle_core::testing {

class RecordingClient {
public:
    explicit RecordingClient(client::ClientState state = {client::ClientState::Connected{}})
        : runtime(client::build_test_client(std::move(state))) {
        auto transport = std::make_unique<vornacle_session::testing::RecordingTransport>(sent);
        this->transport = transport.get();
        runtime.session.transport = std::move(transport);
    }

    vornacle_common::Result<void> command(client::ClientCommand command) {
        return vornacle_session::testing::run(runtime.handle_command(std::move(command)));
    }

    // The view events sent since the last call, in order.
    std::vector<client::ClientViewEvent> events() {
        std::vector<client::ClientViewEvent> out;
        for (;;) {
            auto got = view.try_recv();
            auto* event = std::get_if<client::ClientViewEvent>(&got);
            if (!event) return out;
            out.push_back(std::move(*event));
        }
    }

    // The game messages of every datagram sent so far that carries one fragment.
    std::vector<vornacle_protocol::GameMessage> messages() const {
        std::vector<vornacle_protocol::GameMessage> out;
        for (const auto& datagram : *sent) {
            const std::span<const std::uint8_t> bytes(datagram.bytes);
            vornacle_protocol::Reader header_reader(bytes);
            const auto header = vornacle_protocol::PacketHeader::unpack(header_reader);
            if (!header || (header->flags & vornacle_protocol::kPacketFragments) == 0) continue;
            // Header, an acknowledgement when flagged, then the fragment header.
            const std::size_t ack = (header->flags & vornacle_protocol::kPacketAcknowledgement) ? 4 : 0;
            vornacle_protocol::Reader r(bytes.subspan(vornacle_protocol::PacketHeader::kSize + ack + vornacle_protocol::FragmentHeader::kSize));
            auto message = vornacle_protocol::GameMessage::unpack(r);
            EXPECT_TRUE(message) << "an undecodable message was sent";
            if (message) out.push_back(std::move(*message));
        }
        return out;
    }

    // The game actions among the messages sent so far.
    std::vector<vornacle_protocol::GameAction> actions() const {
        std::vector<vornacle_protocol::GameAction> out;
        for (auto& message : messages()) {
            if (auto* a = std::get_if<vornacle_protocol::GameMessage::GameAction>(&message.value)) {
                out.push_back(std::move(a->data.action));
            }
        }
        return out;
    }

    std::shared_ptr<std::vector<vornacle_session::testing::SentDatagram>> sent =
        std::make_shared<std::vector<vornacle_session::testing::SentDatagram>>();
    vornacle_session::testing::RecordingTransport* transport = nullptr;  // owned by the session
    client::ClientRuntime runtime;
    client::ViewEventReceiver view = runtime.subscribe_client_view_events();
};

}  // namespace vornacle_core::testing
