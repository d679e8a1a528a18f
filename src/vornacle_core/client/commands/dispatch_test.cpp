/*
 * Tests the command dispatcher by driving ClientRuntime::handle_command through a RecordingClient
 * built in a chosen connection state. Each case captures the commands logger, issues one command
 * and then inspects what was queued, sent, emitted and logged, and whether the state changed. The
 * cases cover drive commands in every phase, chat and social commands outside the world, the
 * initial view state request, and a send failure passing through untouched.
 */
#include "vornacle_core/client/commands/command.hpp"

#include <vector>

#include <gtest/gtest.h>

#include "vornacle_common/testing/log_capture.hpp"
#include "vornacle_core/client/testing/recording_client.hpp"

namespace vornacle_core::client {
namespace {

using vornacle_common::Guid;
using vornacle_common::testing::LogCapture;
using testing::RecordingClient;
using C = ClientCommand;

// Every phase except InWorld. The character selection state holds a single character entry.
const std::vector<ClientState> kOutsideTheWorld{
    {ClientState::Connected{}},
    {ClientState::CharacterSelection{{{Guid{0x50000001}, "Ayla", 0}}}},
    {ClientState::EnteringWorld{}},
    {ClientState::Disconnected{}},
};

// Drive goes straight to the movement queue, so the outcome has to be identical in all five
// phases.
TEST(CoreCommands, DriveOnlyQueuesItsIntentInEveryPhase) {
    const MotionState run{Gait::Run, Locomotion::Forward, std::nullopt, std::nullopt};
    struct Case {
        PlayerDriveIntent intent;
        DriveCommand queued;
        const char* line;
    };
    // Each intent is paired with the DriveCommand it should become in the queue and with the exact
    // info line its formatter produces.
    const std::vector<Case> cases{
        {{PlayerDriveIntent::ManualHeld{run}}, {DriveCommand::ManualSet{run}},
         ">>> Queueing self drive intent: ManualHeld(MotionState { gait: Run, locomotion: Some(Forward), turning: None, "
         "turn_speed: None })"},
        {{PlayerDriveIntent::Stop{}}, {DriveCommand::Stop{}}, ">>> Queueing self drive intent: Stop"},
        {{PlayerDriveIntent::SnapFacing{1.5f}}, {DriveCommand::SnapFacing{1.5f}},
         ">>> Queueing self drive intent: SnapFacing { heading: 1.5 }"},
    };
    // InWorld is appended so drive is checked in the world as well as outside it.
    std::vector<ClientState> states = kOutsideTheWorld;
    states.push_back({ClientState::InWorld{}});
    for (const ClientState& state : states) {
        for (const Case& c : cases) {
            RecordingClient client(state);
            // Seeding a Stop first proves the new command is appended behind existing ones rather
            // than replacing the queue.
            client.runtime.movement.queued_drive_commands.push_back({DriveCommand::Stop{}});  // stays first
            LogCapture log{"vornacle_core::client::commands"};

            ASSERT_TRUE(client.command({C::Drive{c.intent}}));
            EXPECT_EQ(client.runtime.movement.queued_drive_commands,
                      (std::vector<DriveCommand>{{DriveCommand::Stop{}}, c.queued}));
            EXPECT_TRUE(log.contains(spdlog::level::info, c.line)) << c.line;
            // Queuing must not touch the transport, the event stream or the state.
            EXPECT_TRUE(client.sent->empty());
            EXPECT_EQ(client.runtime.session.bytes_out, 0u);
            EXPECT_TRUE(client.events().empty());
            EXPECT_EQ(client.runtime.state, state);
        }
    }
}

// The Chat and Social families outside the world return success but must leave no frame, event,
// log record or state change.
TEST(CoreCommands, ChatAndSocialOutsideTheWorldAreDroppedWithoutATrace) {
    const std::vector<ClientCommand> commands{
        {C::Say{"hello"}},
        {C::Tell{"Bren", "hi"}},
        {C::ChannelChat{ChatChannelKind::General, "anyone?"}},
        {C::Emote{"waves"}},
        {C::SoulEmote{"Wave"}},
        {C::CreateParty{"Party"}},
        {C::ShowPartyStatus{}},
        {C::InviteToParty{0x50000002}},
        {C::PromotePartyLeader{0x50000002}},
        {C::LeaveParty{}},
        {C::UninviteFromParty{0x50000002}},
    };
    for (const ClientState& state : kOutsideTheWorld) {
        for (const ClientCommand& command : commands) {
            RecordingClient client(state);
            LogCapture log{"vornacle_core::client::commands"};
            EXPECT_TRUE(client.command(command));
            EXPECT_TRUE(client.sent->empty());
            EXPECT_TRUE(client.events().empty());
            // Unlike drive, these commands write not even a log line.
            EXPECT_TRUE(log.records().empty());
            EXPECT_EQ(client.runtime.state, state);
        }
    }
}

// The snapshot is built locally, so every phase gets it without anything being sent.
TEST(CoreCommands, InitialViewStateIsAnsweredLocallyInEveryPhase) {
    for (const ClientState& state : kOutsideTheWorld) {
        RecordingClient client(state);
        LogCapture log{"vornacle_core::client::commands"};
        ASSERT_TRUE(client.command({C::RequestInitialViewState{}}));
        EXPECT_TRUE(log.contains(spdlog::level::info, ">>> Client requested initial view state snapshot"));
        EXPECT_EQ(client.events().size(), 4u);  // the snapshot's own content is tested with it
        EXPECT_TRUE(client.sent->empty());
    }
}

// A failing transport on a character screen command yields the transport's own error text, and no
// event is emitted for the failed attempt.
TEST(CoreCommands, FailedSendIsReturnedUnchangedWithoutAnActionResult) {
    RecordingClient client{ClientState{ClientState::Connected{}}};
    client.transport->fail_sends = true;
    const auto result = client.command({C::DeleteCharacter{2}});
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().to_string(), "transport down");
    EXPECT_TRUE(client.events().empty());
}

}  // namespace
}  // namespace vornacle_core::client
