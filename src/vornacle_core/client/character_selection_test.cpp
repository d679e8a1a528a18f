/*
 * Drives the character-screen commands through a recording client and checks the messages sent,
 * the resulting state and view events, the pending operation and the log lines. The selection
 * tests run on a real io_context beside a second coroutine that advances the acknowledged
 * sequence, so the one-second wait in select_character can end early; one test lets the full wait
 * run instead. The disconnect tests also read the raw packet header back, and one of them swaps in
 * a transport that fails only its first send.
 */
#include "vornacle_core/client/character_selection.hpp"

#include <chrono>
#include <cstring>
#include <vector>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <asio/steady_timer.hpp>
#include <asio/use_awaitable.hpp>
#include <gtest/gtest.h>

#include "vornacle_common/testing/log_capture.hpp"
#include "vornacle_core/client/testing/recording_client.hpp"

namespace vornacle_core::client {
namespace {

using namespace std::chrono_literals;
using vornacle_common::Guid;
using vornacle_common::testing::LogCapture;
using testing::RecordingClient;
using vornacle_protocol::GameMessage;
using C = ClientCommand;
using V = ClientViewEvent;

const ClientState kConnected{ClientState::Connected{}};
const ClientState kStateEntering{ClientState::EnteringWorld{}};
const ClientState kStateInWorld{ClientState::InWorld{}};

GameMessage enter_world_request(std::uint32_t guid) {
    return GameMessage{GameMessage::CharacterEnterWorldRequest{{Guid{guid}}}};
}

// sent_when_server_answered records how many datagrams had gone out when the 60 ms timer fired,
// showing whether the command had suspended or already sent.
struct Selection {
    vornacle_common::Result<void> result;
    std::chrono::steady_clock::duration took{};
    std::size_t sent_when_server_answered = 0;
};

// Runs the command on one executor beside a second task that, 60 ms in, plays the
// server: it finds what was sent by then and advances the acknowledged sequence.
Selection select_while_server_answers(RecordingClient& client, ClientCommand command) {
    // Both coroutines share one io_context run on this thread, so the second can only run while
    // the command's coroutine is suspended; io.run returns once both have finished.
    asio::io_context io;
    Selection out;
    const auto start = std::chrono::steady_clock::now();
    asio::co_spawn(
        io, [&]() -> asio::awaitable<void> { out.result = co_await client.runtime.handle_command(std::move(command)); },
        asio::detached);
    asio::co_spawn(
        io,
        [&]() -> asio::awaitable<void> {
            // 60 ms falls inside the second 50 ms step: the check after the first step at 50 ms
            // still sees no change, the check at 100 ms sees it and the request goes out then.
            asio::steady_timer timer(io, 60ms);
            co_await timer.async_wait(asio::use_awaitable);
            out.sent_when_server_answered = client.sent->size();
            // The count is read before the sequence moves, so the enter-world request cannot
            // already be in it.
            client.runtime.session.ack_sequence += 1;
        },
        asio::detached);
    io.run();
    out.took = std::chrono::steady_clock::now() - start;
    return out;
}

TEST(CoreCharacterScreen, RequestsAwaitingAnAnswerAreSentAndMarkedPending) {
    vornacle_protocol::CharacterCreateRequestData request;
    request.account_name = "someone else";
    request.name = "Ayla";
    request.heritage = 2;
    vornacle_protocol::CharacterCreateRequestData as_sent = request;
    // The expected create request carries the test client's account, not the one in the command,
    // because create_character overwrites account_name.
    as_sent.account_name = "test";
    struct Case {
        ClientCommand command;
        GameMessage sent;
        CharacterOperation pending;
        const char* line;
    };
    const std::vector<Case> cases{
        {{C::CreateCharacter{request}}, GameMessage{GameMessage::CharacterCreate{as_sent}}, CharacterOperation::Create,
         "Creating character: Ayla"},
        {{C::DeleteCharacter{3}}, GameMessage{GameMessage::CharacterDeleteRequest{{"test", 3}}},
         CharacterOperation::Delete, "Deleting character in slot 3"},
        {{C::RestoreCharacter{Guid{0x5000000A}}}, GameMessage{GameMessage::CharacterRestoreRequest{{Guid{0x5000000A}}}},
         CharacterOperation::Restore, "Restoring character: 0x5000000A"},
    };
    for (const Case& c : cases) {
        // Each case runs with working and with failing sends; pending_operation is set before the
        // send, so it is set in both runs.
        for (bool fails : {false, true}) {
            RecordingClient client{ClientState{ClientState::Connected{}}};
            client.transport->fail_sends = fails;
            LogCapture log{"vornacle_core::client::commands"};
            EXPECT_EQ(client.command(c.command).has_value(), !fails) << c.line;
            EXPECT_EQ(client.take_messages(), fails ? std::vector<GameMessage>{} : std::vector<GameMessage>{c.sent});
            EXPECT_EQ(client.runtime.character_selection.pending_operation, c.pending);  // kept when the send fails
            EXPECT_TRUE(log.contains(spdlog::level::info, c.line)) << c.line;
            EXPECT_EQ(client.runtime.state, kConnected);
            EXPECT_TRUE(client.events().empty());
        }
    }
}

TEST(CoreCharacterScreen, SelectionSuspendsBodiesAndAsksOnceTheServerMovedOn) {
    RecordingClient client({ClientState::CharacterSelection{{{Guid{0x50000002}, "Bren", 0}}}});
    // 0xFFFFFFFF + 1 wraps to 0, and 0 - 0xFFFFFFFF is 1 as a 32-bit unsigned value, positive when
    // read as signed, so the wait sees the server as moved on.
    client.runtime.session.ack_sequence = 0xFFFFFFFF;  // the answer wraps to 0: still newer
    LogCapture log{"vornacle_core::client::commands"};

    const Selection selection = select_while_server_answers(client, {C::SelectCharacter{Guid{0x50000002}}});
    ASSERT_TRUE(selection.result);
    EXPECT_EQ(selection.sent_when_server_answered, 0u);  // the wait left the executor to the other task
    EXPECT_LT(selection.took, 900ms);                     // and ended once the server moved on
    EXPECT_EQ(client.take_messages(), std::vector<GameMessage>{enter_world_request(0x50000002)});
    EXPECT_EQ(client.events(), (std::vector<V>{V{V::RuntimeBodiesReset{1}}, V{V::StatusChanged{kStateEntering}}}));
    EXPECT_EQ(client.runtime.state, kStateEntering);
    EXPECT_EQ(client.runtime.character_selection.selected_guid, 0x50000002u);
    EXPECT_TRUE(log.contains(spdlog::level::info, "Selecting character: 0x50000002"));
}

// Nothing advances the acknowledged sequence here, so the loop runs all 20 steps of 50 ms and the
// command takes at least a second.
TEST(CoreCharacterScreen, SelectionAsksAfterASecondWhenTheServerNeverAnswers) {
    RecordingClient client{ClientState{ClientState::Connected{}}};
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(client.command({C::SelectCharacter{Guid{0x50000003}}}));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_EQ(client.take_messages(), std::vector<GameMessage>{enter_world_request(0x50000003)});
    EXPECT_EQ(client.runtime.state, kStateEntering);
}

// select_character records the guid before waiting or sending, so a failed send still leaves it
// recorded, and the state has already moved to entering the world.
TEST(CoreCharacterScreen, FailedEnterWorldRequestLeavesTheClientEnteringTheWorld) {
    RecordingClient client{ClientState{ClientState::Connected{}}};
    client.transport->fail_sends = true;
    const Selection selection = select_while_server_answers(client, {C::SelectCharacter{Guid{0x50000003}}});
    EXPECT_FALSE(selection.result);
    EXPECT_EQ(client.runtime.state, kStateEntering);
    EXPECT_EQ(client.runtime.character_selection.selected_guid, 0x50000003u);
}

// Without a selected guid the command succeeds yet sends nothing, raises no event, logs nothing
// and leaves the state alone.
TEST(CoreCharacterScreen, EnteringWithTheSelectedCharacterNeedsASelection) {
    {
        RecordingClient client{ClientState{ClientState::Connected{}}};
        LogCapture log{"vornacle_core::client::commands"};
        ASSERT_TRUE(client.command({C::EnterWorldWithSelectedCharacter{}}));
        EXPECT_TRUE(client.sent->empty());
        EXPECT_TRUE(client.events().empty());
        EXPECT_TRUE(log.records().empty());
        EXPECT_EQ(client.runtime.state, kConnected);
    }
    RecordingClient client{ClientState{ClientState::Connected{}}};
    client.runtime.character_selection.selected_guid = 0x50000004;
    LogCapture log{"vornacle_core::client::commands"};
    // With a guid already recorded, the command takes the same waiting path as a selection, so it
    // runs beside the sequence-advancing coroutine.
    const Selection selection = select_while_server_answers(client, {C::EnterWorldWithSelectedCharacter{}});
    ASSERT_TRUE(selection.result);
    EXPECT_EQ(client.take_messages(), std::vector<GameMessage>{enter_world_request(0x50000004)});
    EXPECT_EQ(client.runtime.state, kStateEntering);
    EXPECT_TRUE(log.contains(spdlog::level::info, "Attempting to enter world with character: 0x50000004"));
}

// The command's own account and guid go out as given; the recorded selection and the state are
// untouched.
TEST(CoreCharacterScreen, EnterWorldSendsTheGivenAccountAndChangesNothing) {
    RecordingClient client{ClientState{ClientState::Connected{}}};
    client.runtime.character_selection.selected_guid = 0x50000001;
    ASSERT_TRUE(client.command({C::EnterWorld{"other", Guid{0x50000002}}}));
    const GameMessage expected{GameMessage::CharacterEnterWorld{{Guid{0x50000002}, "other"}}};
    EXPECT_EQ(client.take_messages(), std::vector<GameMessage>{expected});
    EXPECT_EQ(client.runtime.state, kConnected);
    EXPECT_EQ(client.runtime.character_selection.selected_guid, 0x50000001u);
    EXPECT_TRUE(client.events().empty());
}

TEST(CoreCharacterScreen, LoginSendsTheAccountAndPasswordOnlyInTheLoginPacket) {
    RecordingClient client{ClientState{ClientState::Connected{}}};
    LogCapture commands{"vornacle_core::client::commands"};
    ASSERT_TRUE(client.command({C::Login{"hunter2-secret"}}));
    ASSERT_EQ(client.sent->size(), 1u);
    const auto& bytes = client.sent->front().bytes;
    vornacle_protocol::Reader r(bytes);
    EXPECT_EQ(vornacle_protocol::PacketHeader::unpack(r)->flags, 0x10000u);
    // The whole datagram is searched as raw bytes for the account and the password, and exactly
    // one log record is allowed, so the password appears in no log line.
    const std::string datagram(bytes.begin(), bytes.end());
    EXPECT_NE(datagram.find("test"), std::string::npos);
    EXPECT_NE(datagram.find("hunter2-secret"), std::string::npos);
    ASSERT_EQ(commands.records().size(), 1u);
    EXPECT_EQ(commands.records()[0].text, "Attempting login...");
    EXPECT_EQ(client.runtime.state, kConnected);
}

TEST(CoreCharacterScreen, DisconnectLogsOffOnlyInTheWorldThenSendsTheDisconnectPacket) {
    for (const ClientState& state : {kStateInWorld, kConnected, kStateEntering}) {
        RecordingClient client(state);
        client.runtime.session.client_id = 0x1234;
        // Only in the world does a log-off message go out first and use one sequence number, so
        // the disconnect packet is expected one number later there.
        const std::uint32_t sequence = client.runtime.session.packet_sequence + (state == kStateInWorld ? 1 : 0);
        LogCapture log{"vornacle_core::client::commands"};

        ASSERT_TRUE(client.command({C::Disconnect{}}));
        const std::vector<GameMessage> log_off{GameMessage{GameMessage::CharacterLogOff{}}};
        EXPECT_EQ(client.take_messages(), state == kStateInWorld ? log_off : std::vector<GameMessage>{});
        ASSERT_EQ(client.sent->size(), state == kStateInWorld ? 2u : 1u);
        const auto& bytes = client.sent->back().bytes;
        vornacle_protocol::Reader r(bytes);
        const auto header = vornacle_protocol::PacketHeader::unpack(r);
        ASSERT_TRUE(header);
        // The acknowledgement flag is masked off so that only the remaining flags are compared.
        EXPECT_EQ(header->flags & ~vornacle_protocol::kPacketAcknowledgement, 0x8000u);
        EXPECT_EQ(header->sequence, sequence);
        EXPECT_EQ(header->id, 0x1234);
        // Sending the disconnect packet moves the session's sequence one past the number it used.
        EXPECT_EQ(client.runtime.session.packet_sequence, sequence + 1);
        EXPECT_EQ(client.runtime.state, ClientState{ClientState::Disconnected{}});
        EXPECT_EQ(client.events(), std::vector<V>{V{V::StatusChanged{{ClientState::Disconnected{}}}}});
        EXPECT_TRUE(log.contains(spdlog::level::info, "Disconnecting..."));
    }
}

// Fails its first send only, keeping the others.
class FailingFirstSend final : public vornacle_session::Transport {
public:
    explicit FailingFirstSend(std::shared_ptr<std::vector<vornacle_session::testing::SentDatagram>> sent)
        : kept_(std::move(sent)) {}
    // Only the first call fails; every later one is forwarded to the wrapped recording transport,
    // so only datagrams after the first are recorded.
    asio::awaitable<vornacle_common::Result<std::size_t>> send_to(std::span<const std::uint8_t> datagram,
                                                                  vornacle_session::SocketAddress address) override {
        if (!failed_) {
            failed_ = true;
            co_return vornacle_common::fail("first send lost");
        }
        co_return co_await kept_.send_to(datagram, address);
    }
    asio::awaitable<vornacle_common::Result<std::pair<std::size_t, vornacle_session::SocketAddress>>> recv_from(
        std::span<std::uint8_t> buffer) override {
        return kept_.recv_from(buffer);
    }

private:
    vornacle_session::testing::RecordingTransport kept_;
    bool failed_ = false;
};

// In the world the log-off is the first send and fails here, yet the disconnect packet still goes
// out and the state becomes Disconnected.
TEST(CoreCharacterScreen, FailedLogOffDoesNotStopTheDisconnect) {
    RecordingClient client(kStateInWorld);
    client.runtime.session.transport = std::make_unique<FailingFirstSend>(client.sent);
    ASSERT_TRUE(client.command({C::Disconnect{}}));
    ASSERT_EQ(client.sent->size(), 1u);  // the disconnect packet alone
    EXPECT_TRUE(client.take_messages().empty());
    EXPECT_EQ(client.runtime.state, ClientState{ClientState::Disconnected{}});
}

TEST(CoreCharacterScreen, UnsentDisconnectPacketKeepsTheConnectionPhase) {
    RecordingClient client(kStateInWorld);
    client.transport->fail_sends = true;  // the log-off fails too, silently
    // Both the log-off and the disconnect packet fail; the error returned comes from the
    // disconnect packet's send.
    const auto result = client.command({C::Disconnect{}});
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().to_string(), "transport down");
    // Because the disconnect packet was not sent, the state stays in the world and no status event
    // is raised.
    EXPECT_EQ(client.runtime.state, kStateInWorld);
    EXPECT_TRUE(client.events().empty());
}

}  // namespace
}  // namespace vornacle_core::client
