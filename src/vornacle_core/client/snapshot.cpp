// The initial view-state snapshot: copies of the world's cached social and body state, sent
// as the four events a late subscriber needs to rebuild its view.
#include <memory>
#include <vector>

#include "vornacle_core/client/runtime.hpp"

namespace vornacle_core::client {

void ClientRuntime::emit_initial_view_state_snapshot() {
    // The empty forms go out too: they tell a front end to clear that view.
    emit({ClientViewEvent::FellowshipStateUpdated{world.fellowship}});
    emit({ClientViewEvent::VendorStateUpdated{world.vendor}});
    emit({ClientViewEvent::TradeStateUpdated{world.trade}});
    // Built once, shared read-only by every receiver.
    emit({ClientViewEvent::RuntimeBodySnapshot{
        std::make_shared<const std::vector<RuntimeBodyView>>(world.runtime_body_views())}});
}

}  // namespace vornacle_core::client
