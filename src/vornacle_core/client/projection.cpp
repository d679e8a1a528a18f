// World-event projection: the view events that tell the front ends about one world event.
#include "vornacle_common/overloaded.hpp"
#include "vornacle_core/client/runtime.hpp"

namespace vornacle_core::client {

void ClientRuntime::emit_world_view_projection(const WorldEvent& event) {
    using WE = WorldEvent;
    std::visit(vornacle_common::overloaded{
                   [&](const WE::ServerTimeSynced& e) { emit({ClientViewEvent::ServerTimeSynced{e.server_time}}); },
                   [](const auto&) {},
               },
               event.value);
}

}  // namespace vornacle_core::client
