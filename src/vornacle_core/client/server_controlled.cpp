// Server-controlled movement of the local player, carried out on the client's side: a move
// toward an object is steered over the following ticks, anything else lands at once.
#include <algorithm>
#include <cmath>
#include <utility>

#include "vornacle_common/log.hpp"
#include "vornacle_core/client/logs.hpp"
#include "vornacle_core/client/motion_limits.hpp"
#include "vornacle_core/client/movement/system.hpp"
#include "vornacle_core/client/simulation.hpp"
#include "vornacle_session/session/session.hpp"
#include "vornacle_world/world_state.hpp"

namespace vornacle_core::client {

namespace {

using vornacle_common::Quaternion;
using vornacle_common::Vector3;
using vornacle_common::WorldPosition;
using vornacle_world::WorldState;
namespace spatial = vornacle_world::spatial;


constexpr float kMinSpeed = 0.1f;

// Where and how fast to steer for a move toward an object; none without a pose to start from.
std::optional<ServerControlledProjection> projection_toward(const vornacle_protocol::MoveToObject& move,
                                                            const WorldState& world) {
    const auto pose = world.local_player_runtime_pose();
    if (!pose) return std::nullopt;

    float use_radius = 0.0f;
    if (const auto* target = world.get_visible_entity(move.target)) {
        if (const double* stored = target->properties.floats.get(vornacle_common::PropertyFloat::UseRadius)) {
            use_radius = static_cast<float>(*stored);
        }
    }
    const float radius = std::max(use_radius + move.params.distance_to_object, 0.0f);

    // Stop `radius` short of the object on the side the player comes from; the side is found
    // across landblocks, not from the two local points.
    const WorldPosition origin{move.origin.cell_id.value, move.origin.position, {}};
    const Vector3 d = spatial::global_point(*pose) - spatial::global_point(origin);
    const Vector3 point = d.length_squared() > kStillSquared ? origin.coords + d / d.length() * radius
                                                             : origin.coords + Vector3{radius, 0, 0};

    float heading = move.params.desired_heading;
    if (std::fabs(heading) <= kHeadingSet) heading = point.heading_to(origin.coords);  // face the object
    // fmax: a speed or rate that is no number falls back to the slowest steer, not to NaN.
    const float speed = std::fmax(std::fmax(move.params.speed, kMinSpeed) * move.run_rate, kMinSpeed);
    return ServerControlledProjection{WorldPosition{origin.landblock_id, point, Quaternion::from_heading(heading)},
                                      speed};
}

}  // namespace

asio::awaitable<Result<ClientSimulationSystem::Events>> ClientSimulationSystem::handle_server_controlled_movement(
    vornacle_protocol::MovementEventData movement, MovementSystem& movement_system, WorldState& world,
    Session& session) const {
    simulation_log.info(">>> Processing server-initiated movement: {}. Control Sequence: {}",
             vornacle_protocol::to_string(movement.movement_type), movement.server_control_sequence);
    // While the server steers, the front end's next autonomous drive stays off the wire.
    movement_system.suppress_next_frontend_autonomous_wire_pulse = true;

    if (const auto* move = std::get_if<vornacle_protocol::MoveToObject>(&movement.data)) {
        auto projection = projection_toward(*move, world);
        if (!projection) co_return Events{};  // an earlier projection stays as it was
        movement_system.server_controlled_projection = std::move(projection);
        movement_system.refresh_autonomous_position_heartbeat_schedule(world.clock.steady_now(), world);
        co_return Events{};
    }

    movement_system.server_controlled_projection.reset();
    const auto solved = build_server_controlled_result(movement.data, world);
    if (!solved) co_return Events{};
    Events events;
    world.apply_solved_body_kinematics(*solved, events);
    const auto now = world.clock.steady_now();

    if (std::holds_alternative<vornacle_protocol::MovementInvalid>(movement.data)) {
        movement_system.refresh_autonomous_position_heartbeat_schedule(now, world);
        co_return events;
    }
    // The server learns the new pose at once; the pose stays applied when that fails.
    const MovementPacketMetadata metadata;  // named: g++ 12 may destroy an awaited temporary twice
    auto synced = co_await movement_system.send_autonomous_position_sync(now, world, session, metadata);
    if (!synced) co_return std::unexpected(std::move(synced.error()));
    co_return events;
}

}  // namespace vornacle_core::client
