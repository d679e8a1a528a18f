/*
 * Tests the runtime's view-event stream, keepalive timing, server-time sync and message dumping,
 * each on a client that build_test_client makes in a chosen connection phase. Events are read back
 * through a receiver subscribed before the action under test, since the stream keeps nothing for a
 * later subscriber. The dump fixture gives each test its own temporary directory and removes it
 * afterwards. The last two tests check how ClientViewEvent copies its payloads and how
 * action-result reasons format.
 */
#include "vornacle_core/client/runtime.hpp"

#include <filesystem>
#include <fstream>
#include <cerrno>
#include <cstring>
#include <iterator>

#include <unistd.h>

#include <gtest/gtest.h>

#include "vornacle_common/testing/log_capture.hpp"
#include "vornacle_core/client/builder.hpp"
#include "vornacle_session/testing/run.hpp"

namespace vornacle_core::client {
namespace {

using vornacle_protocol::CharacterEntry;
using vornacle_session::testing::run;

// One non-blocking read: the event when try_recv returned one, and nullopt for an empty channel or
// any other receive outcome, so the caller can compare against an expected optional.
std::optional<ClientViewEvent> next_event(ViewEventReceiver& receiver) {
    auto got = receiver.try_recv();
    if (auto* event = std::get_if<ClientViewEvent>(&got)) return *event;
    return std::nullopt;
}

TEST(CoreRuntime, TestClientStartsInTheGivenState) {
    ClientRuntime runtime = build_test_client(ClientState{ClientState::EnteringWorld{}});
    EXPECT_EQ(runtime.state, ClientState{ClientState::EnteringWorld{}});
    EXPECT_EQ(runtime.character_selection.account, "test");
    EXPECT_EQ(runtime.session.server_addr.address().to_string(), "127.0.0.1");
    EXPECT_EQ(runtime.session.server_addr.port(), 9000);
    EXPECT_EQ(runtime.world.player.guid, vornacle_common::Guid{});
    EXPECT_EQ(runtime.quorin_request_counter, 1u);
    EXPECT_EQ(runtime.view_events.capacity(), kViewEventCapacity);
    EXPECT_EQ(runtime.view_events.receiver_count(), 0u);
}

TEST(CoreRuntime, StatusEventCarriesACopyOfTheCharacterList) {
    ClientRuntime runtime = build_test_client(ClientState{ClientState::Connected{}});
    // With no receiver the event is dropped, so the receiver subscribed next starts empty instead
    // of holding this Connected status.
    runtime.send_status_event();  // before anyone subscribed: lost
    auto receiver = runtime.subscribe_client_view_events();
    EXPECT_EQ(receiver.try_recv(), RecvResult<ClientViewEvent>{RecvEmpty{}});

    std::vector<CharacterEntry> list{{vornacle_common::Guid{0x50000001}, "Ayla", 0}};
    runtime.state = ClientState{ClientState::CharacterSelection{list}};
    runtime.send_status_event();
    // Renaming the character in the runtime's state after the send must not reach the event
    // already queued: the comparison below against the untouched list shows the event carries its
    // own copy.
    std::get<ClientState::CharacterSelection>(runtime.state.value).characters[0].name = "Changed";

    const auto event = next_event(receiver);
    ASSERT_TRUE(event.has_value());
    const auto& status = std::get<ClientViewEvent::StatusChanged>(event->value);
    EXPECT_EQ(status.state, ClientState{ClientState::CharacterSelection{list}});
    // rfind with position 0 is a prefix test: the formatted state must begin with the variant name
    // followed by the listed entries.
    EXPECT_EQ(fmt::format("{}", status.state).rfind("CharacterSelection([CharacterEntry {", 0), 0u);
}

TEST(CoreRuntime, KeepaliveIsDueOnlyInTheWorldAfterMoreThanFiveSeconds) {
    ClientRuntime runtime = build_test_client(ClientState{ClientState::Connected{}});
    // Each case's instant is measured from the session's last send, so `since` is the time since
    // the runtime last sent anything.
    const auto sent = runtime.session.last_send;
    struct Case {
        ClientState state;
        std::chrono::nanoseconds since;
        bool due;
    };
    // Outside InWorld no ping is due even after 6 s; inside it exactly 5 s is not due and 5 s plus
    // 1 ns is, so the bound is strictly greater than kKeepaliveInterval.
    const std::vector<Case> cases{
        {ClientState{ClientState::Connected{}}, std::chrono::seconds(6), false},
        {ClientState{ClientState::EnteringWorld{}}, std::chrono::seconds(6), false},
        {ClientState{ClientState::InWorld{}}, std::chrono::seconds(6), true},
        {ClientState{ClientState::InWorld{}}, std::chrono::seconds(5), false},
        {ClientState{ClientState::InWorld{}}, std::chrono::seconds(5) + std::chrono::nanoseconds(1), true},
    };
    // The same runtime serves every case; only its state is overwritten, and the check is a const
    // call, so cases cannot affect each other.
    for (const Case& c : cases) {
        runtime.state = c.state;
        EXPECT_EQ(runtime.should_send_keepalive_ping(sent + c.since), c.due)
            << fmt::format("{} after {}ns", c.state, c.since.count());
    }
}

TEST(CoreRuntime, ServerTimeSyncReachesTheWorldAndTheFrontEnds) {
    ClientRuntime runtime = build_test_client(ClientState{ClientState::InWorld{}});
    auto receiver = runtime.subscribe_client_view_events();
    const auto now = std::chrono::steady_clock::time_point{} + std::chrono::seconds(42);
    // The sync stores the server's clock together with the local instant it arrived at, and emits
    // exactly one ServerTimeSynced, as the empty read after it proves.
    runtime.sync_server_time(now, 289184283.36566466);

    ASSERT_TRUE(runtime.world.server_time_sync.has_value());
    EXPECT_EQ(runtime.world.server_time_sync->server_time, 289184283.36566466);
    EXPECT_EQ(runtime.world.server_time_sync->received_at, now);
    EXPECT_EQ(next_event(receiver), (ClientViewEvent{ClientViewEvent::ServerTimeSynced{289184283.36566466}}));
    EXPECT_EQ(next_event(receiver), std::nullopt);
}

TEST(CoreRuntime, OptionsAndActionResultsGoOutAsViewEvents) {
    ClientRuntime runtime = build_test_client(ClientState{ClientState::InWorld{}});
    auto receiver = runtime.subscribe_client_view_events();
    // The option words are read from the world at emit time, so the event carries the values set
    // here.
    runtime.world.player.options1 = 0x50C4A54A;
    runtime.world.player.options2 = 0x948700;
    runtime.emit_player_options_updated();
    runtime.emit_action_result(ActionResultSource::Client,
                               {ActionResultReason::General{"No active confirmation request to answer."}});
    EXPECT_EQ(next_event(receiver), (ClientViewEvent{ClientViewEvent::PlayerOptionsUpdated{0x50C4A54A, 0x948700}}));
    const auto result = next_event(receiver);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(fmt::format("{}", *result),
              "ClientViewEvent::ActionResult { source: Client, reason: General(\"No active confirmation request to "
              "answer.\") }");
}

class CoreRuntimeDump : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the run's random seed keep parallel test processes out of each
        // other's dump directories.
        dir_ = std::filesystem::temp_directory_path() /
               fmt::format("vornacle-dump-{}-{}", ::getpid(), ::testing::UnitTest::GetInstance()->random_seed());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // The whole file as raw bytes, for comparing against the payload that was dumped.
    static std::vector<std::uint8_t> read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path dir_;
};

// Payloads are dumped in arrival order as zero-padded numbered files, 00000.bin then 00001.bin,
// and the counter ends at 2; the second payload fails to decode yet is still dumped, and the
// message still succeeds.
TEST_F(CoreRuntimeDump, EachPayloadBecomesTheNextNumberedFile) {
    ClientRuntime runtime = build_test_client(ClientState{ClientState::Connected{}});
    runtime.message_dump_dir = dir_;
    const std::vector<std::uint8_t> first{0xDF, 0xF7, 0x00, 0x00};  // CharacterEnterWorldServerReady
    const std::vector<std::uint8_t> second{0x01, 0x02};             // undecodable, still dumped
    ASSERT_TRUE(run(runtime.handle_message(first)).has_value());
    ASSERT_TRUE(run(runtime.handle_message(second)).has_value());
    EXPECT_EQ(read(dir_ / "00000.bin"), first);
    EXPECT_EQ(read(dir_ / "00001.bin"), second);
    EXPECT_EQ(runtime.message_dump_counter, 2u);
}

TEST_F(CoreRuntimeDump, AFailedWriteFailsTheMessageAndReusesTheName) {
    ClientRuntime runtime = build_test_client(ClientState{ClientState::Connected{}});
    runtime.message_dump_dir = dir_;
    // A directory under the first file name makes the write fail: the message fails with EISDIR as
    // the root error, the counter stays at 0, and the empty log shows the dump happens before any
    // decoding.
    std::filesystem::create_directory(dir_ / "00000.bin");  // a directory where the file should go

    vornacle_common::testing::LogCapture capture{"vornacle_core::client::messages"};
    auto failed = run(runtime.handle_message({0xDF, 0xF7, 0x00, 0x00}));
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().root(), std::strerror(EISDIR));
    EXPECT_EQ(runtime.message_dump_counter, 0u);
    EXPECT_TRUE(capture.records().empty());  // nothing was decoded

