// Runtime bodies: the locally simulated state of the player and of nearby objects, kept beside
// the pose the server last reported. `SpatialBodyId` keys them; `RuntimeBodyView` is the copy
// handed out to the movement system, the simulation and front ends.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <variant>

#include "vornacle_common/boxed_optional.hpp"
#include "vornacle_common/describe.hpp"
#include "vornacle_common/guid.hpp"
#include "vornacle_common/math.hpp"
#include "vornacle_common/numbered_enum.hpp"
#include "vornacle_common/position.hpp"
#include "vornacle_world/entity_motion.hpp"

namespace vornacle_world::spatial {

using vornacle_common::Guid;
using vornacle_common::Vector3;
using vornacle_common::WorldPosition;

// Which body: a world object, the local player's own character, or a body with no object.
// Entity(g) and LocalPlayer(g) are different keys.
struct SpatialBodyId {
    struct Entity {
        Guid guid;
        friend bool operator==(const Entity&, const Entity&) = default;
    };
    struct LocalPlayer {
        Guid guid;
        friend bool operator==(const LocalPlayer&, const LocalPlayer&) = default;
    };
    struct Ephemeral {
        std::uint64_t id = 0;
        friend bool operator==(const Ephemeral&, const Ephemeral&) = default;
    };

    std::variant<Entity, LocalPlayer, Ephemeral> value;

    static SpatialBodyId entity(Guid guid) { return {Entity{guid}}; }
    static SpatialBodyId local_player(Guid guid) { return {LocalPlayer{guid}}; }
    static SpatialBodyId ephemeral(std::uint64_t id) { return {Ephemeral{id}}; }

    bool is_local_player() const { return std::holds_alternative<LocalPlayer>(value); }
    bool is_ephemeral() const { return std::holds_alternative<Ephemeral>(value); }
    // The object's guid, Guid{} for an ephemeral body: for the per-frame paths, where
    // reading `guid()`'s optional back costs a stalled reload.
    Guid object_guid() const { return is_ephemeral() ? Guid{} : Guid{static_cast<std::uint32_t>(key())}; }
    // The object's guid; none for an ephemeral body.
    std::optional<Guid> guid() const {
        if (const auto* e = std::get_if<Entity>(&value)) return e->guid;
        if (const auto* p = std::get_if<LocalPlayer>(&value)) return p->guid;
        return std::nullopt;
    }

    // The kind and its one number: bodies are looked up by id several times a frame.
    friend bool operator==(const SpatialBodyId& a, const SpatialBodyId& b) {
        return a.value.index() == b.value.index() && a.key() == b.key();
    }

    // The guid, or the ephemeral number, as one integer; the kind tells them apart.
    // Read straight from the alternative: going through `guid()`'s optional costs a store
    // and a reload on every probe of a body table.
    std::uint64_t key() const {
        if (const auto* e = std::get_if<Entity>(&value)) return e->guid.value;
        if (const auto* p = std::get_if<LocalPlayer>(&value)) return p->guid.value;
        return std::get_if<Ephemeral>(&value)->id;
    }
};

// "Entity(0x00000001)", "LocalPlayer(0x50000001)", "Ephemeral(7)".
void describe_to(vornacle_common::DebugWriter& d, const SpatialBodyId& id);

#define VORNACLE_RUNTIME_BODY_MODES(X) \
    X(AuthoritativeOnly, 0) X(SimulatingMotionState, 1) X(SimulatingVelocity, 2) X(Suspended, 3)
VORNACLE_NUMBERED_ENUM(RuntimeBodyMode, VORNACLE_RUNTIME_BODY_MODES)

#define VORNACLE_SPATIAL_CONTACTS(X) X(Unknown, 0) X(Airborne, 1) X(Grounded, 2)
VORNACLE_NUMBERED_ENUM(SpatialContact, VORNACLE_SPATIAL_CONTACTS)

// A body as the scene keeps it.
struct RuntimeBody {
    SpatialBodyId body_id;
    WorldPosition pose;                             // the simulated pose
    std::optional<WorldPosition> authoritative_pose;  // the last pose adopted from the server
    Vector3 velocity;
    Vector3 omega;
    vornacle_common::BoxedOptional<EntityMotionSnapshot> motion_snapshot;  // most bodies have none
    RuntimeBodyMode mode = RuntimeBodyMode::AuthoritativeOnly;
    SpatialContact contact = SpatialContact::Unknown;
    // When the server's word last changed the body (a reconcile or a forced reset).
    std::optional<std::chrono::steady_clock::time_point> last_authoritative_change;

    friend bool operator==(const RuntimeBody&, const RuntimeBody&) = default;
};

// A copy of a body's fields, without the bookkeeping instant.
struct RuntimeBodyView {
    SpatialBodyId body_id;
    WorldPosition pose;
    std::optional<WorldPosition> authoritative_pose;
    Vector3 velocity;
    Vector3 omega;
    std::optional<EntityMotionSnapshot> motion_snapshot;
    RuntimeBodyMode mode = RuntimeBodyMode::AuthoritativeOnly;
    SpatialContact contact = SpatialContact::Unknown;

    static RuntimeBodyView of(const RuntimeBody& body);

    friend bool operator==(const RuntimeBodyView&, const RuntimeBodyView&) = default;
};

VORNACLE_DESCRIBE(RuntimeBody, body_id, pose, authoritative_pose, velocity, omega, motion_snapshot, mode, contact)
VORNACLE_DESCRIBE(RuntimeBodyView, body_id, pose, authoritative_pose, velocity, omega, motion_snapshot, mode,
                  contact)

}  // namespace vornacle_world::spatial

// Inline: the simulation looks bodies up several times per body per frame.
template <>
struct std::hash<vornacle_world::spatial::SpatialBodyId> {
    std::size_t operator()(const vornacle_world::spatial::SpatialBodyId& id) const noexcept {
        using vornacle_world::spatial::SpatialBodyId;
        // The variant index goes into the high bits so Entity(g) and LocalPlayer(g) hash apart.
        return std::hash<std::uint64_t>{}(id.key() ^ (static_cast<std::uint64_t>(id.value.index()) << 61));
    }
};
