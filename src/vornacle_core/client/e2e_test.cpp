// The client end to end: a front end's commands and the server's messages through one
// runtime whose session sends into a recording transport. What the runtime sent is read
// back from the datagrams with the protocol's own decoders, as a server would read it,
// and what the front end saw is read from the view-event stream, in order.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <gtest/gtest.h>

#include "vornacle_common/testing/log_capture.hpp"
#include "vornacle_core/client/builder.hpp"
#include "vornacle_core/client/testing/recording_client.hpp"
#include "vornacle_dat/archive/reader.hpp"
#include "vornacle_protocol/messages/utils/login.hpp"
#include "vornacle_session/optional_header.hpp"
#include "vornacle_session/testing/recording_transport.hpp"
#include "vornacle_session/testing/run.hpp"

namespace vornacle_core::client {
namespace {

namespace proto = vornacle_protocol;
using namespace std::chrono_literals;
using proto::GameAction;
using proto::GameEvent;
using proto::GameMessage;
using vornacle_common::Guid;
using vornacle_common::Quaternion;
using vornacle_common::WorldPosition;
using vornacle_common::testing::LogCapture;
using vornacle_session::Session;
using vornacle_session::testing::run;
using vornacle_session::testing::SentDatagram;
using V = ClientViewEvent;
using Names = std::vector<std::string_view>;

constexpr Guid kAyla{0x50000001};
constexpr Guid kBran{0x50000002};
constexpr Guid kCrier{0x80000100};
constexpr Guid kLever{0x70000042};
constexpr std::uint32_t kAylaCell = 0xA9B40021;
constexpr std::uint32_t kRunSkill = 24;
const WorldPosition kAylaStands{kAylaCell, {84, 120, 40}, Quaternion::from_heading(0.0f)};

// One datagram as the server reads it: its header (checksum verified), and the game
// message of its single fragment when it carries one.
struct ReadDatagram {
    proto::PacketHeader header;
    std::span<const std::uint8_t> body;
    std::optional<GameMessage> message;
};

ReadDatagram read_datagram(const std::vector<std::uint8_t>& datagram) {
    ReadDatagram out;
    auto header = Session::unpack_packet_header(datagram);
    EXPECT_TRUE(header.has_value());
    if (!header) return out;
    out.header = *header;
    const auto body = std::span<const std::uint8_t>(datagram).subspan(proto::PacketHeader::kSize);
    out.body = body;
    EXPECT_EQ(body.size(), header->size);
    const auto payload_hash = Session::calculate_payload_hash(header->flags, body);
    EXPECT_TRUE(payload_hash.has_value());
    if (payload_hash) {
        EXPECT_EQ(header->checksum, proto::PacketHeader::calculate_checksum(*header) + *payload_hash);
    }
    if ((header->flags & proto::kPacketFragments) == 0) return out;

    std::size_t start = 0;
    vornacle_session::OptionalHeaderCursor::hash(body, header->flags, &start);
    proto::Reader fragments(body.subspan(start));
    const auto fragment = proto::FragmentHeader::unpack(fragments);
    EXPECT_TRUE(fragment.has_value());
    if (!fragment) return out;
    EXPECT_EQ(fragment->count, 1);  // every message of a visit fits one fragment
    EXPECT_EQ(start + fragment->size, body.size());
    proto::Reader message(body.subspan(start + proto::FragmentHeader::kSize));
    out.message = GameMessage::unpack(message);
    EXPECT_TRUE(out.message.has_value());
    return out;
}

// The game action a message carries, with its sequence; null for other messages.
const proto::GameActionMessage* action_of(const std::optional<GameMessage>& message) {
    if (!message) return nullptr;
    const auto* action = std::get_if<GameMessage::GameAction>(&message->value);
    return action ? &action->data : nullptr;
}

template <class Kind>
const Kind* action_as(const ReadDatagram& datagram) {
    const auto* action = action_of(datagram.message);
    return action ? std::get_if<Kind>(&action->action.value) : nullptr;
}

Names names_of(const std::vector<V>& events) {
    Names out;
    for (const V& e : events) out.push_back(e.kind_name());
    return out;
}

// --- What the server says -------------------------------------------------------------

GameMessage ayla_event(GameEvent event) {
    return GameMessage{GameMessage::GameEvent{proto::GameEventMessage{kAyla, 1, std::move(event)}}};
}

GameMessage character_list() {
    proto::CharacterListData list;
    list.characters = {{kAyla, "Ayla", 0}, {kBran, "Bran", 0}};
    list.max_slots = 5;
    list.account_name = "test";
    return GameMessage{GameMessage::CharacterList{std::move(list)}};
}

// An object standing at `pos`; with a setup, the archive's default motion table moves it.
GameMessage object_create(Guid guid, std::string name, const WorldPosition& pos, std::uint32_t setup = 0) {
    proto::ObjectDescriptionData d;
    d.physics_flags = proto::PhysicsDescriptionFlag::POSITION;
    if (setup != 0) {
        d.physics_flags = d.physics_flags | proto::PhysicsDescriptionFlag::CSETUP;
        d.csetup_id = setup;
    }
    d.pos = pos;
    d.public_weenie_desc.guid = guid;
    d.public_weenie_desc.name = std::move(name);
    return GameMessage{GameMessage::ObjectCreate{std::move(d)}};
}

GameMessage position_update(Guid guid, const WorldPosition& pos, std::uint16_t sequence) {
    proto::UpdatePositionData p;
    p.guid = guid;
    p.pos.pos = pos;
    p.pos.position_sequence = sequence;
    return GameMessage{GameMessage::UpdatePosition{std::move(p)}};
}

// Ayla as the server describes her on entry: a runner.
GameMessage player_description() {
    proto::PlayerDescriptionEventData d;
    d.guid = kAyla;
    d.name = "Ayla";
    proto::CreatureSkill& run = d.skills[kRunSkill];
    run.sk_type = kRunSkill;
    run.ranks = 800;
    run.status = 2;  // trained
    return ayla_event(GameEvent{GameEvent::PlayerDescription{std::move(d)}});
}

GameMessage speech(std::string sender, std::string text) {
    return GameMessage{GameMessage::HearSpeech{{std::move(text), kCrier.value, std::move(sender), 2}}};
}

GameMessage use_done(proto::WeenieError error) { return ayla_event(GameEvent{GameEvent::UseDone{{error}}}); }

// --- The runtime under test --------------------------------------------------------------

// A runtime built from the repository's asset archive, sending into a recording transport,
// with one front end subscribed.
struct ArchiveClient {
    ArchiveClient() {
        const auto archive = std::filesystem::path(VORNACLE_DATS_DIR) / "assets.vna";
        auto reader = vornacle_dat::VnaReader::open(archive);
        EXPECT_TRUE(reader.has_value()) << archive;
        if (!reader) return;
        const vornacle_content::ContentRepository repository(
            {std::make_shared<const vornacle_dat::VnaReader>(std::move(*reader))});
        ClientRuntimeBuilder builder("test");
        EXPECT_TRUE(builder.load_assets(repository).has_value());
        Session session = Session::new_with_transport(
            std::make_unique<vornacle_session::testing::RecordingTransport>(sent), Session::new_test().server_addr);
        auto built = std::move(builder).build_with_session(std::move(session));
        EXPECT_TRUE(built.has_value()) << built.error().to_string();
        if (!built) return;
        runtime = std::move(*built);
        view.emplace(runtime->subscribe_client_view_events());
    }

