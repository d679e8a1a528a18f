// The simulation's frame steps in the form a test reads best: each returns, in a buffer of
// its own, what one call produced.
#pragma once

#include <chrono>
#include <optional>
#include <utility>
#include <vector>

#include "vornacle_common/guid.hpp"
#include "vornacle_core/client/movement/system.hpp"
#include "vornacle_core/client/simulation.hpp"
#include "vornacle_world/spatial/solve.hpp"
#include "vornacle_world/testing/collect.hpp"
#include "vornacle_world/world_state.hpp"

namespace vornacle_core::client::testing {

// The frame's request, or none when nothing moves.
inline std::optional<vornacle_world::spatial::SpatialSolveRequest> build_solve_request(
    const ClientSimulationSystem& simulation, std::chrono::nanoseconds step, const vornacle_world::WorldState& world,
    const MovementSystem& movement) {
    // The request and nearby buffers are fresh on each call, and the nearby guids are thrown away;
    // only the request reaches the test.
    vornacle_world::spatial::SpatialSolveRequest request;
    std::vector<vornacle_common::Guid> nearby;
    // A false result from fill_solve_request means nothing needs solving this frame, which the
    // test sees as nullopt.
    if (!simulation.fill_solve_request(request, nearby, step, world, movement)) return std::nullopt;
    return request;
}

inline vornacle_world::WorldEvents tick(ClientSimulationSystem& simulation, ClientSimulationSystem::Instant now,
                                        std::chrono::nanoseconds step, vornacle_world::WorldState& world,
                                        const MovementSystem& movement) {
    // collect supplies the buffer that tick appends to and returns it, so each call's events stay
    // separate from any other call's.
    return vornacle_world::testing::collect(
        [&](vornacle_world::WorldEvents& out) { simulation.tick(now, step, world, movement, out); });
}

inline vornacle_world::WorldEvents apply_solve_batch(vornacle_world::WorldState& world,
                                                     const vornacle_world::spatial::SpatialSolveBatch& batch) {
    // apply_solve_batch is static, so it needs no simulation instance; it only needs the world it
    // mutates and the solver's batch.
    return vornacle_world::testing::collect(
        [&](vornacle_world::WorldEvents& out) { ClientSimulationSystem::apply_solve_batch(world, batch, out); });
}

}  // namespace vornacle_core::client::testing
