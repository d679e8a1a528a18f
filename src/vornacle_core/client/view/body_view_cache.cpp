/*
 * Keeps a front end's copy of runtime bodies, keyed by body id, and turns them into spatial
 * samples. apply_view_event sends snapshots and updates into the map through upsert_runtime_body,
 * and it erases or clears for removals and resets. spatial_sample looks a guid up under its
 * local-player id and then under its entity id. spatial_sample_or_authoritative falls back to the
 * entity's own fields.
 */
#include "vornacle_core/client/view/body_view_cache.hpp"

#include <variant>

#include "vornacle_common/overloaded.hpp"

namespace vornacle_core::client {

void RuntimeBodyViewCache::apply_view_event(const ClientViewEvent& event, Instant /*received*/) {
    using E = ClientViewEvent;
    std::visit(vornacle_common::overloaded{
                   [&](const E::RuntimeBodySnapshot& snapshot) {
                       // The map is cleared before the null check, so a snapshot without a vector
                       // empties the cache just as a reset does.
                       bodies_.clear();
                       if (!snapshot.bodies) return;
                       // Because each view is upserted, a snapshot that lists one id twice keeps
                       // the later view.
                       for (const RuntimeBodyView& view : *snapshot.bodies) upsert_runtime_body(view);
                   },
                   [&](const E::RuntimeBodyUpdated& updated) { upsert_runtime_body(*updated.body); },
                   [&](const E::RuntimeBodyRemoved& removed) { bodies_.erase(removed.body_id); },
                   [&](const E::RuntimeBodiesReset&) { bodies_.clear(); },
                   [&](const E::ViewReset&) { bodies_.clear(); },
                   [](const auto&) {},
               },
               event.value);
}

void RuntimeBodyViewCache::upsert_runtime_body(const RuntimeBodyView& view) { bodies_.insert_or_assign(view.body_id, view); }

std::optional<SpatialSample> RuntimeBodyViewCache::spatial_sample(Guid guid) const {
    if (bodies_.empty()) return std::nullopt;
    // Ephemeral ids are never built from a guid here, so an ephemeral body is never returned as a
    // sample.
    auto it = bodies_.find(SpatialBodyId::local_player(guid));
    if (it == bodies_.end()) it = bodies_.find(SpatialBodyId::entity(guid));
    if (it == bodies_.end()) return std::nullopt;
    const RuntimeBodyView& view = it->second;
    return SpatialSample{
        .guid = guid,
        .motion = view.motion_snapshot,
        .pose = view.pose,
        .authoritative_pose = view.authoritative_pose.value_or(view.pose),
        .velocity = view.velocity,
        .omega = view.omega,
        .mode = view.mode,
    };
}

SpatialSample RuntimeBodyViewCache::spatial_sample_or_authoritative(const vornacle_world::Entity& entity) const {
    if (auto sample = spatial_sample(entity.guid)) return *std::move(sample);
    return SpatialSample{
        .guid = entity.guid,
        .motion = entity.motion,
        .pose = entity.position,
        .authoritative_pose = entity.position,
        .velocity = entity.velocity,
        .omega = entity.omega,
        .mode = RuntimeBodyMode::AuthoritativeOnly,
    };
}

}  // namespace vornacle_core::client
