/*
 * Feeds packed server messages through a test-built ClientRuntime and checks three things: what it
 * reports to the front end, what it sends, and how its state and movement sequences change. Each
 * test builds a Client, which replaces the session transport with a RecordingTransport sharing the
 * `sent` vector and subscribes to view events before anything is received. `receive` packs a
 * GameMessage to bytes and runs `handle_message` to completion. `events` then drains every view
 * event queued so far, so successive calls see only new events.
 */
#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "vornacle_core/client/testing/local_player.hpp"

#include "vornacle_common/testing/log_capture.hpp"
#include "vornacle_core/client/builder.hpp"
#include "vornacle_session/testing/recording_transport.hpp"
#include "vornacle_session/testing/run.hpp"

namespace vornacle_core::client {
namespace {

using vornacle_common::Guid;
using vornacle_protocol::CharacterEntry;
using vornacle_protocol::GameEvent;
using vornacle_protocol::GameEventMessage;
using vornacle_protocol::GameMessage;
using vornacle_session::testing::RecordingTransport;
using vornacle_session::testing::SentDatagram;
using vornacle_session::testing::run;
using V = ClientViewEvent;

// A runtime whose sent datagrams are recorded, with a subscriber attached.
struct Client {
    // The transport is replaced after construction so that every datagram the runtime sends lands
    // in the shared `sent` vector that the test inspects.
    explicit Client(ClientState state) : runtime(build_test_client(std::move(state))) {
        runtime.session.transport = std::make_unique<RecordingTransport>(sent);
    }

    // Packs the message with the protocol writer, as it would arrive off the wire, and runs the
    // runtime's handler to completion before returning. A failed handler is recorded as a test
    // failure and yields no world events.
    WorldEvents receive(const GameMessage& message) {
        vornacle_protocol::Bytes payload;
        vornacle_protocol::Writer w(payload);
        message.pack(w);
        auto result = run(runtime.handle_message(payload));
        EXPECT_TRUE(result.has_value());
        if (!result) return {};
        return WorldEvents(result->begin(), result->end());
    }

    // Pulls from the receiver until `try_recv` yields something other than a V, so each call
    // returns only the events queued since the previous call.
    std::vector<V> events() {
        std::vector<V> out;
        for (;;) {
            auto got = view.try_recv();
            auto* event = std::get_if<V>(&got);
            if (!event) return out;
            out.push_back(std::move(*event));
        }
    }

