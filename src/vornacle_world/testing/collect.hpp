// The world's appending operations in the form a test reads best: each returns, in a buffer
// of its own, what one call appended.
//
//     EXPECT_EQ(vornacle_world::testing::handle(world, message).size(), 2u);
#pragma once

#include "vornacle_protocol/messages/game_message.hpp"
#include "vornacle_world/events.hpp"
#include "vornacle_world/spatial/solve.hpp"
#include "vornacle_world/world_state.hpp"

namespace vornacle_world::testing {

// What `append(out)` put into a fresh `Out`.
template <class Out = WorldEvents, class Append>
Out collect(Append append) {
    Out out;
    append(out);
    return out;
}

inline WorldEvents handle(WorldState& world, const vornacle_protocol::GameMessage& message) {
    return collect([&](WorldEvents& out) { world.handle_message(message, out); });
}

inline WorldEvents apply_body_event(WorldState& world, const spatial::SpatialBodyEvent& event) {
    return collect([&](WorldEvents& out) { world.apply_spatial_body_event(event, out); });
}

inline WorldEvents apply_solved(WorldState& world, const spatial::SolvedBodyKinematics& solved) {
    return collect([&](WorldEvents& out) { world.apply_solved_body_kinematics(solved, out); });
}

}  // namespace vornacle_world::testing
