/*
 * Gives body ids a debug description and copies a scene body into the view handed to other
 * systems.
 */
#include "vornacle_world/spatial/body.hpp"

#include "vornacle_common/overloaded.hpp"

namespace vornacle_world::spatial {

using vornacle_common::overloaded;

void describe_to(vornacle_common::DebugWriter& d, const SpatialBodyId& id) {
    // Each kind prints its own label, so Entity(g) and LocalPlayer(g) stay distinct in logs.
    std::visit(overloaded{
                   [&](const SpatialBodyId::Entity& e) { d.raw(fmt::format("Entity({:?})", e.guid)); },
                   [&](const SpatialBodyId::LocalPlayer& p) { d.raw(fmt::format("LocalPlayer({:?})", p.guid)); },
                   [&](const SpatialBodyId::Ephemeral& e) { d.raw(fmt::format("Ephemeral({})", e.id)); },
               },
               id.value);
}

RuntimeBodyView RuntimeBodyView::of(const RuntimeBody& body) {
    // Every field but the last authoritative change instant is copied.
    return {body.body_id, body.pose,           body.authoritative_pose, body.velocity,
            body.omega,   body.motion_snapshot, body.mode,              body.contact};
}

}  // namespace vornacle_world::spatial