    Result<void> command(ClientCommand command) { return run(runtime->handle_command(std::move(command))); }
    WorldEvents receive(const GameMessage& message) {
        auto events = run(runtime->handle_message(proto::to_bytes(message)));
        EXPECT_TRUE(events.has_value()) << vornacle_common::debug_string(message);
        if (!events) return {};
        return WorldEvents(events->begin(), events->end());
    }
    // One front-end frame: the movement tick, then the simulation's step.
    void frame(ClientRuntime::Instant now, std::chrono::nanoseconds step) {
        auto ticked = run(runtime->movement.tick(now, runtime->world, runtime->session));
        EXPECT_TRUE(ticked.has_value());
        frame_events.clear();
        runtime->simulation.tick(now, step, runtime->world, runtime->movement, frame_events);
    }

    // The datagrams sent since the last call, read as the server reads them.
    std::vector<ReadDatagram> server_reads() {
        std::vector<ReadDatagram> out;
        for (; read < sent->size(); ++read) out.push_back(read_datagram((*sent)[read].bytes));
        return out;
    }
    // The view events since the last call.
    std::vector<V> events() {
        std::vector<V> out;
        for (;;) {
            auto got = view->try_recv();
            auto* event = std::get_if<V>(&got);
            if (!event) return out;
            out.push_back(std::move(*event));
        }
    }

