// The client end to end: a front end's commands and the server's messages through one
// runtime whose session sends into a recording transport. What the runtime sent is read
// back from the datagrams with the protocol's own decoders, as a server would read it,
// and what the front end saw is read from the view-event stream, in order.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "vornacle_core/client/builder.hpp"
#include "vornacle_dat/archive/reader.hpp"
#include "vornacle_session/optional_header.hpp"
#include "vornacle_session/testing/recording_transport.hpp"
#include "vornacle_session/testing/run.hpp"

namespace vornacle_core::client {
namespace {

namespace proto = vornacle_protocol;
using proto::GameAction;
using proto::GameEvent;
using proto::GameMessage;
using vornacle_common::Guid;
using vornacle_common::Quaternion;
using vornacle_common::WorldPosition;
using vornacle_session::Session;
using vornacle_session::testing::run;
using vornacle_session::testing::SentDatagram;

constexpr Guid kAyla{0x50000001};
constexpr std::uint32_t kCell = 0xA9B40021;

// One datagram as the server reads it: its header (checksum verified), and the game
// message of its single fragment when it carries one.
struct ReadDatagram {
    proto::PacketHeader header;
    std::optional<GameMessage> message;
};

ReadDatagram read_datagram(const std::vector<std::uint8_t>& datagram) {
    ReadDatagram out;
    auto header = Session::unpack_packet_header(datagram);
    EXPECT_TRUE(header.has_value());
    if (!header) return out;
    out.header = *header;
    const auto body = std::span<const std::uint8_t>(datagram).subspan(proto::PacketHeader::kSize);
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

// The game action a message carries; null for other messages.
const GameAction* action_of(const std::optional<GameMessage>& message) {
    if (!message) return nullptr;
    const auto* action = std::get_if<GameMessage::GameAction>(&message->value);
    return action ? &action->data.action : nullptr;
}

GameMessage game_event(GameEvent event) {
    return GameMessage{GameMessage::GameEvent{proto::GameEventMessage{kAyla, 1, std::move(event)}}};
}

// Every message and tick of this road reads a table of the repository's own archive.
TEST(CoreEndToEnd, ARuntimeBuiltFromTheAssetArchivePlaysOnItsTables) {
    const auto archive = std::filesystem::path(VORNACLE_DATS_DIR) / "assets.vna";
    auto reader = vornacle_dat::VnaReader::open(archive);
    ASSERT_TRUE(reader.has_value()) << archive;
    const vornacle_content::ContentRepository repository(
        {std::make_shared<const vornacle_dat::VnaReader>(std::move(*reader))});
    ClientRuntimeBuilder builder("test");
    ASSERT_TRUE(builder.load_assets(repository).has_value());
    auto sent = std::make_shared<std::vector<SentDatagram>>();
    Session session = Session::new_with_transport(std::make_unique<vornacle_session::testing::RecordingTransport>(sent),
                                                  Session::new_test().server_addr);
    auto built = std::move(builder).build_with_session(std::move(session));
    ASSERT_TRUE(built.has_value()) << built.error().to_string();
    ClientRuntime& runtime = **built;
    EXPECT_EQ(runtime.state, (ClientState{ClientState::Connected{}}));
    const auto receive = [&](const GameMessage& message) {
        auto events = run(runtime.handle_message(proto::to_bytes(message)));
        EXPECT_TRUE(events.has_value());
        return events.value_or(WorldEvents{});
    };

    // In the world (the login-complete action read back as the server reads it), the
    // player's body made from the archive's setup: its speeds come from the motion kinematics.
    receive(GameMessage{GameMessage::PlayerCreate{{kAyla}}});
    EXPECT_EQ(runtime.state, (ClientState{ClientState::InWorld{}}));
    ASSERT_EQ(sent->size(), 1u);
    const ReadDatagram login = read_datagram(sent->front().bytes);
    const GameAction* login_complete = action_of(login.message);
    ASSERT_NE(login_complete, nullptr);
    EXPECT_TRUE(std::holds_alternative<GameAction::LoginComplete>(login_complete->value));
    proto::ObjectDescriptionData player;
    player.physics_flags = proto::PhysicsDescriptionFlag::POSITION | proto::PhysicsDescriptionFlag::CSETUP;
    player.pos = WorldPosition{kCell, {84, 120, 40}, Quaternion::from_heading(0.0f)};
    player.csetup_id = 0x02000001;
    player.public_weenie_desc.guid = kAyla;
    player.public_weenie_desc.name = "Ayla";
    receive(GameMessage{GameMessage::ObjectCreate{player}});
    const auto kinematics = runtime.world.resolve_self_movement_kinematics();
    EXPECT_TRUE(kinematics.has_value());

    // A learned spell is named from the spell table.
    const WorldEvents learned = receive(game_event(GameEvent{GameEvent::MagicUpdateSpell{{2, 0}}}));
    const auto spell = std::ranges::find_if(learned, [](const vornacle_world::WorldEvent& e) {
        return std::holds_alternative<vornacle_world::WorldEvent::SpellLearned>(e.value);
    });
    ASSERT_NE(spell, learned.end());
    EXPECT_EQ(std::get<vornacle_world::WorldEvent::SpellLearned>(spell->value).name, "Stone Skin");
}

}  // namespace
}  // namespace vornacle_core::client
