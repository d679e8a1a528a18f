// RuntimeBodyViewCache: the store a front end keeps of the runtime bodies it has heard of on
// the view-event stream. Fed every received event, it answers where an object is now and how
// it moves; without a cached body the object's own authoritative state answers. The runtime
// itself never holds one.
//
//     RuntimeBodyViewCache cache;
//     cache.apply_view_event(event, now);            // for each event received, in order
//     auto sample = cache.spatial_sample_or_authoritative(entity);
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <unordered_map>

#include "vornacle_common/describe.hpp"
#include "vornacle_core/client/view/events.hpp"
#include "vornacle_world/entity.hpp"

namespace vornacle_core::client {

using vornacle_world::EntityMotionSnapshot;
using vornacle_world::spatial::RuntimeBodyMode;

// Where an object is and how it moves, as of the latest body view (the view's contact is
// not part of it).
struct SpatialSample {
    Guid guid;
    std::optional<EntityMotionSnapshot> motion;
    WorldPosition pose;                // the simulated pose
    WorldPosition authoritative_pose;  // the server's last pose, or `pose` when there is none
    Vector3 velocity;
    Vector3 omega;
    RuntimeBodyMode mode = RuntimeBodyMode::AuthoritativeOnly;

    friend bool operator==(const SpatialSample&, const SpatialSample&) = default;
};
VORNACLE_DESCRIBE(SpatialSample, guid, motion, pose, authoritative_pose, velocity, omega, mode)

class RuntimeBodyViewCache {
public:
    using Instant = std::chrono::steady_clock::time_point;

    // Takes in one event: a body snapshot replaces everything, an update or removal changes
    // one body, a reset empties the cache; other events change nothing. The instant is
    // accepted for the front end's convenience and not consulted.
    void apply_view_event(const ClientViewEvent& event, Instant received);
    // Stores a copy of the view under its body id, replacing an earlier one.
    void upsert_runtime_body(const RuntimeBodyView& view);

    // The object's cached body, its local-player body first; none when neither is cached.
    std::optional<SpatialSample> spatial_sample(Guid guid) const;
    // The cached sample, or one made from the entity alone in mode AuthoritativeOnly.
    SpatialSample spatial_sample_or_authoritative(const vornacle_world::Entity& entity) const;

    std::size_t size() const { return bodies_.size(); }
    bool empty() const { return bodies_.empty(); }

private:
    std::unordered_map<SpatialBodyId, RuntimeBodyView> bodies_;
};

}  // namespace vornacle_core::client