    std::shared_ptr<std::vector<SentDatagram>> sent = std::make_shared<std::vector<SentDatagram>>();
    std::unique_ptr<ClientRuntime> runtime;
    std::optional<ViewEventReceiver> view;
    std::size_t read = 0;
    WorldEvents frame_events;  // kept from frame to frame, as a front end keeps it
};

// Selects a character while the server answers: its next packet, acknowledged by the
// session, arrives as soon as the selection first waits.
Result<void> select_while_server_answers(ClientRuntime& runtime, Guid guid) {
    asio::io_context io;
    Result<void> result = std::unexpected(vornacle_common::Error("never finished"));
    asio::co_spawn(
        io,
        [&]() -> asio::awaitable<void> {
            // Named: g++ 12 may destroy a temporary of an awaited expression twice.
            ClientCommand select{ClientCommand::SelectCharacter{guid}};
            result = co_await runtime.handle_command(std::move(select));
        },
        asio::detached);
    asio::post(io, [&] { runtime.session.ack_sequence += 1; });
    io.run();
    return result;
}

// Every message and tick of this road reads a table of the repository's own archive.
TEST(CoreEndToEnd, ARuntimeBuiltFromTheAssetArchivePlaysOnItsTables) {
    ArchiveClient client;
    ASSERT_NE(client.runtime, nullptr);
    ClientRuntime& runtime = *client.runtime;
    EXPECT_EQ(runtime.state, (ClientState{ClientState::Connected{}}));

    // In the world (the login-complete action read back as the server reads it), the
    // player's body made from the archive's setup: its speeds come from the motion kinematics.
    client.receive(GameMessage{GameMessage::PlayerCreate{{kAyla}}});
    EXPECT_EQ(runtime.state, (ClientState{ClientState::InWorld{}}));
    const auto login = client.server_reads();
    ASSERT_EQ(login.size(), 1u);
    EXPECT_NE(action_as<GameAction::LoginComplete>(login[0]), nullptr);
    client.receive(object_create(kAyla, "Ayla", kAylaStands, 0x02000001));
    const auto kinematics = runtime.world.resolve_self_movement_kinematics();
    EXPECT_TRUE(kinematics.has_value());

    // A learned spell is named from the spell table.
    const WorldEvents learned = client.receive(ayla_event(GameEvent{GameEvent::MagicUpdateSpell{{2, 0}}}));
    const auto spell = std::ranges::find_if(learned, [](const vornacle_world::WorldEvent& e) {
        return std::holds_alternative<vornacle_world::WorldEvent::SpellLearned>(e.value);
    });
    ASSERT_NE(spell, learned.end());
    EXPECT_EQ(std::get<vornacle_world::WorldEvent::SpellLearned>(spell->value).name, "Stone Skin");
}

// The road of one command: a front end uses a lever, the server later says it is done.
TEST(CoreEndToEnd, UsingAnItemRunsFromCommandToServerAnswer) {
    testing::RecordingClient client;  // in the world
    ClientRuntime& runtime = client.runtime;
    const auto armed_at = std::chrono::steady_clock::time_point{} + 1h;
    runtime.world.clock.pin(armed_at);
    LogCapture commands{"vornacle_core::client::commands"};
    LogCapture busy{"vornacle_core::client"};
    runtime.session.packet_sequence = 7;  // a session some way into its visit
    const std::uint32_t packet_sequence = runtime.session.packet_sequence;

    // The activity line, busy started, and the one packet the session sent.
    ASSERT_TRUE(client.run(runtime.handle_command({ClientCommand::Use{kLever}})));
    EXPECT_TRUE(commands.contains(spdlog::level::info, ">>> Using: 0x70000042"));
    EXPECT_EQ(client.events(), (std::vector<V>{V{V::BusyOperationUpdated{BusyOperationKind::Use}}}));
    ASSERT_EQ(client.sent->size(), 1u);
    const ReadDatagram use = read_datagram(client.sent->front().bytes);
    EXPECT_EQ(use.header.sequence, packet_sequence);
    const auto* action = action_of(use.message);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->sequence, 1u);
    EXPECT_EQ(action->action, (GameAction{GameAction::Use{{kLever}}}));
    EXPECT_EQ(runtime.session.packet_sequence, packet_sequence + 1);
    EXPECT_EQ(runtime.session.bytes_out, client.sent->front().bytes.size());
    EXPECT_TRUE(runtime.session.retransmit_cache.contains(use.header.sequence));