    // Once the obstacle is gone, the next payload reuses 00000.bin because the counter only
    // advances after a successful write; its three bytes do not decode, which is logged as a
    // warning listing them in hex.
    std::filesystem::remove(dir_ / "00000.bin");
    ASSERT_TRUE(run(runtime.handle_message({0xAA, 0xBB, 0xCC})).has_value());
    EXPECT_EQ(read(dir_ / "00000.bin"), (std::vector<std::uint8_t>{0xAA, 0xBB, 0xCC}));
    EXPECT_TRUE(capture.contains(spdlog::level::warn, "Failed to unpack GameMessage Unknown (3 bytes): [AA, BB, CC]"));
}

// Copying an event deep-copies its character list, but a RuntimeBodySnapshot holds a shared
// pointer to a const vector, so copies point at the very same bodies.
TEST(CoreViewEvents, CopiesAreIndependentButSnapshotsShareTheirList) {
    ClientViewEvent list{ClientViewEvent::CharacterList{{{vornacle_common::Guid{0x50000001}, "Ayla", 0}}}};
    ClientViewEvent copy = list;
    std::get<ClientViewEvent::CharacterList>(copy.value).characters[0].name = "Other";
    EXPECT_EQ(std::get<ClientViewEvent::CharacterList>(list.value).characters[0].name, "Ayla");

    // A shared list holding one default-constructed body view.
    auto bodies = std::make_shared<const std::vector<RuntimeBodyView>>(1);
    ClientViewEvent snapshot{ClientViewEvent::RuntimeBodySnapshot{bodies}};
    ClientViewEvent shared = snapshot;
    EXPECT_EQ(std::get<ClientViewEvent::RuntimeBodySnapshot>(shared.value).bodies.get(), bodies.get());
    EXPECT_EQ(shared.kind_name(), "RuntimeBodySnapshot");
}

// Reasons print their fields: a save failure shows the item guid in hex, and only its prefix is
// checked because the error's own text is not pinned here; Character and Transport reasons print
// in full.
TEST(CoreViewEvents, ActionResultReasonsPrintTheirValues) {
    using vornacle_protocol::WeenieError;
    const ActionResultReason save{
        ActionResultReason::InventoryServerSaveFailed{vornacle_common::Guid{0x80000001}, WeenieError{0x2A}}};
    EXPECT_EQ(fmt::format("{}", save).rfind("InventoryServerSaveFailed { item_guid: 0x80000001, error: ", 0), 0u);
    EXPECT_EQ(fmt::format("{}", ActionResultReason{ActionResultReason::Character{CharacterErrorKind::Logon}}),
              "Character(Logon)");
    EXPECT_EQ(fmt::format("{}", ActionResultReason{ActionResultReason::Transport{"no room"}}), "Transport(\"no room\")");
}

}  // namespace
}  // namespace vornacle_core::client
