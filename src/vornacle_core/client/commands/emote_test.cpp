/*
 * Tests the soul emote command through a recording client: which text is sent, what is logged,
 * which pose motion lands in the movement queue, and when a token is refused. A small catalog
 * covers each branch of resolution. Each case builds a fresh RecordingClient, so sent actions,
 * queued motions and events never carry over between cases. Further tests cover the player's
 * stance, a failed send, a client still entering the world, the next movement tick, and soul
 * emotes received from others.
 */
#include <gtest/gtest.h>

#include "vornacle_common/testing/log_capture.hpp"
#include "vornacle_core/client/testing/recording_client.hpp"

namespace vornacle_core::client {
namespace {

using vornacle_protocol::GameAction;
using vornacle_protocol::GameMessage;
using vornacle_protocol::MotionStance;
using testing::RecordingClient;
using C = ClientCommand;
using V = ClientViewEvent;

// "wave" plays Wave; "hips" has a pose without a motion; "shrug" has a pose without texts.
std::shared_ptr<const vornacle_content::SoulEmoteCatalog> catalog() {
    // Each token maps to a token and a pose name. "shrug" names a pose the pose map does not hold,
    // which is how it ends up without texts.
    vornacle_content::SoulEmoteCatalog::TokenMap tokens{
        {"wave", {"wave", "Wave"}},
        {"hips", {"hips", "HandsOnHips"}},
        {"shrug", {"shrug", "Shrug"}},
        {"quiet", {"quiet", "Nod"}},
    };
    // Each pose holds the emoter's text and then the onlookers' text. Only the onlookers' text is
    // sent, and Nod's is left empty so the empty-text case is covered.
    vornacle_content::SoulEmoteCatalog::PoseMap poses{
        {"Wave", {"Wave", "wave.", "waves."}},
        {"HandsOnHips", {"HandsOnHips", "put your hands on your hips.", "puts %p hands on %p hips."}},
        {"Nod", {"Nod", "nod.", ""}},
    };
    return std::make_shared<const vornacle_content::SoulEmoteCatalog>(std::move(tokens), std::move(poses));
}

// Builds the queue entry the command should produce, with the stance wrapped as an explicit style
// the same way the command wraps it.
DriveCommand transient(std::uint16_t command, MotionStance stance) {
    return DriveCommand{DriveCommand::Transient{{command, MotionStyle{MotionStyle::Explicit{stance}}}}};
}

TEST(CoreSoulEmoteCommand, SendsTheOnlookersTextAndQueuesThePoseMotion) {
    struct Case {
        std::string token;
        std::string message;
        std::optional<std::uint16_t> motion;
    };
    // The hips case shows rendering: each %p in the onlookers' text becomes "their". No stance is
    // set in this test, so every expected motion uses NonCombat, the command's fallback.
    const Case cases[] = {
        {"wave", "waves.", 0x0087},
        {"hips", "puts their hands on their hips.", std::nullopt},  // a pose without a motion still goes out
        {"shrug", "shrug", 0x0086},                                 // no texts: the token itself
        {"quiet", "", 0x0083},                                      // an empty onlookers' text is still the text
    };
    for (const Case& c : cases) {
        RecordingClient client;
        client.runtime.world.soul_emote_catalog = catalog();
        vornacle_common::testing::LogCapture capture("vornacle_core::client::commands");
        ASSERT_TRUE(client.run(client.runtime.handle_command({C::SoulEmote{c.token}}))) << c.token;
        EXPECT_EQ(client.take_actions(), std::vector<GameAction>{{GameAction::SoulEmote{{c.message}}}}) << c.token;
        EXPECT_TRUE(capture.contains(spdlog::level::info, fmt::format(">>> You soul emote: \"{}\"", c.message)));
        const auto expected_queue =
            c.motion ? std::vector{transient(*c.motion, MotionStance::NonCombat)} : std::vector<DriveCommand>{};
        EXPECT_EQ(client.runtime.movement.queued_drive_commands, expected_queue) << c.token;
        // A successful emote raises no view event; only the refusal path emits one.
        EXPECT_TRUE(client.events().empty());
    }
}

TEST(CoreSoulEmoteCommand, MotionTakesThePlayersStanceAndOutlivesAFailedSend) {
    RecordingClient client;
    client.runtime.world.soul_emote_catalog = catalog();
    client.runtime.world.player.stance = MotionStance::SwordCombat;
    // Sends fail from here on, yet the queue still holds the motion afterwards, because it was
    // enqueued before the send and nothing removes it.
    client.fail_sends();
    EXPECT_FALSE(client.run(client.runtime.handle_command({C::SoulEmote{"wave"}})));
    EXPECT_EQ(client.runtime.movement.queued_drive_commands,
              std::vector{transient(0x0087, MotionStance::SwordCombat)});
}

TEST(CoreSoulEmoteCommand, UnknownTokenIsRefusedLocally) {
    // Lookup is exact: a different letter case or a trailing space is as unknown as a made-up
    // token.
    for (const char* token : {"ploop", "Wave", "wave "}) {
        RecordingClient client;
        client.runtime.world.soul_emote_catalog = catalog();
        vornacle_common::testing::LogCapture capture("vornacle_core::client::commands");
        ASSERT_TRUE(client.run(client.runtime.handle_command({C::SoulEmote{token}})));
        // Zero actions and zero bytes out show that nothing reached the session. The empty log
        // capture shows the refusal happens before the info log line.
        EXPECT_EQ(client.runtime.session.action_sequence, 0u);
        EXPECT_EQ(client.runtime.session.bytes_out, 0u);
        EXPECT_TRUE(client.runtime.movement.queued_drive_commands.empty());
        EXPECT_TRUE(capture.records().empty());
        EXPECT_EQ(client.events(), (std::vector{V{V::ActionResult{
                                       ActionResultSource::Client,
                                       {ActionResultReason::General{fmt::format("Unknown soul emote token: {}", token)}}}}}));
    }
}

TEST(CoreSoulEmoteCommand, OutsideTheWorldNothingHappens) {
    // While the client is entering the world, handle_command is expected to drop both a known and
    // an unknown token, with no refusal event, no send and no queued motion.
    RecordingClient client(ClientState{ClientState::EnteringWorld{}});
    client.runtime.world.soul_emote_catalog = catalog();
    ASSERT_TRUE(client.run(client.runtime.handle_command({C::SoulEmote{"ploop"}})));
    ASSERT_TRUE(client.run(client.runtime.handle_command({C::SoulEmote{"wave"}})));
    EXPECT_TRUE(client.sent->empty());
    EXPECT_TRUE(client.events().empty());
    EXPECT_TRUE(client.runtime.movement.queued_drive_commands.empty());
}

TEST(CoreSoulEmoteCommand, NextTickSendsTheQueuedMotion) {
    RecordingClient client;
    client.runtime.world.soul_emote_catalog = catalog();
    client.runtime.world.player.guid = vornacle_common::Guid{0x50000001};
    vornacle_world::Entity player;
    player.guid = client.runtime.world.player.guid;
    // The player needs a world entity with a position so the movement tick has a state to send.
    player.position = vornacle_common::WorldPosition{0x10000001, {12, -4, 1.5f}, vornacle_common::Quaternion::from_heading(1.0f)};
    client.runtime.world.add_entity(player);
    ASSERT_TRUE(client.run(client.runtime.handle_command({C::SoulEmote{"wave"}})));
    EXPECT_EQ(client.runtime.session.action_sequence, 1u);
    ASSERT_TRUE(client.run(client.runtime.movement.tick(std::chrono::steady_clock::time_point{} + std::chrono::hours(1),
                                                        client.runtime.world, client.runtime.session)));
    // The action sequence counts every sent action: it is 1 after the emote and 2 after the tick,
    // and the tick's action is a MoveToState.
    EXPECT_EQ(client.runtime.session.action_sequence, 2u);
    const auto actions = client.take_actions();
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<GameAction::MoveToState>(actions[1].value));
}

TEST(CoreSoulEmoteCommand, ReceivedSoulEmotesPassThroughUnchanged) {
    RecordingClient client;
    client.runtime.world.soul_emote_catalog = catalog();
    for (const char* text : {"wave.", "*mystery*"}) {
        // Incoming text is not looked up in the catalog. A text that matches a pose and one that
        // matches nothing both reach the view unchanged, with the sender's name.
        ASSERT_TRUE(client.receive(GameMessage{GameMessage::SoulEmote{{0x50000042, "Fellow", text}}}));
    }
    EXPECT_EQ(client.events(), (std::vector<V>{V{V::SoulEmote{"Fellow", "wave."}}, V{V::SoulEmote{"Fellow", "*mystery*"}}}));
}

}  // namespace
}  // namespace vornacle_core::client
