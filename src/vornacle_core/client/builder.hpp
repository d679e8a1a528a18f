// Building a client runtime. `ClientRuntimeBuilder` gathers what a runtime is made of (the
// account, the game data, optionally a solver and a message-dump directory) and assembles
// it around an already opened session; it sends nothing itself. `build_test_client` gives
// a complete runtime over an in-memory session and an empty synthetic world, for use
// without a server or game data.
//
//     ClientRuntimeBuilder builder("account");
//     if (auto loaded = builder.load_assets(repository); !loaded) return loaded.error();
//     auto runtime = std::move(builder).message_dump_dir("dumps").build_with_session(std::move(session));
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "vornacle_common/error.hpp"
#include "vornacle_content/repository.hpp"
#include "vornacle_core/client/runtime.hpp"
#include "vornacle_session/session/session.hpp"
#include "vornacle_world/bootstrap.hpp"
#include "vornacle_world/spatial/physics.hpp"

namespace vornacle_core::client {

class ClientRuntimeBuilder {
public:
    using BootstrapHandle = std::shared_ptr<const vornacle_world::WorldBootstrap>;
    using PhysicsHandle = std::shared_ptr<const vornacle_world::spatial::SpatialPhysics>;
    struct ServerAddress {
        std::string host;
        std::uint16_t port = 0;
        friend bool operator==(const ServerAddress&, const ServerAddress&) = default;
    };

    explicit ClientRuntimeBuilder(std::string account) : account_(std::move(account)) {}

    // Setters replace one field and hand the builder back, so they chain on a temporary
    // and on a named builder alike.
    ClientRuntimeBuilder server(std::string host, std::uint16_t port) && {
        server(std::move(host), port);
        return std::move(*this);
    }
    ClientRuntimeBuilder& server(std::string host, std::uint16_t port) &;
    ClientRuntimeBuilder world_bootstrap(BootstrapHandle bootstrap) && {
        world_bootstrap(std::move(bootstrap));
        return std::move(*this);
    }
    ClientRuntimeBuilder& world_bootstrap(BootstrapHandle bootstrap) &;
    ClientRuntimeBuilder spatial_physics(PhysicsHandle physics) && {
        spatial_physics(std::move(physics));
        return std::move(*this);
    }
    ClientRuntimeBuilder& spatial_physics(PhysicsHandle physics) &;
    ClientRuntimeBuilder message_dump_dir(std::filesystem::path dir) && {
        message_dump_dir(std::move(dir));
        return std::move(*this);
    }
    ClientRuntimeBuilder& message_dump_dir(std::filesystem::path dir) &;

    // Reads the skill, spell and experience tables, the motion kinematics and the soul-emote
    // catalog, in that order, into a new bootstrap that replaces the builder's. The first
    // failure is returned under its step's context text ("failed to load skill table for
    // client runtime") and leaves the builder as it was.
    Result<void> load_assets(const vornacle_content::ContentRepository& repository);

    // Creates the dump directory (with its parents) when one is set, then assembles a runtime
    // in state Connected around the session, on the builder's solver or the basic one. Fails
    // without a bootstrap. The builder and the session are used up either way.
    Result<std::unique_ptr<ClientRuntime>> build_with_session(vornacle_session::Session session) &&;

    const std::string& account() const { return account_; }
    const std::optional<ServerAddress>& server() const { return server_; }
    const BootstrapHandle& world_bootstrap() const { return world_bootstrap_; }
    const PhysicsHandle& spatial_physics() const { return spatial_physics_; }
    const std::optional<std::filesystem::path>& message_dump_dir() const { return message_dump_dir_; }

private:
    std::string account_;
    // Kept for a step that opens the session itself; building from a session never reads it.
    std::optional<ServerAddress> server_;
    std::optional<std::filesystem::path> message_dump_dir_;
    BootstrapHandle world_bootstrap_;
    PhysicsHandle spatial_physics_;
};

// Account "test", a session addressed to 127.0.0.1:9000, the basic solver, the given state.
ClientRuntime build_test_client(ClientState state);

}  // namespace vornacle_core::client