    std::shared_ptr<std::vector<SentDatagram>> sent = std::make_shared<std::vector<SentDatagram>>();
    ClientRuntime runtime;
    // Declared after `runtime` because its initializer subscribes on the already-built runtime.
    // Subscribing here, before any receive, means no event from a test's first message is missed.
    ViewEventReceiver view = runtime.subscribe_client_view_events();
};

// Wraps a game event in a GameEventMessage addressed to `target`, which defaults to the guid the
// tests give the local player.
GameMessage game_event(GameEvent event, Guid target = Guid{0x50000001}) {
    return GameMessage{GameMessage::GameEvent{GameEventMessage{target, 1, std::move(event)}}};
}

const ClientState kInWorld{ClientState::InWorld{}};
const ClientState kEntering{ClientState::EnteringWorld{}};

// Each case runs on a fresh in-world client whose player guid is 0x50000001. It must yield exactly
// the listed view events, send nothing and leave the state InWorld. Speech with an empty sender is
// reported as from "You", while ranged speech keeps the empty name. A UseDone carrying error 0
// yields no event at all.
TEST(CoreMessages, ReactionsThatOnlyInformTheFrontEnd) {
    struct Case {
        const char* name;
        GameMessage message;
        std::vector<V> expected;
    };
    // Builds the expected SystemMessage event, always with chat type 5, as popups and trade
    // notices are reported.
    const auto system = [](std::string text) {
        return V{V::SystemMessage{vornacle_protocol::ChatMessageTypeId::from(5), std::move(text)}};
    };
    const std::vector<Case> cases{
        {"server ready", GameMessage{GameMessage::CharacterEnterWorldServerReady{}},
         {V{V::CharacterEnterWorldServerReady{}}}},
        {"mana", game_event(GameEvent{GameEvent::QueryItemManaResponse{{0.5f, 1}}}, Guid{0x80000006}),
         {V{V::ItemManaResponse{Guid{0x80000006}, 0.5f, 1}}}},
        {"speech without sender",
         GameMessage{GameMessage::HearSpeech{{"hello", 0, "", 2}}},
         {V{V::SpeechHeard{vornacle_protocol::ChatMessageTypeId::from(2), "You", "hello"}}}},
        {"ranged speech without sender",
         GameMessage{GameMessage::HearRangedSpeech{{"hi", "", 0, 1.0f, 2}}},
         {V{V::SpeechHeard{vornacle_protocol::ChatMessageTypeId::from(2), "", "hi"}}}},
        {"trade with a stranger",
         game_event(GameEvent{GameEvent::RegisterTrade{{Guid{0x50000001}, Guid{0x5000ABCD}, 0}}}),
         {V{V::TradeStateUpdated{vornacle_world::TradeState{{}, Guid{0x50000001}, false, {}, Guid{0x5000ABCD}, false,
                                                               0, Guid{0x5000ABCD}, Guid{0x50000001}}}},
          system("Trade started with 0x5000ABCD.")}},
        {"popup", game_event(GameEvent{GameEvent::PopupString{{"Look out"}}}), {system("Look out")}},
        {"use done without error", game_event(GameEvent{GameEvent::UseDone{{vornacle_protocol::WeenieError{0}}}}), {}},
        {"ping", game_event(GameEvent{GameEvent::PingResponse{}}), {V{V::PingResponse{}}}},
    };
    // A fresh client per case keeps events and sent datagrams from one case out of the next.
    for (const Case& c : cases) {
        Client client(kInWorld);
        client.runtime.world.player.guid = Guid{0x50000001};
        client.receive(c.message);
        EXPECT_EQ(client.events(), c.expected) << c.name;
        EXPECT_TRUE(client.sent->empty()) << c.name;
        EXPECT_EQ(client.runtime.state, kInWorld) << c.name;
    }
}

// StartGame moves EnteringWorld to InWorld with a single StatusChanged event. From
// CharacterSelection it changes neither state nor events.
TEST(CoreMessages, WorldEntryFinishesOnlyWhileEnteringTheWorld) {
    for (const ClientState& before : {kEntering, ClientState{ClientState::CharacterSelection{}}}) {
        Client client(before);
        client.receive(game_event(GameEvent{GameEvent::StartGame{}}));
        const bool entering = before == kEntering;
        EXPECT_EQ(client.runtime.state, entering ? kInWorld : before);
        EXPECT_EQ(client.events(), entering ? std::vector<V>{V{V::StatusChanged{kInWorld}}} : std::vector<V>{});
        EXPECT_TRUE(client.sent->empty());
    }
}

// With guid 0x50000007, which is not in the list, the reported name is Bren, the selected
// character. With 0x50000001, which is listed, it is Ayla.
TEST(CoreMessages, PlayerCreateNamesThePlayerAndCompletesTheLogin) {
    Client client(kEntering);
    client.runtime.character_selection.characters = {{Guid{0x50000001}, "Ayla", 0}, {Guid{0x50000002}, "Bren", 0}};
    client.runtime.character_selection.selected_guid = 0x50000002;

    client.receive(GameMessage{GameMessage::PlayerCreate{{Guid{0x50000007}}}});
    EXPECT_EQ(client.runtime.world.player.guid, Guid{0x50000007});
    EXPECT_EQ(client.events(), (std::vector<V>{V{V::PlayerCreated{Guid{0x50000007}, "Bren"}},
                                               V{V::StatusChanged{kInWorld}}}));
    ASSERT_EQ(client.sent->size(), 1u);  // the login-complete action
    // The login-complete action is the first action, so it takes action sequence 1.
    EXPECT_EQ(client.runtime.session.action_sequence, 1u);

    // Already in the world: no second status change, but the action goes out again.
    client.receive(GameMessage{GameMessage::PlayerCreate{{Guid{0x50000001}}}});
    EXPECT_EQ(client.events(), (std::vector<V>{V{V::PlayerCreated{Guid{0x50000001}, "Ayla"}}}));
    EXPECT_EQ(client.sent->size(), 2u);
}

// A CharacterList received while InWorld switches to CharacterSelection carrying the listed
// characters. It also clears `quorin_channels` and any pending character operation, and logs each
// character with a 1-based index.
TEST(CoreMessages, CharacterListOpensTheCharacterScreen) {
    Client client(kInWorld);
    client.runtime.quorin_channels.emplace();
    client.runtime.character_selection.pending_operation = CharacterOperation::Delete;
    vornacle_protocol::CharacterListData list;
    list.characters = {{Guid{0x50000001}, "Ayla", 0}};
    list.account_name = "acct";

    vornacle_common::testing::LogCapture capture{"vornacle_core::client::messages"};
    client.receive(GameMessage{GameMessage::CharacterList{list}});
    const ClientState selection{ClientState::CharacterSelection{list.characters}};
    EXPECT_EQ(client.runtime.state, selection);
    EXPECT_EQ(client.events(), (std::vector<V>{V{V::StatusChanged{selection}}, V{V::CharacterList{list.characters}}}));
    EXPECT_FALSE(client.runtime.quorin_channels.has_value());
    EXPECT_FALSE(client.runtime.character_selection.pending_operation.has_value());
    EXPECT_TRUE(capture.contains(spdlog::level::info, "Character List for account: acct"));
    EXPECT_TRUE(capture.contains(spdlog::level::info, "  [1] Ayla (0x50000001)"));
}

// PlayerTeleport with sequence 1 sends one datagram. DddInterrogation sends a second one without
// advancing the action sequence.
TEST(CoreMessages, TeleportAndInterrogationAnswerTheServer) {
    Client client(kInWorld);
    vornacle_common::testing::LogCapture capture{"vornacle_core::client::messages"};
    client.receive(GameMessage{GameMessage::PlayerTeleport{{1}}});
    EXPECT_TRUE(capture.contains(spdlog::level::info, "Portal transition started (seq: 1)"));
    EXPECT_EQ(client.sent->size(), 1u);
    const auto seen = client.events();
    // Searched for rather than compared, because other view events may accompany TeleportStarted.
    EXPECT_NE(std::ranges::find(seen, V{V::TeleportStarted{1}}), seen.end());

    client.receive(GameMessage{GameMessage::DddInterrogation{}});
    EXPECT_EQ(client.sent->size(), 2u);
    EXPECT_EQ(client.runtime.session.action_sequence, 1u);  // a plain message, not an action
}

// The player starts at teleport sequence 5 and force-position sequence 3. Only messages that the
// world accepts update the movement system's recorded sequences.
TEST(CoreMessages, AcceptedServerMovementIsRecordedByTheMovementSystem) {
    Client client(kInWorld);
    auto& world = client.runtime.world;
    const MovementSystem& movement = client.runtime.movement;
    using testing::kLocalPlayer;
    world.player.guid = kLocalPlayer;
    world.player.teleport_sequence = 5;
    world.player.force_position_sequence = 3;
    vornacle_world::Entity player;
    player.guid = kLocalPlayer;
    player.position = {0xA9B40019, {10, 20, 0}, {1, 0, 0, 0}};
    world.add_entity(player);

    const auto position = [&](std::uint16_t teleport, std::uint16_t force) {
        vornacle_protocol::UpdatePositionData m;
        m.guid = kLocalPlayer;
        m.pos.pos = player.position;
        m.pos.teleport_sequence = teleport;
        m.pos.force_position_sequence = force;
        return GameMessage{GameMessage::UpdatePosition{m}};
    };
    const auto motion = [&](std::uint16_t server_control) {
        vornacle_protocol::MovementEventData m;
        m.guid = kLocalPlayer;
        m.server_control_sequence = server_control;
        return GameMessage{GameMessage::UpdateMotion{m}};
    };

    client.receive(position(5, 4));
    EXPECT_EQ(movement.last_force_position_sequence, 4);
    // 2 is below the recorded 4 at the same teleport sequence 5.
    client.receive(position(5, 2));  // stale: the world drops it, so nothing is recorded
    EXPECT_EQ(movement.last_force_position_sequence, 4);

    vornacle_protocol::ServerAutonomousPositionData autonomous;
    autonomous.guid = kLocalPlayer;
    autonomous.position = player.position;
    autonomous.teleport_sequence = 6;
    autonomous.force_position_sequence = 1;
    autonomous.server_control_sequence = 9;
    // Force-position sequence 1 is recorded although it is below the earlier 4; this message also
    // carries teleport sequence 6, ahead of 5.
    client.receive(GameMessage{GameMessage::AutonomousPosition{autonomous}});
    EXPECT_EQ(movement.last_teleport_sequence, 6);
    EXPECT_EQ(movement.last_force_position_sequence, 1);
    EXPECT_EQ(movement.last_server_control_sequence, 9);

    client.receive(motion(10));
    EXPECT_EQ(movement.last_server_control_sequence, 10);
    // 8 is below the 10 just recorded, so the recorded value stays 10.
    client.receive(motion(8));  // behind the player's sequence: not the server's current word
    EXPECT_EQ(movement.last_server_control_sequence, 10);

    // None of these movement messages sends anything.
    EXPECT_TRUE(client.sent->empty());
}

// Three different server errors each surface as an ActionResult with source Wire, in arrival
// order. Character error 11 maps to EnterGameGeneric.
TEST(CoreMessages, ServerErrorsBecomeWireActionResults) {
    Client client(kInWorld);
    client.receive(game_event(GameEvent{GameEvent::WeenieErrorWithString{{vornacle_protocol::WeenieError{0x4E}, "x"}}}));
    client.receive(game_event(
        GameEvent{GameEvent::InventoryServerSaveFailed{{Guid{0x80000001}, vornacle_protocol::WeenieError{0x2A}}}}));
    client.receive(GameMessage{GameMessage::CharacterError{{11}}});
    const auto wire = [](ActionResultReason reason) { return V{V::ActionResult{ActionResultSource::Wire, reason}}; };
    EXPECT_EQ(client.events(),
              (std::vector<V>{
                  wire({ActionResultReason::Weenie{vornacle_protocol::WeenieError{0x4E}, "x"}}),
                  wire({ActionResultReason::InventoryServerSaveFailed{Guid{0x80000001},
                                                                      vornacle_protocol::WeenieError{0x2A}}}),
                  wire({ActionResultReason::Character{CharacterErrorKind::EnterGameGeneric}}),
              }));
}

// AccountBoot reports the Disconnected status before the boot reason.
TEST(CoreMessages, AccountBootDisconnects) {
    Client client(kInWorld);
    client.receive(GameMessage{GameMessage::AccountBoot{{std::string("maintenance")}}});
    const ClientState gone{ClientState::Disconnected{}};
    EXPECT_EQ(client.events(), (std::vector<V>{V{V::StatusChanged{gone}}, V{V::AccountBooted{"maintenance"}}}));
}

}  // namespace
}  // namespace vornacle_core::client
