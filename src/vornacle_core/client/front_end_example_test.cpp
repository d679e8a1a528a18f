// The README's front-end example, compiled and run: the text between the two markers below
// is the README's code block, character for character, and a test here holds the two
// together. The example drives a runtime built from the repository's asset archive while the
// test plays the server, feeding it payloads made with the protocol's own writers.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/address.hpp>
#include <asio/use_future.hpp>
#include <gtest/gtest.h>

#include "vornacle_content/repository.hpp"
#include "vornacle_core/client/builder.hpp"
#include "vornacle_dat/archive/reader.hpp"
#include "vornacle_protocol/messages/game_message.hpp"

namespace vornacle_core::client {
namespace {
namespace front_end_example {

using namespace std::chrono_literals;
using vornacle_protocol::Bytes;

// The front end's display: the example hands it each view event it reads.
std::vector<ClientViewEvent> shown;
void show(const ClientViewEvent& event) { shown.push_back(event); }

// [front-end example]
// The front end's one task: it awaits every call on the runtime, one after another.
asio::awaitable<Result<void>> play(std::filesystem::path archive, std::vector<Bytes> received) {
    auto reader = vornacle_dat::VnaReader::open(archive);
    if (!reader) co_return std::unexpected(reader.error().to_error());
    const vornacle_content::ContentRepository assets({std::make_shared<vornacle_dat::VnaReader>(std::move(*reader))});

    // In memory here; a real front end passes its own UDP socket behind the same interface.
    auto session = vornacle_session::Session::new_with_transport(
        std::make_unique<vornacle_session::MockTransport>(), {asio::ip::make_address("127.0.0.1"), 9000});
    ClientRuntimeBuilder builder("account");
    if (auto loaded = builder.load_assets(assets); !loaded) co_return loaded;
    auto built = std::move(builder).build_with_session(std::move(session));
    if (!built) co_return std::unexpected(built.error());
    ClientRuntime& runtime = **built;
    ViewEventReceiver view = runtime.subscribe_client_view_events();

    ClientCommand login{ClientCommand::Login{"password"}};
    if (auto sent = co_await runtime.handle_command(std::move(login)); !sent) co_return sent;

    vornacle_world::WorldEvents solved;  // the simulation's output, kept from frame to frame
    for (Bytes& payload : received) {    // one frame a payload here; a real loop takes what arrived
        auto handled = co_await runtime.handle_message(std::move(payload));
        if (!handled) co_return std::unexpected(handled.error());
        const auto now = std::chrono::steady_clock::now();
        auto ticked = co_await runtime.movement.tick(now, runtime.world, runtime.session);
        if (!ticked) co_return std::unexpected(ticked.error());
        solved.clear();
        runtime.simulation.tick(now, 16ms, runtime.world, runtime.movement, solved);
    }
    for (auto got = view.try_recv(); std::holds_alternative<ClientViewEvent>(got); got = view.try_recv()) {
        show(std::get<ClientViewEvent>(got));  // until Empty (or Lagged, or Closed)
    }
    co_return Result<void>{};
}

Result<void> run_front_end(std::filesystem::path archive, std::vector<Bytes> received) {
    asio::io_context io;  // the front end's loop, with the runtime's task spawned on it
    auto done = asio::co_spawn(io, play(std::move(archive), std::move(received)), asio::use_future);
    io.run();
    return done.get();
}
// [front-end example end]

// --- The server's side ------------------------------------------------------------------

constexpr vornacle_common::Guid kHero{0x50000001};
constexpr vornacle_common::Guid kHerald{0x80000100};

// An object standing in view; with a setup, the archive's motion tables move it.
vornacle_protocol::GameMessage object_appears(vornacle_common::Guid guid, std::string name, std::uint32_t setup) {
    vornacle_protocol::ObjectDescriptionData d;
    d.physics_flags = vornacle_protocol::PhysicsDescriptionFlag::POSITION;
    if (setup != 0) {
        d.physics_flags = d.physics_flags | vornacle_protocol::PhysicsDescriptionFlag::CSETUP;
        d.csetup_id = setup;
    }
    d.pos = vornacle_common::WorldPosition{0xA9B40021, {84, 120, 40}, vornacle_common::Quaternion::from_heading(0.0f)};
    d.public_weenie_desc.guid = guid;
    d.public_weenie_desc.name = std::move(name);
    return vornacle_protocol::GameMessage{vornacle_protocol::GameMessage::ObjectCreate{std::move(d)}};
}

// What a server says after a login: the characters, the player in the world with its body,
// someone beside it who speaks.
std::vector<Bytes> opening_of_a_visit() {
    using vornacle_protocol::GameMessage;
    vornacle_protocol::CharacterListData list;
    list.characters = {{kHero, "Ayla", 0}};
    list.max_slots = 5;
    list.account_name = "account";
    const std::vector<GameMessage> messages{
        GameMessage{GameMessage::CharacterList{std::move(list)}},
        GameMessage{GameMessage::PlayerCreate{{kHero}}},
        object_appears(kHero, "Ayla", 0x02000001),
        object_appears(kHerald, "Town Crier", 0),
        GameMessage{GameMessage::HearSpeech{{"Hear ye!", kHerald.value, "Town Crier", 2}}},
    };
    std::vector<Bytes> out;
    for (const GameMessage& message : messages) out.push_back(vornacle_protocol::to_bytes(message));
    return out;
}

TEST(CoreFrontEndExample, DrivesARuntimeFromLoginIntoTheWorld) {
    using V = ClientViewEvent;
    shown.clear();
    const auto played = run_front_end(std::filesystem::path(VORNACLE_DATS_DIR) / "assets.vna", opening_of_a_visit());
    ASSERT_TRUE(played.has_value()) << played.error().to_string();

    std::vector<std::string_view> kinds;
    for (const V& event : shown) kinds.push_back(event.kind_name());
    ASSERT_EQ(kinds, (std::vector<std::string_view>{"StatusChanged", "CharacterList", "PlayerCreated", "StatusChanged",
                                                    "EntityCreated", "SelfMovementKinematicsUpdated", "EntityCreated",
                                                    "SpeechHeard"}));
    EXPECT_EQ(shown[2], (V{V::PlayerCreated{kHero, "Ayla"}}));
    EXPECT_EQ(shown[3], (V{V::StatusChanged{{ClientState::InWorld{}}}}));
    // The player's speeds come from the archive's motion kinematics.
    EXPECT_TRUE(std::get<V::SelfMovementKinematicsUpdated>(shown[5].value).kinematics.has_value());
    EXPECT_EQ(shown[7], (V{V::SpeechHeard{vornacle_protocol::ChatMessageTypeId::from(2), "Town Crier", "Hear ye!"}}));
}

// --- The README's block ------------------------------------------------------------------

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The lines strictly between the two marker lines, or none when either is missing.
std::optional<std::string> marked_text(const std::string& source) {
    constexpr std::string_view begin = "// [front-end example]\n";
    constexpr std::string_view end = "// [front-end example end]\n";
    const auto from = source.find(begin);
    if (from == std::string::npos) return std::nullopt;
    const auto to = source.find(end, from);
    if (to == std::string::npos) return std::nullopt;
    return source.substr(from + begin.size(), to - from - begin.size());
}

TEST(CoreFrontEndExample, TheReadmesCodeBlockIsThisTestsText) {
    const std::filesystem::path root = VORNACLE_SOURCE_DIR;
    const auto example = marked_text(read_file(root / "src/vornacle_core/client/front_end_example_test.cpp"));
    ASSERT_TRUE(example.has_value()) << "the markers are gone from front_end_example_test.cpp";
    ASSERT_GT(example->size(), 0u);
    const std::string readme = read_file(root / "README.md");
    ASSERT_FALSE(readme.empty()) << root / "README.md";
    // The whole fenced block, so that a block cut short or grown does not pass.
    EXPECT_TRUE(readme.contains("```cpp\n" + *example + "```\n"))
        << "README.md's front-end block differs from the example; it should read:\n```cpp\n" << *example << "```";
}

}  // namespace front_end_example
}  // namespace
}  // namespace vornacle_core::client
