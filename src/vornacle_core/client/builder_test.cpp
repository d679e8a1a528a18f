/*
 * Tests ClientRuntimeBuilder from its chained setters through build_with_session's checks and side
 * effects, and load_assets against archives on disk. Archives are written into temporary
 * directories with write_asset_archive and opened through repository_of, so each case controls
 * exactly which assets exist. The failure table removes or truncates one asset at a time. It
 * checks the leading entries of the error chain and that the builder's earlier bootstrap survived.
 * Two tests read a committed archive under VORNACLE_DATS_DIR and skip when it is absent.
 */
#include "vornacle_core/client/builder.hpp"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vornacle_dat/archive/reader.hpp"
#include "vornacle_dat/archive/testing/temp_dir.hpp"
#include "vornacle_dat/file_type/skill_table.hpp"
#include "vornacle_dat/testing/synthetic_assets.hpp"

namespace vornacle_core::client {
namespace {

using vornacle_content::ContentRepository;
using vornacle_dat::testing::read_file;
using vornacle_dat::testing::SyntheticAsset;
using vornacle_dat::testing::synthetic_assets;
using vornacle_dat::testing::TempDir;
using vornacle_dat::testing::write_asset_archive;
using vornacle_world::WorldBootstrap;
using namespace vornacle_world::spatial;

// The directory comes from a compile-time macro. Tests that need this file skip rather than fail
// when it is missing.
const std::filesystem::path kRepositoryArchive = std::filesystem::path(VORNACLE_DATS_DIR) / "assets.vna";

// A repository over one archive file.
ContentRepository repository_of(const std::filesystem::path& path) {
    // A failed open is recorded as a test failure but still returns an empty repository, so the
    // caller's own assertions report what follows instead of the test crashing.
    auto reader = vornacle_dat::VnaReader::open(path);
    EXPECT_TRUE(reader.has_value()) << path;
    if (!reader) return ContentRepository();
    return ContentRepository({std::make_shared<const vornacle_dat::VnaReader>(std::move(*reader))});
}

// A solver that answers every body with one fixed pose, so its use is visible.
class MarkerPhysics final : public SpatialPhysics {
public:
    // Reads nothing but each body's id, so any output carrying this pose shows that this solver
    // ran and the basic one did not.
    SpatialSolveBatch solve(const SpatialSolveRequest& request, const SpatialScene&) const override {
        SpatialSolveBatch batch;
        for (const SolveBodyInput& body : request.bodies) {
            SolvedBodyKinematics solved;
            solved.body_id = body.body_id;
            solved.pose = WorldPosition{0x12340001, {1, 2, 3}, {}};
            solved.velocity = {7, 8, 9};
            batch.solved_bodies.push_back(solved);
        }
        return batch;
    }
};

TEST(CoreBuilder, BuildsAConnectedRuntimeAroundTheSession) {
    TempDir temp;
    const auto dumps = temp.file("a") / "b" / "dumps";
    const auto bootstrap = WorldBootstrap::synthetic();
    // The server address is set but not needed for building; the session is an in-memory test one.
    auto runtime = ClientRuntimeBuilder("account")
                       .server("game.example", 9000)
                       .world_bootstrap(bootstrap)
                       .message_dump_dir(dumps)
                       .build_with_session(vornacle_session::Session::new_test());
    ASSERT_TRUE(runtime.has_value()) << runtime.error().to_string();
    const ClientRuntime& client = **runtime;
    EXPECT_EQ(client.state, ClientState{ClientState::Connected{}});
    EXPECT_EQ(client.character_selection.account, "account");
    EXPECT_TRUE(std::filesystem::is_directory(dumps));  // with its missing parents
    EXPECT_EQ(client.message_dump_dir, dumps);
    EXPECT_EQ(client.message_dump_counter, 0u);
    EXPECT_EQ(client.view_events.capacity(), kViewEventCapacity);
    // Zero receivers right after building: events reach a front end only after it subscribes.
    EXPECT_EQ(client.view_events.receiver_count(), 0u);
    EXPECT_FALSE(client.command_receiver.has_value());  // reserved for a queueing front end
    EXPECT_FALSE(client.active_confirmation.has_value());
    // Compares shared pointers, so equality means the runtime holds the very table object the
    // bootstrap holds.
    EXPECT_EQ(client.world.skill_table, bootstrap->skill_table);  // shared, not copied
    // The synthetic bootstrap's skill table is empty, unlike the archive-loaded one tested below.
    EXPECT_TRUE(client.world.skill_table->skill_base_hash.empty());
    // With no solver set, dynamic_cast confirms that the scene's concrete physics is the basic
    // implementation.
    EXPECT_NE(dynamic_cast<const BasicSpatialPhysics*>(client.world.spatial.physics().get()), nullptr);
}

TEST(CoreBuilder, ACallersSolverIsTheOneTheSceneSolvesWith) {
    const auto physics = std::make_shared<const MarkerPhysics>();
    auto runtime = ClientRuntimeBuilder("account")
                       .world_bootstrap(WorldBootstrap::synthetic())
                       .spatial_physics(physics)
                       .build_with_session(vornacle_session::Session::new_test());
    ASSERT_TRUE(runtime.has_value()) << runtime.error().to_string();
    const SpatialScene& scene = (*runtime)->world.spatial;
    // Pointer equality shows that the caller's shared solver passed through unchanged.
    EXPECT_EQ(scene.physics(), physics);
    SpatialSolveRequest request;
    request.bodies.push_back({SpatialBodyId::entity(vornacle_common::Guid{5}), WorldPosition{}, std::nullopt});
    // Solving through the scene returns the marker's fixed pose for the single body, under the
    // same id it was given.
    const SpatialSolveBatch batch = scene.physics()->solve(request, scene);
    ASSERT_EQ(batch.solved_bodies.size(), 1u);
    EXPECT_EQ(batch.solved_bodies[0].pose.landblock_id, 0x12340001u);
    EXPECT_EQ(batch.solved_bodies[0].body_id, SpatialBodyId::entity(vornacle_common::Guid{5}));
}

TEST(CoreBuilder, WithoutBootstrapTheDumpDirectoryIsStillCreatedFirst) {
    TempDir temp;
    const auto dumps = temp.file("x") / "dumps";
    auto runtime = ClientRuntimeBuilder("account")
                       .server("game.example", 9000)
                       .message_dump_dir(dumps)
                       .build_with_session(vornacle_session::Session::new_test());
    ASSERT_FALSE(runtime.has_value());
    // The bootstrap check fails only after the directory step, which the next assertion observes.
    EXPECT_EQ(runtime.error().to_string(), "ClientRuntimeBuilder requires world bootstrap before connect()");
    EXPECT_TRUE(std::filesystem::is_directory(dumps));
}

TEST(CoreBuilder, AnUncreatableDumpDirectoryFailsWithItsPath) {
    TempDir temp;
    // A regular file where a parent directory should be makes create_directories fail.
    std::ofstream(temp.file("plain")) << "not a directory";
    const auto dumps = temp.file("plain") / "dumps";
    auto runtime = ClientRuntimeBuilder("account")
                       .world_bootstrap(WorldBootstrap::synthetic())
                       .message_dump_dir(dumps)
                       .build_with_session(vornacle_session::Session::new_test());
    ASSERT_FALSE(runtime.has_value());
    // what() gives only the outer context, which embeds the attempted path.
    EXPECT_EQ(runtime.error().what(), "failed to create message dump directory: " + dumps.string());
    ASSERT_EQ(runtime.error().chain().size(), 2u);  // the system's own text below it
    // The root holds the system's own error text, whose exact wording is not fixed here, so only
    // non-emptiness is checked.
    EXPECT_FALSE(runtime.error().root().empty());
}

TEST(CoreBuilder, LoadsARuntimeFromTheRepositoryArchive) {
    if (!std::filesystem::exists(kRepositoryArchive)) GTEST_SKIP() << kRepositoryArchive << " is absent";
    ClientRuntimeBuilder builder("account");
    // Loads into a named builder, then moves it, because build_with_session only exists on an
    // rvalue.
    ASSERT_TRUE(builder.load_assets(repository_of(kRepositoryArchive)).has_value());
    auto runtime = std::move(builder).build_with_session(vornacle_session::Session::new_test());
    ASSERT_TRUE(runtime.has_value()) << runtime.error().to_string();
    const WorldState& world = (*runtime)->world;
    EXPECT_TRUE(world.skill_table->skill_base_hash.contains(24));  // Run
    EXPECT_EQ(world.resolve_spell_name(2), "Stone Skin");
    // Token lookup is case sensitive: the lowercase token is known and the capitalised one is not.
    EXPECT_TRUE(world.soul_emote_catalog->is_known_token("wave"));
    EXPECT_FALSE(world.soul_emote_catalog->is_known_token("Wave"));
    EXPECT_TRUE(world.motion_kinematics->default_motion_table_for_setup(0x02000001).has_value());
}

// The committed archive is exactly what the generator writes today, so the two never drift.
TEST(CoreBuilder, RepositoryArchiveMatchesItsGenerator) {
    if (!std::filesystem::exists(kRepositoryArchive)) GTEST_SKIP() << kRepositoryArchive << " is absent";
    TempDir temp;
    // Regenerates the archive from synthetic_assets and compares it byte for byte with the
    // committed one.
    ASSERT_TRUE(write_asset_archive(temp.file("assets.vna"), synthetic_assets()).has_value());
    EXPECT_EQ(read_file(temp.file("assets.vna")), read_file(kRepositoryArchive))
        << "rewrite it: cmake --build --preset default --target assets";
}

TEST(CoreBuilder, AFailedLoadNamesItsStepAndKeepsTheEarlierBootstrap) {
    struct Case {
        std::uint32_t file_id;
        bool truncate;  // present but unreadable, rather than absent
        std::vector<std::string> chain;
    };
    // Each case names the asset to drop or truncate, and the leading error-chain entries expected,
    // outermost first.
    const std::vector<Case> cases{
        {0x0E000004, false,
         {"failed to load skill table for client runtime",
          "Missing asset eor/portal:0x0E000004 (skill table) in the mounted resource namespaces."}},
        {0x0E00000E, false,
         {"failed to load spell table for client runtime",
          "Missing asset eor/portal:0x0E00000E (spell table) in the mounted resource namespaces."}},
        {0x0E000018, false,
         {"failed to load XP table for client runtime",
          "Missing asset eor/portal:0x0E000018 (XP table) in the mounted resource namespaces."}},
        {0x4D4F544B, false,
         {"failed to load motion kinematics table for client runtime",
          "Missing asset vornacle/core:0x4D4F544B (motion kinematics table) in the mounted resource namespaces."}},
        {0x0E000007, false,
         {"failed to load soul emote catalog for client runtime",
          "failed to load chat pose table for soul emote catalog",
          "Missing asset eor/portal:0x0E000007 (chat pose table) in the mounted resource namespaces."}},
        {0x0E000004, true, {"failed to load skill table for client runtime", "failed to parse skill table"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("0x{:08X} truncated={}", c.file_id, c.truncate));
        std::vector<SyntheticAsset> assets;
        // Keeps every synthetic asset except the target. The target is either omitted, to test a
        // missing asset, or kept but cut to six bytes, to test a parse failure.
        for (SyntheticAsset& asset : synthetic_assets()) {
            if (asset.file_id != c.file_id) {
                assets.push_back(std::move(asset));
            } else if (c.truncate) {
                asset.bytes.resize(6);
                assets.push_back(std::move(asset));
            }
        }
        TempDir temp;
        ASSERT_TRUE(write_asset_archive(temp.file("assets.vna"), assets).has_value());

        // A distinct bootstrap set beforehand, which must still be the builder's after the failed
        // load.
        const auto earlier = WorldBootstrap::synthetic();
        ClientRuntimeBuilder builder("account");
        builder.world_bootstrap(earlier);
        const auto loaded = builder.load_assets(repository_of(temp.file("assets.vna")));
        ASSERT_FALSE(loaded.has_value());
        const auto& chain = loaded.error().chain();
        // Only a prefix of the chain is compared, so deeper entries below the expected ones do not
        // break the test.
        ASSERT_GE(chain.size(), c.chain.size()) << loaded.error().to_string();
        EXPECT_EQ(std::vector<std::string>(chain.begin(), chain.begin() + c.chain.size()), c.chain);
        // Pointer equality proves that the failed load left the field untouched.
        EXPECT_EQ(builder.world_bootstrap(), earlier);
    }
}

TEST(CoreBuilder, ASuccessfulLoadReplacesTheBootstrap) {
    TempDir temp;
    ASSERT_TRUE(write_asset_archive(temp.file("assets.vna"), synthetic_assets()).has_value());
    const auto earlier = WorldBootstrap::synthetic();
    ClientRuntimeBuilder builder("account");
    builder.world_bootstrap(earlier);
    ASSERT_TRUE(builder.load_assets(repository_of(temp.file("assets.vna"))).has_value());
    ASSERT_NE(builder.world_bootstrap(), nullptr);
    // A new bootstrap object replaces the synthetic one, and its spell table is populated from the
    // archive.
    EXPECT_NE(builder.world_bootstrap(), earlier);
    EXPECT_FALSE(builder.world_bootstrap()->spell_table->spells.empty());
}

}  // namespace
}  // namespace vornacle_core::client
