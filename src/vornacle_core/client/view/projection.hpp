// The front ends' view of the world: the view events one world event becomes, and the
// snapshot a front end that subscribed late rebuilds its view from.
#pragma once

#include "vornacle_core/client/channels/broadcast.hpp"
#include "vornacle_core/client/view/events.hpp"
#include "vornacle_world/events.hpp"

namespace vornacle_world {
class WorldState;
}

namespace vornacle_core::client {

using ViewEventSender = BroadcastSender<ClientViewEvent>;
using ViewEventReceiver = BroadcastReceiver<ClientViewEvent>;

// Sends the view events of one world event, reading what else they show from `world` as it
// is now. `in_world` tells whether the client is in the world (fellowship activity shows
// only there).
void project_world_event(const vornacle_world::WorldEvent& event, const vornacle_world::WorldState& world,
                         bool in_world, ViewEventSender& out);

// Sends the player's own movement speeds as the world resolves them now.
void project_self_movement_kinematics(const vornacle_world::WorldState& world, ViewEventSender& out);

// Sends the cached state the stream otherwise only delivers as deltas: fellowship, vendor,
// trade (each possibly none), then every runtime body.
void send_initial_view_state_snapshot(const vornacle_world::WorldState& world, ViewEventSender& out);

}  // namespace vornacle_core::client
