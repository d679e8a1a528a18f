// Local drive of MovementSystem: what the local player intends in one simulation step, in the
// solver's terms, and the manual-drive integrator that moves the runtime pose directly against
// the scene's collision geometry. All arithmetic is single precision.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "vornacle_common/log.hpp"
#include "vornacle_core/client/logs.hpp"
#include "vornacle_core/client/motion_limits.hpp"
#include "vornacle_common/properties/object.hpp"
#include "vornacle_core/client/movement/local_drive.hpp"
#include "vornacle_core/client/movement/system.hpp"
#include "vornacle_world/spatial/collision.hpp"
#include "vornacle_world/world_state.hpp"

namespace vornacle_core::client {

namespace {

using vornacle_common::Guid;
using vornacle_common::Quaternion;
using vornacle_common::Vector3;
using vornacle_common::WorldPosition;
using vornacle_world::SelfMovementCapabilities;
namespace spatial = vornacle_world::spatial;


// Floor on a projection step's time: with a zero dt the step still covers at least 0.001 s of
// travel.
constexpr float kMinStepSeconds = 0.001f;
// Floor on a projection's speed, so a zero or negative speed still moves toward the target.
constexpr float kMinProjectionSpeed = 0.1f;
// Shortest projection step unless the target is nearer. For example, 1 ms at speed 0.05 gives
// 0.00005, which is raised to 0.05.
constexpr float kMinProjectionStep = 0.05f;
// Planar radius of the local body, used by the structure and entity clamps and as part of the
// entity search reach.
constexpr float kBodyRadius = 0.4f;
// Height of the local body, used against cell walls and to keep its top below an indoor box's
// ceiling.
constexpr float kBodyHeight = 1.8f;
// Extra distance searched for entities beyond the step and the body radius.
constexpr float kEntitySearchMargin = 2.0f;
// Added to vertical_speed once per second of step. A body rising at 5 for 0.1 s ends at 5 - 0.98 =
// 4.02 and climbs 0.402.
constexpr float kGravity = -9.8f;
// An indoor body is lifted to this much above the floor, so a floor at z 1 yields z 1.005.
constexpr float kFloorOffset = 0.005f;
// Indoors the floor search starts this far above the cell box's top.
constexpr float kFloorSearchAboveBox = 1.0f;
// Without a cell box the floor search starts this far above the body's own height.
constexpr float kFloorSearchAboveBody = 100.0f;
// A yaw rate whose magnitude is at or below this leaves the rotation untouched.
constexpr float kTurnThreshold = 1.1920929e-7f;
// Backsteps and strafes move at one unit per second whatever the motion table says.
constexpr float kSideSpeed = 1.0f;

// The conversion goes through double, and only the result is narrowed to float; 100 ms gives 0.1f.
float seconds_of(std::chrono::nanoseconds dt) {
    return static_cast<float>(static_cast<double>(dt.count()) / 1e9);
}

// The unit direction a heading faces in x-y.
Vector3 facing(float heading) { return {-std::cos(heading), std::sin(heading), 0.0f}; }

// Null both when no drive is active and when the active drive is autonomous, so only a manual
// drive feeds the manual paths.
const MotionState* manual_state(const std::optional<ActiveDriveState>& drive) {
    if (!drive) return nullptr;
    const auto* manual = std::get_if<ActiveDriveIntent::Manual>(&drive->intent.value);
    return manual ? &manual->state : nullptr;
}

// One manual step's planar velocity and its angular velocity, both zero unless the motion state
// sets them.
struct PlanarMotion {
    Vector3 velocity;  // z always 0
    Vector3 omega;
};

// A manual motion's world velocity for a body facing `heading`, and its turn.
PlanarMotion manual_motion(const MotionState& state, float heading, const SelfMovementCapabilities& capabilities) {
    using vornacle_common::kPi;
    using vornacle_common::wrap_heading;
    // Base velocities and turn rates come from the capabilities' kinematics; only a forward run is
    // scaled by the run rate.
    const auto& k = capabilities.kinematics();
    PlanarMotion m;
    if (state.locomotion) {
        switch (*state.locomotion) {
            case Locomotion::Forward: {
                const float speed = state.gait == Gait::Run
                                        ? k.base_run_forward_velocity.length() * capabilities.run_rate()
                                        : k.base_walk_forward_velocity.length();
                // facing(π/2) is (0, 1, 0) and facing(π) is (1, 0, 0), so a heading of π/2 walks
                // +y.
                m.velocity = facing(heading) * speed;
                break;
            }
            // A backstep faces the heading turned by π, at the fixed side speed.
            case Locomotion::Backstep: m.velocity = facing(wrap_heading(heading + kPi)) * kSideSpeed; break;
            // Turning the heading by -π/2 from π/2 gives 0, so a left strafe for a body facing +y
            // moves along -x.
            case Locomotion::StrafeLeft: m.velocity = facing(wrap_heading(heading - kPi / 2)) * kSideSpeed; break;
            case Locomotion::StrafeRight: m.velocity = facing(wrap_heading(heading + kPi / 2)) * kSideSpeed; break;
        }
    }
    // Locomotion and turning are independent, so a state may both move and turn, or do neither.
    if (state.turning) {
        m.omega = *state.turning == TurnDirection::Left ? k.base_turn_left_omega : k.base_turn_right_omega;
        // A given turn speed keeps the base omega's direction but replaces its length: a right
        // turn at 3 becomes (0, 0, -3). A zero base omega stays zero rather than dividing by zero.
        if (state.turn_speed) {
            const float length = m.omega.length();
            m.omega = length == 0.0f ? Vector3{} : m.omega / length * *state.turn_speed;
        }
    }
    return m;
}

// Cell 0 is treated as not indoor, so a pose in it takes the outdoor paths.
constexpr bool is_indoor(std::uint32_t cell) { return !vornacle_common::is_outdoor_cell_id(cell) && cell != 0; }

// Shortens the planar step by the walls, doors and boxes of the pose's cell or the buildings
// around it. Sets `frozen` for an indoor cell the scene has no geometry for: nothing there
// can be trusted, so the body holds still.
Vector3 clamp_against_structure(const spatial::SpatialScene& scene, const WorldPosition& pose, Vector3 d,
                                bool& frozen) {
    // Outdoors only nearby buildings shorten the step, and the body is never frozen.
    if (!is_indoor(pose.landblock_id)) {
        const auto buildings = scene.building_aabbs_near_pose(pose);
        if (!buildings.empty()) d = spatial::clamp_delta_against_buildings(buildings, pose, d, kBodyRadius);
        return d;
    }
    const std::uint32_t cell = scene.current_cell(pose);
    const auto triangles = scene.cell_triangles(cell);
    const auto box = scene.cell_aabb(cell);
    // The body is frozen only when the indoor cell has neither triangles nor a box.
    frozen = triangles.empty() && !box;
    const auto doors = scene.open_door_exclusion_aabbs_near(pose);
    // Wall triangles take precedence over the box. Open doors near the pose are passed along as
    // exclusions, so the body can walk through them.
    if (!triangles.empty()) {
        d = spatial::clamp_delta_against_cell_walls_with_exclusions(triangles, pose, d, doors, kBodyRadius,
                                                                    kBodyHeight);
    } else if (!box) {
        // An indoor cell with no geometry at all allows no planar step.
        d = {};
    }
    // The box also confines the body, even after a wall clamp, but only when no open door is near,
    // because a door may lead out of the box.
    if (box && doors.empty()) d = spatial::clamp_delta_to_cell_interior(pose, d, *box, kBodyRadius);
    return d;
}

// Shortens the planar step by the solid entities within its reach.
Vector3 clamp_against_entities(const WorldState& world, const WorldPosition& pose, Vector3 d) {
    // The reach covers the whole step plus the body and the margin; a full run step of 0.45
    // searches 0.45 + 0.4 + 2.0 = 2.85.
    const auto obstacles = entity_obstacles_within_reach(world, pose, d.length() + kBodyRadius + kEntitySearchMargin);
    if (obstacles.empty()) return d;
    return spatial::clamp_delta_against_entities(obstacles, pose, d, kBodyRadius);
}

// Settles z on the ground under the moved pose: terrain outdoors, the cell's floor and
// ceiling indoors. Landing clears the player's airborne state.
void settle_on_ground(const WorldState& world, vornacle_world::PlayerState& player, WorldPosition& pose) {
    // Writes go straight into the caller's pose through this reference.
    float& z = pose.coords.z;
    // Landing resets both airborne state and fall speed together, so a later step does not keep
    // the old vertical_speed.
    const auto land = [&] {
        player.airborne = false;
        player.vertical_speed = 0.0f;
    };
    // Outdoors with no terrain height known, z is left as it was.
    if (!is_indoor(pose.landblock_id)) {
        const auto height = world.terrain_height_at(spatial::global_x(pose), spatial::global_y(pose));
        if (!height) return;
        // A grounded body snaps to the terrain both up and down.
        if (!player.airborne) {
            z = *height;
        } else if (player.vertical_speed <= 0.0f && *height >= z) {
            z = *height;
            land();
        }
        return;
    }

    const std::uint32_t cell = world.spatial.current_cell(pose);
    const auto triangles = world.spatial.cell_triangles(cell);
    const auto box = world.spatial.cell_aabb(cell);
    std::optional<float> floor;
    if (!triangles.empty()) {
        // The floor search ceiling is the box top plus 1, or 100 above the body when the cell has
        // no box.
        const float ceiling = box ? box->max.z + kFloorSearchAboveBox : z + kFloorSearchAboveBody;
        floor = spatial::highest_floor_z_under(triangles, spatial::global_x(pose), spatial::global_y(pose), ceiling);
        // If the triangles give no floor under the point, the box's bottom serves as the floor.
        if (!floor && box) floor = box->min.z;
    } else if (box) {
        floor = box->min.z;
    }
    if (!floor) return;
    // The floor only raises the body. A body standing above it is not pulled down, and an airborne
    // one keeps falling.
    if (*floor + kFloorOffset > z) {
        z = *floor + kFloorOffset;
        if (player.airborne) land();
    }
    // Keeps the body's top under the box ceiling: with a top of 5 and height 1.8, z is capped at
    // 3.2, but never below the floor.
    if (box && z > box->max.z - kBodyHeight) z = std::max(*floor, box->max.z - kBodyHeight);
}

}  // namespace

// The scene finds what is near; the walk order of the world's entities then decides which of
// equally near obstacles comes first.
std::vector<spatial::EntityObstacle> entity_obstacles_within_reach(const WorldState& world, const WorldPosition& pose,
                                                                  float reach) {
    // The scene answers the distance query by global x-y.
    std::vector<Guid> near;
    world.spatial.get_entities_within_reach(spatial::global_x(pose), spatial::global_y(pose), reach, near);
    std::vector<vornacle_world::EntityManager::const_iterator> found;
    found.reserve(near.size());
    for (Guid guid : near) {
        // The player itself and guids the entity table no longer holds are dropped.
        if (guid == world.player.guid) continue;
        if (auto it = world.entities.find(guid); it != world.entities.end()) found.push_back(it);
    }
    // Sorting the entity iterators fixes the order in which obstacles are handed on; the tests
    // compare that order with a full walk of the entity table.
    std::sort(found.begin(), found.end());

    // An entity with either of these flags set is passed through and never clamps a step.
    constexpr std::uint32_t kPassThrough = std::uint32_t{vornacle_common::PhysicsState::ETHEREAL} |
                                           std::uint32_t{vornacle_common::PhysicsState::IGNORE_COLLISIONS};
    std::vector<spatial::EntityObstacle> obstacles;
    obstacles.reserve(found.size());
    for (const auto& it : found) {
        const vornacle_world::Entity& entity = (*it).second;
        if ((entity.physics_state & kPassThrough) != 0) continue;
        obstacles.push_back({spatial::global_x(entity.position), spatial::global_y(entity.position),
                             world.entity_collision_radius(entity)});
    }
    return obstacles;
}

// The server's projection wins over any active drive. A manual drive yields no control, because it
// is integrated by advance_local_pose_for_manual_drive instead.
std::optional<spatial::LocalDriveControl> MovementSystem::current_local_drive_control(
    const WorldState& world, std::chrono::nanoseconds dt) const {
    const vornacle_common::Guid guid = world.player.guid;
    // A zero guid means no local player is known.
    if (guid == vornacle_common::Guid{}) return std::nullopt;
    const auto body = spatial::SpatialBodyId::local_player(guid);

    if (server_controlled_projection) {
        const auto& [target, speed] = *server_controlled_projection;
        // Without a runtime pose, the default WorldPosition stands in as the start.
        const WorldPosition pose = world.local_player_runtime_pose().value_or(WorldPosition{});
        // The delta is taken in global coordinates, so a target in the next landblock is reached
        // across the edge: local x 191 in the west and local x 1 in the east give +2.
        const Vector3 delta = spatial::global_point(target) - spatial::global_point(pose);
        Vector3 step;
        // At or under the still threshold the step stays zero, which marks arrival.
        if (delta.length_squared() > kStillSquared) {
            // The step length is max(max(dt, 0.001) × max(speed, 0.1), 0.05). For example, 500 ms
            // at speed 3 gives 1.5, and the step never runs past the target.
            const float length =
                std::max(std::max(seconds_of(dt), kMinStepSeconds) * std::max(speed, kMinProjectionSpeed),
                         kMinProjectionStep);
            const float distance = delta.length();
            step = distance <= length ? delta : delta / distance * length;
        }
        // While stepping, the control faces the target. Once there, it takes the target's own
        // rotation.
        const float heading =
            step.length_squared() > kStillSquared ? pose.heading_to(target) : target.rotation.to_heading();
        // Speeds above 1 run. Projections are always forced grounded.
        return spatial::LocalDriveControl{body,   step,
                                          heading, target,
                                          speed > 1.0f ? spatial::LocalDriveGait::Run : spatial::LocalDriveGait::Walk,
                                          true};
    }

    // An autonomous intent is handed on field by field, with no clamping here.
    if (active_drive) {
        if (const auto* drive = std::get_if<ActiveDriveIntent::Autonomous>(&active_drive->intent.value)) {
            const AutonomousDriveIntent& intent = drive->intent;
            return spatial::LocalDriveControl{
                body,
                intent.desired_world_delta,
                intent.usable_heading(),
                intent.target_hint,
                intent.gait == Gait::Run ? spatial::LocalDriveGait::Run : spatial::LocalDriveGait::Walk,
                intent.force_grounded};
        }
    }
    return std::nullopt;
}

// A solve input needs a guid, either a spatial body or a player landblock, and a runtime pose.
std::optional<spatial::SolveBodyInput> MovementSystem::current_local_solve_body_input(const WorldState& world) const {
    const vornacle_common::Guid guid = world.player.guid;
    if (guid == vornacle_common::Guid{}) return std::nullopt;
    const auto body = spatial::SpatialBodyId::local_player(guid);
    if (!world.spatial.body(body) && !world.player_landblock()) return std::nullopt;
    const auto pose = world.local_player_runtime_pose();
    if (!pose) return std::nullopt;

    // Every path other than a manual drive with capabilities leaves this zero, so an idle player,
    // or one whose capabilities fail, is solved as standing still.
    PlanarMotion motion;
    if (const MotionState* state = manual_state(active_drive)) {
        auto capabilities = world.resolve_self_movement_capabilities();
        if (capabilities) {
            motion = manual_motion(*state, pose->rotation.to_heading(), *capabilities);
        } else {
            movement_log.warn("manual local solve missing self-movement capabilities: {}",
                     vornacle_world::to_string(capabilities.error()));
        }
    }
    // The contact comes from the runtime body view, or is Unknown when there is none.
    const auto view = world.runtime_body_view(body);
    return spatial::SolveBodyInput{
        body, *pose, spatial::SolveProjectionBasis{spatial::SolveProjectionBasis::Velocity{motion.velocity, motion.omega}},
        view ? view->contact : spatial::SpatialContact::Unknown};
}

// Returns without touching the world when there is no manual drive, no runtime pose or no
// capabilities. A zero dt gives a zero step and no turn.
void MovementSystem::advance_local_pose_for_manual_drive(WorldState& world, std::chrono::nanoseconds dt) const {
    const MotionState* state = manual_state(active_drive);
    if (!state) return;
    const auto start = world.local_player_runtime_pose();
    if (!start) return;
    const auto capabilities = world.resolve_self_movement_capabilities();
    if (!capabilities) return;

    const float seconds = seconds_of(dt);
    const float heading = start->rotation.to_heading();
    const PlanarMotion motion = manual_motion(*state, heading, *capabilities);

    // Plane: the step, shortened by structure, then by entities.
    Vector3 d{motion.velocity.x * seconds, motion.velocity.y * seconds, 0.0f};
    bool frozen = false;
    // Both clamps measure from the start pose, with structure first and entities second, so an
    // entity can only shorten what the walls already allow.
    d = clamp_against_structure(world.spatial, *start, d, frozen);
    d = clamp_against_entities(world, *start, d);

    WorldPosition pose = *start;
    pose.coords.x += d.x;
    pose.coords.y += d.y;

    // Height: fall while airborne, then stand on what is underneath. An indoor cell without
    // geometry keeps the height it had.
    if (!frozen) {
        auto& player = world.player;
        if (player.airborne) {
            // Speed is updated before position, so the step uses the new speed.
            player.vertical_speed += kGravity * seconds;
            pose.coords.z += player.vertical_speed * seconds;
        }
        // Settling runs on the moved x-y, so it finds the ground under the new spot.
        settle_on_ground(world, player, pose);
    }

    // Only the z component of omega turns the body.
    const float yaw_rate = motion.omega.z;
    if (std::fabs(yaw_rate) > kTurnThreshold) {
        // A left turn over 0.1 s moves the heading by 0.1 × the left rate, then wraps it.
        pose.rotation = Quaternion::from_heading(vornacle_common::wrap_heading(heading + seconds * yaw_rate));
    }
    (void)world.set_local_player_runtime_pose(WorldPosition::rebucket_outdoor_landblock(pose));
}

}  // namespace vornacle_core::client
