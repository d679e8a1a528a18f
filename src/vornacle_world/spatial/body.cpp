#include "vornacle_world/spatial/body.hpp"

#include "vornacle_common/overloaded.hpp"

namespace vornacle_world::spatial {

using vornacle_common::overloaded;

std::optional<Guid> SpatialBodyId::guid() const {
    return std::visit(overloaded{
                          [](const Entity& e) -> std::optional<Guid> { return e.guid; },
                          [](const LocalPlayer& p) -> std::optional<Guid> { return p.guid; },
                          [](const Ephemeral&) -> std::optional<Guid> { return std::nullopt; },
                      },
                      value);
}

void describe_to(vornacle_common::DebugWriter& d, const SpatialBodyId& id) {
    std::visit(overloaded{
                   [&](const SpatialBodyId::Entity& e) { d.raw(fmt::format("Entity({:?})", e.guid)); },
                   [&](const SpatialBodyId::LocalPlayer& p) { d.raw(fmt::format("LocalPlayer({:?})", p.guid)); },
                   [&](const SpatialBodyId::Ephemeral& e) { d.raw(fmt::format("Ephemeral({})", e.id)); },
               },
               id.value);
}

RuntimeBodyView RuntimeBodyView::of(const RuntimeBody& body) {
    return {body.body_id, body.pose,           body.authoritative_pose, body.velocity,
            body.omega,   body.motion_snapshot, body.mode,              body.contact};
}

}  // namespace vornacle_world::spatial

std::size_t std::hash<vornacle_world::spatial::SpatialBodyId>::operator()(
    const vornacle_world::spatial::SpatialBodyId& id) const noexcept {
    using namespace vornacle_world::spatial;
    // The variant index goes into the high bits so Entity(g) and LocalPlayer(g) hash apart.
    const std::uint64_t payload = std::visit(
        vornacle_common::overloaded{
            [](const SpatialBodyId::Entity& e) -> std::uint64_t { return e.guid.value; },
            [](const SpatialBodyId::LocalPlayer& p) -> std::uint64_t { return p.guid.value; },
            [](const SpatialBodyId::Ephemeral& e) { return e.id; },
        },
        id.value);
    return std::hash<std::uint64_t>{}(payload ^ (static_cast<std::uint64_t>(id.value.index()) << 61));
}
