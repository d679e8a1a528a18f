/*
 * Drives ClientRuntime's confirmation handling through a RecordingClient. Server messages go in
 * through receive and answers run through run; each test then reads the actions sent, the view
 * events emitted and the log lines captured. The helpers build request and done events and the
 * expected response actions and update events, so a test states only type, context and answer. The
 * tests cover replacing an open question, answering with and without a question, failed sends, and
 * which closings send an automatic refusal.
 */
#include <gtest/gtest.h>

#include "vornacle_common/testing/log_capture.hpp"
#include "vornacle_core/client/testing/recording_client.hpp"

namespace vornacle_core::client {
namespace {

using vornacle_common::ConfirmationType;
using vornacle_common::Guid;
using vornacle_protocol::ConfirmationResponseActionData;
using vornacle_protocol::GameAction;
using vornacle_protocol::GameEvent;
using vornacle_protocol::GameEventMessage;
using vornacle_protocol::GameMessage;
using testing::RecordingClient;
using V = ClientViewEvent;

// The sender guid and event sequence are fixed; only type, context and text vary between tests.
GameMessage request(ConfirmationType type, std::uint32_t context, std::string text) {
    return GameMessage{GameMessage::GameEvent{GameEventMessage{
        Guid{0x50000001}, 1, GameEvent{GameEvent::CharacterConfirmationRequest{{type, context, std::move(text)}}}}}};
}
GameMessage done(ConfirmationType type, std::uint32_t context) {
    return GameMessage{GameMessage::GameEvent{
        GameEventMessage{Guid{0x50000001}, 2, GameEvent{GameEvent::CharacterConfirmationDone{{type, context}}}}}};
}
// Passing std::nullopt gives the event emitted when a question is cleared.
V updated(std::optional<ActiveCharacterConfirmation> confirmation) {
    return V{V::ActiveCharacterConfirmationUpdated{std::move(confirmation)}};
}
GameAction response(ConfirmationType type, std::uint32_t context, bool accepted) {
    return GameAction{GameAction::ConfirmationResponse{{type, context, accepted}}};
}

// CraftInteraction is in the refusing group, so tests using this value go through the automatic
// refusal. The log format pads the context to eight hex digits, so it prints as 0xDEADBEEF.
const ActiveCharacterConfirmation kCraft{ConfirmationType::CraftInteraction, 0xDEADBEEF, "Combine these?"};

TEST(CoreConfirmation, RequestBecomesActiveAndReplacesAnEarlierOne) {
    // A Connected state shows that requests are taken in whatever phase the client is in.
    RecordingClient c(ClientState{ClientState::Connected{}});  // any phase
    ASSERT_TRUE(c.receive(request(ConfirmationType::Fellowship, 7, "Join?")));
    ASSERT_TRUE(c.receive(request(kCraft.confirmation_type, kCraft.context, kCraft.text)));
    EXPECT_EQ(c.runtime.active_confirmation, kCraft);
    EXPECT_EQ(c.events(), (std::vector<V>{
                              updated(ActiveCharacterConfirmation{ConfirmationType::Fellowship, 7, "Join?"}),
                              updated(kCraft),
                          }));
    // Receiving a request sends nothing back; the answer is a separate step.
    EXPECT_TRUE(c.take_messages().empty());
}

TEST(CoreConfirmation, AnswerSendsTheResponseAndClears) {
    for (bool accept : {true, false}) {
        RecordingClient c;
        // Captures the commands logger, which receives respond_to_confirmation's ">>>" line.
        vornacle_common::testing::LogCapture capture("vornacle_core::client::commands");
        c.runtime.active_confirmation = kCraft;
        ASSERT_TRUE(c.run(c.runtime.respond_to_confirmation(accept)));
        EXPECT_EQ(c.take_actions(), std::vector{response(kCraft.confirmation_type, kCraft.context, accept)});
        EXPECT_FALSE(c.runtime.active_confirmation);
        EXPECT_EQ(c.events(), std::vector{updated(std::nullopt)});
        EXPECT_TRUE(capture.contains(
            spdlog::level::info,
            fmt::format(">>> Responding to confirmation CraftInteraction (context 0xDEADBEEF) with {}", accept)));
    }
}

// Without a question the client reports its own action result, sends nothing and logs nothing,
// even while disconnected.
TEST(CoreConfirmation, AnswerWithoutAQuestionIsRefusedLocally) {
    RecordingClient c(ClientState{ClientState::Disconnected{}});
    vornacle_common::testing::LogCapture capture("vornacle_core::client::commands");
    ASSERT_TRUE(c.run(c.runtime.respond_to_confirmation(true)));
    const V refusal{V::ActionResult{ActionResultSource::Client,
                                    {ActionResultReason::General{"No active confirmation request to answer."}}}};
    EXPECT_EQ(c.events(), std::vector{refusal});
    EXPECT_TRUE(c.sent->empty());
    EXPECT_TRUE(capture.records().empty());
}

TEST(CoreConfirmation, FailedAnswerKeepsTheQuestion) {
    RecordingClient c;
    c.runtime.active_confirmation = kCraft;
    // With every send failing, the answer returns the error, the question survives and no update
    // is emitted, so it can be answered again.
    c.fail_sends();
    EXPECT_FALSE(c.run(c.runtime.respond_to_confirmation(true)));
    EXPECT_EQ(c.runtime.active_confirmation, kCraft);
    EXPECT_TRUE(c.events().empty());
}

// Each row opens a question of one type and closes it with a matching done. The question is always
// cleared, but only the five refusing types also send a false response.
TEST(CoreConfirmation, MatchingDoneClearsAndRefusesOnlyTheQuestionsThatNeedIt) {
    struct Case {
        ConfirmationType type;
        bool refused;
    };
    const Case cases[] = {
        {ConfirmationType::Undefined, false},      {ConfirmationType::SwearAllegiance, false},
        {ConfirmationType::AlterSkill, true},      {ConfirmationType::AlterAttribute, true},
        {ConfirmationType::Fellowship, false},     {ConfirmationType::CraftInteraction, true},
        {ConfirmationType::Augmentation, true},    {ConfirmationType::YesNo, true},
    };
    for (const Case& k : cases) {
        RecordingClient c;
        c.runtime.active_confirmation = ActiveCharacterConfirmation{k.type, 0xDEADBEEF, "?"};
        ASSERT_TRUE(c.receive(done(k.type, 0xDEADBEEF)));
        const auto expected =
            k.refused ? std::vector{response(k.type, 0xDEADBEEF, false)} : std::vector<GameAction>{};
        EXPECT_EQ(c.take_actions(), expected) << fmt::format("{}", k.type);
        // The session's action_sequence rises to 1 only when a refusal went out through it;
        // otherwise it stays 0.
        EXPECT_EQ(c.runtime.session.action_sequence, k.refused ? 1u : 0u) << fmt::format("{}", k.type);
        EXPECT_FALSE(c.runtime.active_confirmation) << fmt::format("{}", k.type);
        EXPECT_EQ(c.events(), std::vector{updated(std::nullopt)}) << fmt::format("{}", k.type);
    }
}

// A closing must match both type and context. Each mismatch, and a closing with no question open,
// leaves state, sends and events untouched.
TEST(CoreConfirmation, DoneThatDoesNotMatchChangesNothing) {
    const std::pair<ConfirmationType, std::uint32_t> cases[] = {
        {ConfirmationType::CraftInteraction, 0xDEADBEEE},  // other context
        {ConfirmationType::YesNo, 0xDEADBEEF},             // other type
    };
    for (const auto& [type, context] : cases) {
        RecordingClient c;
        c.runtime.active_confirmation = kCraft;
        ASSERT_TRUE(c.receive(done(type, context)));
        EXPECT_EQ(c.runtime.active_confirmation, kCraft);
        EXPECT_TRUE(c.sent->empty());
        EXPECT_TRUE(c.events().empty());
    }
    RecordingClient none;
    ASSERT_TRUE(none.receive(done(ConfirmationType::YesNo, 1)));
    EXPECT_TRUE(none.sent->empty());
    EXPECT_TRUE(none.events().empty());
}

// When the automatic refusal fails, receive reports failure and the question stays, so a later
// matching closing can retry.
TEST(CoreConfirmation, FailedAutomaticRefusalFailsTheMessageAndKeepsTheQuestion) {
    RecordingClient c;
    c.runtime.active_confirmation = kCraft;
    c.fail_sends();
    EXPECT_FALSE(c.receive(done(kCraft.confirmation_type, kCraft.context)));
    EXPECT_EQ(c.runtime.active_confirmation, kCraft);
    EXPECT_TRUE(c.events().empty());
}

}  // namespace
}  // namespace vornacle_core::client
