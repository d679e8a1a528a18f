/*
 * Implements the builder's setters, asset loading and runtime assembly, plus a factory for test
 * runtimes. Each lvalue setter overwrites one field and returns the builder, and the header's
 * rvalue overloads forward to them. load_assets reads five assets from the repository in a fixed
 * order and, only once all of them succeed, installs a fresh shared bootstrap. build_with_session
 * consumes the builder. It creates the dump directory, checks that a bootstrap is set, picks a
 * solver, and moves the session, account and dump path into a new ClientRuntime in state
 * Connected. build_test_client skips the builder and assembles a runtime directly over a synthetic
 * world.
 */
#include "vornacle_core/client/builder.hpp"

#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "vornacle_dat/file_type/motion_kinematics.hpp"
#include "vornacle_dat/file_type/skill_table.hpp"
#include "vornacle_dat/file_type/spell_table.hpp"
#include "vornacle_dat/file_type/xp_table.hpp"

namespace vornacle_core::client {

using vornacle_common::Error;
using vornacle_world::WorldBootstrap;
using vornacle_world::spatial::BasicSpatialPhysics;

// A second call replaces the first address; build_with_session does not consult this field.
ClientRuntimeBuilder& ClientRuntimeBuilder::server(std::string host, std::uint16_t port) & {
    server_ = ServerAddress{std::move(host), port};
    return *this;
}

ClientRuntimeBuilder& ClientRuntimeBuilder::world_bootstrap(BootstrapHandle bootstrap) & {
    world_bootstrap_ = std::move(bootstrap);
    return *this;
}

ClientRuntimeBuilder& ClientRuntimeBuilder::spatial_physics(PhysicsHandle physics) & {
    spatial_physics_ = std::move(physics);
    return *this;
}

ClientRuntimeBuilder& ClientRuntimeBuilder::message_dump_dir(std::filesystem::path dir) & {
    message_dump_dir_ = std::move(dir);
    return *this;
}

Result<void> ClientRuntimeBuilder::load_assets(const vornacle_content::ContentRepository& repository) {
    namespace ft = vornacle_dat::file_type;
    // Everything is read into locals first, so a failure leaves the builder untouched.
    auto skills = repository.read_asset<ft::SkillTable>("skill table");
    // Each failure is wrapped in a context line naming its step, so the error chain reads
    // outermost step first, with the repository's own message below it.
    if (!skills) return std::unexpected(std::move(skills.error()).context("failed to load skill table for client runtime"));
    auto spells = repository.read_asset<ft::SpellTable>("spell table");
    if (!spells) return std::unexpected(std::move(spells.error()).context("failed to load spell table for client runtime"));
    auto xp = repository.read_asset<ft::XpTable>("XP table");
    if (!xp) return std::unexpected(std::move(xp.error()).context("failed to load XP table for client runtime"));
    auto kinematics = repository.read_asset<ft::MotionKinematics>("motion kinematics table");
    if (!kinematics) {
        return std::unexpected(
            std::move(kinematics.error()).context("failed to load motion kinematics table for client runtime"));
    }
    // The emote catalog has its own reader rather than read_asset. Its error can already carry an
    // inner context, which gives a three-entry chain.
    auto emotes = repository.read_soul_emote_catalog();
    if (!emotes) {
        return std::unexpected(std::move(emotes.error()).context("failed to load soul emote catalog for client runtime"));
    }
    // Reached only after all five reads succeeded. The tables move into WorldBootstrap::make, and
    // the result is held as shared const so that runtimes built from it point at the same tables.
    world_bootstrap_ = std::make_shared<const WorldBootstrap>(WorldBootstrap::make(
        std::move(*skills), std::move(*spells), std::move(*xp), std::move(*kinematics), std::move(*emotes)));
    return {};
}

Result<std::unique_ptr<ClientRuntime>> ClientRuntimeBuilder::build_with_session(vornacle_session::Session session) && {
    // The directory comes first: a builder without a bootstrap still creates it.
    if (message_dump_dir_) {
        std::error_code error;
        // The error_code overload turns a failure into a Result instead of an exception. The call
        // also succeeds when the directory already exists.
        std::filesystem::create_directories(*message_dump_dir_, error);
        if (error) {
            // The system message becomes the root and the path-bearing text the outer context,
            // giving a two-entry chain.
            return std::unexpected(
                Error(error.message()).context(fmt::format("failed to create message dump directory: {}",
                                                           message_dump_dir_->string())));
        }
    }
    if (!world_bootstrap_) return vornacle_common::fail("ClientRuntimeBuilder requires world bootstrap before connect()");

    // A caller's solver is moved out of the builder. When none is set, a new BasicSpatialPhysics
    // is made for this runtime alone.
    PhysicsHandle physics = spatial_physics_ ? std::move(spatial_physics_) : std::make_shared<const BasicSpatialPhysics>();
    // The channel's own receiving end is not kept: front ends subscribe.
    ViewEventSender view_events(kViewEventCapacity);
    // The runtime starts in Connected because the session it is given is already open. The account
    // and dump path are moved out of this rvalue builder.
    return std::unique_ptr<ClientRuntime>(
        new ClientRuntime(std::move(session), WorldState::new_with_spatial_physics(world_bootstrap_, std::move(physics)),
                          std::move(view_events), std::move(account_), std::move(message_dump_dir_),
                          ClientState{ClientState::Connected{}}));
}

// No directory is created and no bootstrap is needed here. The world is synthetic, the dump
// directory is nullopt and the caller chooses the state.
ClientRuntime build_test_client(ClientState state) {
    ViewEventSender view_events(kViewEventCapacity);
    return ClientRuntime(vornacle_session::Session::new_test(),
                         WorldState::synthetic_with_spatial_physics(std::make_shared<const BasicSpatialPhysics>()),
                         std::move(view_events), "test", std::nullopt, std::move(state));
}

}  // namespace vornacle_core::client