    // A second use while the first is pending is refused: a Warn line and nothing sent.
    ASSERT_TRUE(client.run(runtime.handle_command({ClientCommand::Use{kLever}})));
    EXPECT_TRUE(busy.contains(spdlog::level::warn, "Ignoring busy-tracked Use while Use is still pending."));
    EXPECT_EQ(client.sent->size(), 1u);
    EXPECT_TRUE(client.events().empty());

    // The server's use-done ends it: busy ended, then completed with success.
    ASSERT_TRUE(client.receive(use_done(proto::WeenieError::None)));
    EXPECT_EQ(client.events(),
              (std::vector<V>{V{V::BusyOperationUpdated{std::nullopt}},
                              V{V::BusyOperationCompleted{BusyOperationKind::Use,
                                                          {BusyOperationResult::Completed{0, std::nullopt}}}}}));
    EXPECT_FALSE(runtime.active_busy_operation.has_value());

    // A use the server never answers times out ten seconds after it was armed.
    ASSERT_TRUE(client.run(runtime.handle_command({ClientCommand::Use{kLever}})));
    EXPECT_EQ(client.sent->size(), 2u);
    EXPECT_EQ(names_of(client.events()), (Names{"BusyOperationUpdated"}));
    runtime.poll_busy_timeout(armed_at + 10s - 1ns);
    EXPECT_TRUE(client.events().empty());
    runtime.poll_busy_timeout(armed_at + 10s);
    EXPECT_EQ(client.events(),
              (std::vector<V>{V{V::BusyOperationUpdated{std::nullopt}},
                              V{V::BusyOperationCompleted{BusyOperationKind::Use, {BusyOperationResult::TimedOut{}}}}}));
}

// A whole visit, as a front end and the server see it: each step's view events in order
// and what the server read.
TEST(CoreEndToEnd, AVisitFromLoginToDisconnect) {
    ArchiveClient client;
    ASSERT_NE(client.runtime, nullptr);
    ClientRuntime& runtime = *client.runtime;
    const auto state = [&] { return runtime.state; };

    // Login: the login packet, nothing for the front end yet.
    ASSERT_TRUE(client.command({ClientCommand::Login{"secret"}}));
    auto reads = client.server_reads();
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_NE(reads[0].header.flags & proto::kPacketLoginRequest, 0u);
    const auto login_payload =
        proto::build_login_payload("test", "secret", reads[0].header.sequence, vornacle_session::kClientVersion);
    EXPECT_TRUE(std::ranges::equal(reads[0].body, login_payload));
    EXPECT_TRUE(client.events().empty());
    EXPECT_EQ(state(), (ClientState{ClientState::Connected{}}));

    // The character list.
    client.receive(character_list());
    const std::vector<proto::CharacterEntry> characters{{kAyla, "Ayla", 0}, {kBran, "Bran", 0}};
    EXPECT_EQ(client.events(), (std::vector<V>{V{V::StatusChanged{{ClientState::CharacterSelection{characters}}}},
                                               V{V::CharacterList{characters}}}));

    // Selecting Ayla: bodies suspended, entering the world, and the request sent once the
    // server moved on.
    ASSERT_TRUE(select_while_server_answers(runtime, kAyla));
    EXPECT_EQ(client.events(), (std::vector<V>{V{V::RuntimeBodiesReset{1}}, V{V::StatusChanged{{ClientState::EnteringWorld{}}}}}));
    reads = client.server_reads();
    ASSERT_EQ(reads.size(), 1u);
    ASSERT_TRUE(reads[0].message.has_value());
    EXPECT_EQ(*reads[0].message, (GameMessage{GameMessage::CharacterEnterWorldRequest{{kAyla}}}));

    // The server is ready; the front end enters.
    client.receive(GameMessage{GameMessage::CharacterEnterWorldServerReady{}});
    EXPECT_EQ(names_of(client.events()), (Names{"CharacterEnterWorldServerReady"}));
    ASSERT_TRUE(client.command({ClientCommand::EnterWorld{"test", kAyla}}));
    reads = client.server_reads();
    ASSERT_EQ(reads.size(), 1u);
    ASSERT_TRUE(reads[0].message.has_value());
    EXPECT_EQ(*reads[0].message, (GameMessage{GameMessage::CharacterEnterWorld{{kAyla, "test"}}}));
    EXPECT_EQ(state(), (ClientState{ClientState::EnteringWorld{}}));

    // The player is created: named from the list, login complete sent, in the world.
    client.receive(GameMessage{GameMessage::PlayerCreate{{kAyla}}});
    EXPECT_EQ(client.events(), (std::vector<V>{V{V::PlayerCreated{kAyla, "Ayla"}}, V{V::StatusChanged{{ClientState::InWorld{}}}}}));
    reads = client.server_reads();
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_NE(action_as<GameAction::LoginComplete>(reads[0]), nullptr);

    // Her description and her body: stats for the front end, no second status change.
    client.receive(player_description());
    const Names described = names_of(client.events());
    EXPECT_EQ(std::ranges::count(described, "StatusChanged"), 0);
    for (std::string_view kind : {"DerivedStatsUpdated", "VitalsUpdated", "LevelInfoUpdated", "EntityCreated"}) {
        EXPECT_NE(std::ranges::find(described, kind), described.end()) << kind;
    }
    client.receive(object_create(kAyla, "Ayla", kAylaStands, 0x02000001));
    EXPECT_EQ(names_of(client.events()), (Names{"EntityUpdated", "SelfMovementKinematicsUpdated"}));
    EXPECT_EQ(runtime.world.local_player_runtime_pose(), kAylaStands);

    // A town crier comes into view and steps aside.
    const WorldPosition crier_moved{kAylaCell, {91, 121, 40}, Quaternion::from_heading(1.5f)};
    client.receive(object_create(kCrier, "Town Crier", WorldPosition{kAylaCell, {90, 120, 40}, Quaternion::from_heading(1.0f)}));
    EXPECT_EQ(names_of(client.events()), (Names{"EntityCreated"}));
    client.receive(position_update(kCrier, crier_moved, 1));
    const auto moved = client.events();
    ASSERT_EQ(names_of(moved), (Names{"RuntimeBodyUpdated", "EntityPositionUpdated"}));
    EXPECT_EQ(moved[1], (V{V::EntityPositionUpdated{kCrier, crier_moved}}));
    EXPECT_TRUE(client.server_reads().empty());

    // She runs for half a second: the motion goes out at the first tick, and the body runs
    // at the speed the archive and her Run skill give.
    const auto t0 = std::chrono::steady_clock::time_point{} + 1h;
    MotionState running;
    running.gait = Gait::Run;
    running.locomotion = Locomotion::Forward;
    ASSERT_TRUE(client.command({ClientCommand::Drive{{PlayerDriveIntent::ManualHeld{running}}}}));
    for (int frame = 0; frame < 10; ++frame) client.frame(t0 + frame * 50ms, 50ms);
    reads = client.server_reads();
    ASSERT_EQ(reads.size(), 1u);
    const auto* run_motion = action_as<GameAction::MoveToState>(reads[0]);
    ASSERT_NE(run_motion, nullptr);
    EXPECT_EQ(run_motion->data.raw_motion_state.forward_hold_key, 2u);
    EXPECT_EQ(run_motion->data.raw_motion_state.forward_speed, 4.5f);
    const auto ran_to = runtime.world.local_player_runtime_pose();
    ASSERT_TRUE(ran_to.has_value());
    EXPECT_LT(ran_to->coords.x, kAylaStands.coords.x - 1.0f);  // heading 0 faces -x

    // She stops: the stop and then where she stands, in one tick.
    ASSERT_TRUE(client.command({ClientCommand::Drive{{PlayerDriveIntent::Stop{}}}}));
    client.frame(t0 + 500ms, 50ms);
    reads = client.server_reads();
    ASSERT_EQ(reads.size(), 2u);
    const auto* stop = action_as<GameAction::MoveToState>(reads[0]);
    ASSERT_NE(stop, nullptr);
    EXPECT_FALSE(stop->data.raw_motion_state.forward_command.has_value());
    const auto* position = action_as<GameAction::AutonomousPosition>(reads[1]);
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position->data.position, *ran_to);
    EXPECT_EQ(action_of(reads[1].message)->sequence, action_of(reads[0].message)->sequence + 1);

