// The initial view-state snapshot: copies of the world's cached social and body state, sent
// as the four events a late subscriber needs to rebuild its view.
#include <memory>
#include <vector>

#include "vornacle_core/client/view/projection.hpp"
#include "vornacle_world/world_state.hpp"

namespace vornacle_core::client {

void send_initial_view_state_snapshot(const vornacle_world::WorldState& world, ViewEventSender& out) {
    // The empty forms go out too: they tell a front end to clear that view.
    out.send({ClientViewEvent::FellowshipStateUpdated{world.fellowship}});
    out.send({ClientViewEvent::VendorStateUpdated{world.vendor}});
    out.send({ClientViewEvent::TradeStateUpdated{world.trade}});
    // Built once, shared read-only by every receiver.
    out.send({ClientViewEvent::RuntimeBodySnapshot{
        std::make_shared<const std::vector<RuntimeBodyView>>(world.runtime_body_views())}});
}

}  // namespace vornacle_core::client
