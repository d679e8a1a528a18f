/*
 * Implements the recording test client. The constructor replaces the runtime's session transport
 * with one that appends every sent datagram to the shared sent list, and take_messages walks that
 * list from a persistent cursor, decoding the game message behind each fragment's headers.
 * Commands and incoming messages are driven to completion synchronously through the session test
 * runner. take_actions narrows the decoded messages to game actions, and events drains the view
 * subscriber. A bad datagram is reported as a gtest failure and skipped, so the datagrams after it
 * are still decoded.
 */
#include "vornacle_core/client/testing/recording_client.hpp"

#include <span>
#include <utility>

#include <gtest/gtest.h>

#include "vornacle_protocol/messages/game_message.hpp"
#include "vornacle_protocol/messages/transport/packet.hpp"

namespace vornacle_core::client::testing {

RecordingClient::RecordingClient(ClientState state) : runtime(build_test_client(std::move(state))) {
    // The raw pointer is taken before ownership moves into the session, so fail_sends can still
    // reach the transport the session now owns.
    auto t = std::make_unique<vornacle_session::testing::RecordingTransport>(sent);
    transport = t.get();
    runtime.session.transport = std::move(t);
}

Result<void> RecordingClient::command(ClientCommand command) {
    return vornacle_session::testing::run(runtime.handle_command(std::move(command)));
}

Result<WorldEvents> RecordingClient::receive(const vornacle_protocol::GameMessage& message) {
    vornacle_protocol::Bytes payload;
    vornacle_protocol::Writer w(payload);
    // The message is packed to bytes first so it reaches the runtime along the same decoding path
    // as a payload off the wire.
    message.pack(w);
    auto events = vornacle_session::testing::run(runtime.handle_message(payload));
    if (!events) return std::unexpected(std::move(events.error()));
    return WorldEvents(events->begin(), events->end());
}

std::vector<vornacle_protocol::GameMessage> RecordingClient::take_messages() {
    std::vector<vornacle_protocol::GameMessage> out;
    // read persists across calls, so each datagram is decoded only once; a failing datagram is
    // still consumed, because the loop's continue advances the cursor.
    for (; read < sent->size(); ++read) {
        const std::span<const std::uint8_t> bytes((*sent)[read].bytes);
        vornacle_protocol::Reader header_reader(bytes);
        const auto header = vornacle_protocol::PacketHeader::unpack(header_reader);
        if (!header) {
            ADD_FAILURE() << "a datagram without a packet header";
            continue;
        }
        // A datagram without the fragment flag carries no game message and is skipped without a
        // failure.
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

std::vector<vornacle_protocol::GameAction> RecordingClient::take_actions() {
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

std::vector<ClientViewEvent> RecordingClient::events() {
    std::vector<ClientViewEvent> out;
    for (;;) {
        // The loop ends on the first result of try_recv that is not a view event, so it never
        // waits for more.
        auto got = view.try_recv();
        auto* event = std::get_if<ClientViewEvent>(&got);
        if (!event) return out;
        out.push_back(std::move(*event));
    }
}

}  // namespace vornacle_core::client::testing
