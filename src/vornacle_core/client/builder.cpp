#include "vornacle_core/client/builder.hpp"

#include <memory>
#include <utility>

namespace vornacle_core::client {

ClientRuntime build_test_client(ClientState state) {
    // The channel's own receiving end is not kept: front ends subscribe.
    ViewEventSender view_events(kViewEventCapacity);
    return ClientRuntime(vornacle_session::Session::new_test(),
                         WorldState::synthetic_with_spatial_physics(
                             std::make_shared<const vornacle_world::spatial::BasicSpatialPhysics>()),
                         std::move(view_events), "test", std::nullopt, std::move(state));
}

}  // namespace vornacle_core::client