    // Chat both ways.
    client.receive(speech("Town Crier", "Hear ye!"));
    EXPECT_EQ(client.events(), (std::vector<V>{V{V::SpeechHeard{proto::ChatMessageTypeId::from(2), "Town Crier", "Hear ye!"}}}));
    ASSERT_TRUE(client.command({ClientCommand::Say{"Well met."}}));
    reads = client.server_reads();
    ASSERT_EQ(reads.size(), 1u);
    const auto* talk = action_as<GameAction::Talk>(reads[0]);
    ASSERT_NE(talk, nullptr);
    EXPECT_EQ(talk->data.message, "Well met.");

    // Disconnect: log off, then the disconnect packet; the front end sees it last.
    ASSERT_TRUE(client.command({ClientCommand::Disconnect{}}));
    reads = client.server_reads();
    ASSERT_EQ(reads.size(), 2u);
    ASSERT_TRUE(reads[0].message.has_value());
    EXPECT_TRUE(std::holds_alternative<GameMessage::CharacterLogOff>(reads[0].message->value));
    EXPECT_EQ(reads[1].header.flags, proto::kPacketDisconnect);
    EXPECT_TRUE(reads[1].body.empty());
    EXPECT_EQ(client.events(), (std::vector<V>{V{V::StatusChanged{{ClientState::Disconnected{}}}}}));

    // The packets of the visit numbered one after another from the login's, and so are the
    // actions among them.
    std::uint32_t expected_action = 1;
    const std::uint32_t first_packet = read_datagram(client.sent->front().bytes).header.sequence;
    for (std::size_t i = 0; i < client.sent->size(); ++i) {
        const ReadDatagram d = read_datagram((*client.sent)[i].bytes);
        EXPECT_EQ(d.header.sequence, first_packet + i) << i;
        if (const auto* action = action_of(d.message)) {
            EXPECT_EQ(action->sequence, expected_action++) << i;
        }
    }
}

}  // namespace
}  // namespace vornacle_core::client
