/*
 * Checks MovementSystem's local drive against small worlds built around a local player: the
 * control handed to the solver for a server projection or an autonomous drive, the manual velocity
 * in a solve input, and the manual integrator's steps against entities, landblock edges, indoor
 * boxes, missing geometry and terrain. The obstacle search is also compared, pose by pose, with a
 * reference that walks every entity of a shuffled crowd. Each test builds its own world, so no
 * state is shared between tests.
 */
#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "vornacle_common/properties/object.hpp"
#include "vornacle_common/testing/log_capture.hpp"
#include "vornacle_core/client/movement/local_drive.hpp"
#include "vornacle_core/client/movement/system.hpp"
#include "vornacle_core/client/testing/local_player.hpp"
#include "vornacle_world/world_state.hpp"

namespace vornacle_core::client {
namespace {

using namespace std::chrono_literals;
using vornacle_common::Guid;
using vornacle_common::kPi;
using vornacle_common::Quaternion;
using vornacle_common::Vector3;
using vornacle_common::WorldPosition;
using vornacle_world::spatial::EntityObstacle;
using vornacle_world::spatial::LocalDriveControl;
using vornacle_world::spatial::LocalDriveGait;
using vornacle_world::spatial::SolveProjectionBasis;
using vornacle_world::spatial::SpatialBodyId;
using vornacle_world::spatial::SpatialContact;
using testing::kLocalPlayer;
using testing::world_with_local_player;

// The east landblock and the +y facing rotation come from the shared test helpers.
constexpr std::uint32_t kWest = 0x12340001;  // landblock (0x12, 0x34)
using testing::kEast;
using testing::kFacingPlusY;

// A movement system whose only state is a manual drive with the given motion.
MovementSystem manual(MotionState state) {
    MovementSystem movement;
    movement.active_drive = ActiveDriveState{std::nullopt, {ActiveDriveIntent::Manual{state}}};
    return movement;
}

// Compares component by component, so a failure shows which axis is off.
void expect_near(Vector3 actual, Vector3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// x 191 in the west and x 1 in the east are 2 apart globally; 1 s at speed 2 covers exactly that,
// so the step is the whole delta. The speed of 2 is above 1, so the gait is Run.
TEST(CoreLocalDrive, ProjectionStepsTowardATargetAcrossALandblockEdge) {
    auto world = world_with_local_player({kWest, {191, 64, 0}, kFacingPlusY});
    MovementSystem movement;
    const WorldPosition target{kEast, {1, 64, 0}, Quaternion::from_heading(2.0f)};
    movement.server_controlled_projection = ServerControlledProjection{target, 2.0f};

    const auto control = movement.current_local_drive_control(world, 1s);
    ASSERT_TRUE(control);
    EXPECT_EQ(control->body_id, SpatialBodyId::local_player(kLocalPlayer));
    EXPECT_EQ(control->desired_world_delta, (Vector3{2, 0, 0}));
    // East: the two local points alone would say west.
    ASSERT_TRUE(control->desired_heading);
    EXPECT_NEAR(*control->desired_heading, kPi, 1e-5f);
    EXPECT_EQ(control->target_hint, target);
    EXPECT_EQ(control->gait, LocalDriveGait::Run);
    EXPECT_TRUE(control->force_grounded);
}

TEST(CoreLocalDrive, ProjectionStepLengthAndGait) {
    struct Case {
        Vector3 target;
        float speed;
        std::chrono::nanoseconds dt;
        float step;  // expected length
        LocalDriveGait gait;
    };
    const Case cases[] = {
        {{10, 20, 0}, 0.05f, 1ms, 0.05f, LocalDriveGait::Walk},  // the minimum step
        {{10, 20, 0}, 0.5f, 0ns, 0.05f, LocalDriveGait::Walk},   // a zero step still moves
        {{10, 20, 0}, 3.0f, 500ms, 1.5f, LocalDriveGait::Run},
        {{10, 11, 0}, 3.0f, 500ms, 1.0f, LocalDriveGait::Run},  // the rest of the way only
        {{10, 10, 0}, 1.0f, 500ms, 0.0f, LocalDriveGait::Walk},  // arrived
    };
    for (const Case& c : cases) {
        auto world = world_with_local_player({kWest, {10, 10, 0}, kFacingPlusY});
        MovementSystem movement;
        movement.server_controlled_projection =
            ServerControlledProjection{{kWest, c.target, Quaternion::from_heading(2.0f)}, c.speed};
        const auto control = movement.current_local_drive_control(world, c.dt);
        ASSERT_TRUE(control);
        EXPECT_NEAR(control->desired_world_delta.length(), c.step, 1e-6f) << c.speed;
        EXPECT_EQ(control->gait, c.gait) << c.speed;
        // Toward +y while stepping; the target's own facing once there.
        EXPECT_NEAR(*control->desired_heading, c.step > 0 ? kPi / 2 : 2.0f, 1e-5f) << c.speed;
    }
}

// Only a projection or an autonomous drive yields a control; no drive and a manual drive both give
// none.
TEST(CoreLocalDrive, AutonomousDriveIsHandedOnAndNothingElseIsADriveControl) {
    auto world = world_with_local_player({kWest, {10, 10, 0}, kFacingPlusY});
    MovementSystem movement;
    EXPECT_EQ(movement.current_local_drive_control(world, 1s), std::nullopt);

    movement = manual({Gait::Run, Locomotion::Forward, std::nullopt, std::nullopt});
    EXPECT_EQ(movement.current_local_drive_control(world, 1s), std::nullopt);

    const WorldPosition hint{0x12340105, {1, 2, 3}, {}};
    const AutonomousDriveIntent intent{{0.5f, -0.25f, 0}, 1.25f, hint, Gait::Run, true};
    movement.active_drive = ActiveDriveState{std::nullopt, {ActiveDriveIntent::Autonomous{intent}}};
    EXPECT_EQ(movement.current_local_drive_control(world, 1s),
              (LocalDriveControl{SpatialBodyId::local_player(kLocalPlayer), {0.5f, -0.25f, 0}, 1.25f, hint,
                                 LocalDriveGait::Run, true}));

    // Without a player guid even an autonomous drive gives no control.
    world.player.guid = Guid{};
    EXPECT_EQ(movement.current_local_drive_control(world, 1s), std::nullopt);
}

// The player faces +y, so forward and backstep run along y and strafes along x. In this world a
// forward run is 4.5 and a walk is 1.
TEST(CoreLocalDrive, SolveInputCarriesTheManualDriveForTheCurrentFacing) {
    using T = TurnDirection;
    struct Case {
        MotionState state;
        Vector3 velocity;
        Vector3 omega;
    };
    const Case cases[] = {
        {{Gait::Run, Locomotion::Forward, std::nullopt, std::nullopt}, {0, 4.5f, 0}, {}},
        {{Gait::Walk, Locomotion::Forward, std::nullopt, std::nullopt}, {0, 1, 0}, {}},
        {{Gait::Run, Locomotion::Backstep, std::nullopt, std::nullopt}, {0, -1, 0}, {}},
        {{Gait::Run, Locomotion::StrafeLeft, std::nullopt, std::nullopt}, {-1, 0, 0}, {}},
        {{Gait::Walk, Locomotion::StrafeRight, std::nullopt, std::nullopt}, {1, 0, 0}, {}},
        {{Gait::Walk, std::nullopt, T::Left, std::nullopt}, {}, testing::kTurnLeftOmega},
        {{Gait::Walk, std::nullopt, T::Right, 3.0f}, {}, {0, 0, -3.0f}},  // the turn speed replaces the rate
        {{Gait::Walk, std::nullopt, std::nullopt, std::nullopt}, {}, {}},
    };
    for (const Case& c : cases) {
        auto world = world_with_local_player({kWest, {10, 10, 0}, kFacingPlusY});
        const auto input = manual(c.state).current_local_solve_body_input(world);
        ASSERT_TRUE(input && input->basis);
        const auto& basis = std::get<SolveProjectionBasis::Velocity>(input->basis->value);
        SCOPED_TRACE(vornacle_common::debug_string(c.state));
        expect_near(basis.velocity, c.velocity);
        expect_near(basis.omega, c.omega);
        EXPECT_EQ(input->body_id, SpatialBodyId::local_player(kLocalPlayer));
        EXPECT_EQ(input->pose, (WorldPosition{kWest, {10, 10, 0}, kFacingPlusY}));
    }
}

// With no drive the basis is a zero velocity, while the contact is still read from the body.
TEST(CoreLocalDrive, SolveInputOfAnIdlePlayerAndItsContact) {
    auto world = world_with_local_player({kWest, {10, 10, 0}, kFacingPlusY});
    world.spatial.body_mut(SpatialBodyId::local_player(kLocalPlayer))->contact = SpatialContact::Grounded;
    const auto input = MovementSystem{}.current_local_solve_body_input(world);
    ASSERT_TRUE(input);
    EXPECT_EQ(input->basis, (SolveProjectionBasis{SolveProjectionBasis::Velocity{{}, {}}}));
    EXPECT_EQ(input->contact, SpatialContact::Grounded);
}

// A synthetic world has no player, and a guid alone gives neither a pose nor a body.
TEST(CoreLocalDrive, SolveInputNeedsAPlayerWithAPoseAndABodyOrLandblock) {
    MovementSystem movement;
    auto world = vornacle_world::WorldState::synthetic();
    EXPECT_EQ(movement.current_local_solve_body_input(world), std::nullopt);
    world.player.guid = kLocalPlayer;  // known by guid only
    EXPECT_EQ(movement.current_local_solve_body_input(world), std::nullopt);

    // Without capabilities a manual drive is reported and solved as standing still.
    world = world_with_local_player({kWest, {10, 10, 0}, kFacingPlusY});
    // Removing this skill makes capability resolution fail, which the warning below reports.
    world.player.skills.erase(24);
    vornacle_common::testing::LogCapture log{"vornacle_core::client::movement::system"};
    const auto input = manual({Gait::Run, Locomotion::Forward, std::nullopt, std::nullopt})
                           .current_local_solve_body_input(world);
    ASSERT_TRUE(input);
    EXPECT_EQ(input->basis, (SolveProjectionBasis{SolveProjectionBasis::Velocity{{}, {}}}));
    EXPECT_TRUE(log.contains(spdlog::level::warn,
                             "manual local solve missing self-movement capabilities: player run-rate scalar is "
                             "unavailable"));
}

// Dereferences unchecked; the callers only use worlds that have a runtime pose.
WorldPosition runtime_pose(const vornacle_world::WorldState& world) { return *world.local_player_runtime_pose(); }

// One 100 ms run step covers 4.5 × 0.1 = 0.45, whose square is 0.2025; two steps cover 0.9, whose
// square is 0.81.
TEST(CoreLocalDrive, ManualStepsMoveByVelocityTimesStep) {
    const WorldPosition start{kWest, {10, 10, 5}, kFacingPlusY};
    auto world = world_with_local_player(start);
    auto movement = manual({Gait::Run, Locomotion::Forward, std::nullopt, std::nullopt});
    movement.advance_local_pose_for_manual_drive(world, 100ms);
    EXPECT_NEAR((runtime_pose(world).coords - start.coords).length_squared(), 0.2025f, 1e-4f);
    movement.advance_local_pose_for_manual_drive(world, 100ms);
    EXPECT_NEAR((runtime_pose(world).coords - start.coords).length_squared(), 0.81f, 1e-4f);
    EXPECT_EQ(runtime_pose(world).coords.z, 5.0f);  // no terrain known: the height stays
    EXPECT_EQ(runtime_pose(world).rotation, kFacingPlusY);
    // The server's position of the player stays where it was.
    EXPECT_EQ(world.entities.get(kLocalPlayer)->position, start);

    // Nothing without a manual drive or time.
    const auto moved = runtime_pose(world);
    // A system without a drive, and a zero dt, both leave the pose unchanged.
    MovementSystem{}.advance_local_pose_for_manual_drive(world, 100ms);
    movement.advance_local_pose_for_manual_drive(world, 0ns);
    EXPECT_EQ(runtime_pose(world), moved);

    // A turn in place turns by its rate times the step.
    manual({Gait::Walk, std::nullopt, TurnDirection::Left, std::nullopt}).advance_local_pose_for_manual_drive(world, 100ms);
    EXPECT_EQ(runtime_pose(world).coords, moved.coords);
    EXPECT_NEAR(runtime_pose(world).rotation.to_heading(), kPi / 2 + 0.15f, 1e-5f);
}

// x 191.9 plus the run step 0.45 gives 192.35, which is rebucketed to x 0.35 in the east
// landblock.
TEST(CoreLocalDrive, ManualStepCrossesIntoTheNextLandblock) {
    const WorldPosition start{kWest, {191.9f, 10, 0}, Quaternion::from_heading(kPi)};  // facing +x
    auto world = world_with_local_player(start);
    manual({Gait::Run, Locomotion::Forward, std::nullopt, std::nullopt}).advance_local_pose_for_manual_drive(world, 100ms);
    const auto pose = runtime_pose(world);
    EXPECT_EQ(pose.landblock_id & 0xFFFF0000u, kEast & 0xFFFF0000u);
    EXPECT_NEAR(pose.coords.x, 0.35f, 1e-3f);
}

// The wall stands 1.5 ahead in +y. Three unhindered run steps end at 11.35. A blocking wall lets
// the first step through, since 1.05 is still more than the two radii, but stops the body within
// 0.8 of it.
TEST(CoreLocalDrive, SolidEntitiesStopAManualStepAndPassableOnesDoNot) {
    using vornacle_common::PhysicsState;
    struct Case {
        std::uint32_t physics_state;
        bool blocks;
    };
    const Case cases[] = {
        {0, true},
        {PhysicsState::ETHEREAL, false},
        {PhysicsState::IGNORE_COLLISIONS, false},
    };
    for (const Case& c : cases) {
        const WorldPosition start{kWest, {10, 10, 0}, kFacingPlusY};
        auto world = world_with_local_player(start);
        auto wall = vornacle_world::Entity::make(Guid{0x80000001}, "Wall", {kWest, {10, 11.5f, 0}, {}});
        wall.physics_state = c.physics_state;
        world.add_entity(wall);
        auto movement = manual({Gait::Run, Locomotion::Forward, std::nullopt, std::nullopt});
        for (int i = 0; i < 3; ++i) movement.advance_local_pose_for_manual_drive(world, 100ms);
        const float y = runtime_pose(world).coords.y;
        if (c.blocks) {
            EXPECT_LE(y, 10.7f + 1e-3f) << c.physics_state;  // the two radii, 0.4 each, apart
            EXPECT_GE(y, 10.45f - 1e-3f) << c.physics_state;
        } else {
            EXPECT_NEAR(y, 11.35f, 1e-3f) << c.physics_state;
        }
    }
}

// The reference: every entity of the world walked in turn, each tested by the obstacle rule.
std::vector<EntityObstacle> obstacles_by_full_walk(const vornacle_world::WorldState& world, const WorldPosition& pose,
                                                   float reach) {
    using vornacle_common::PhysicsState;
    using vornacle_world::spatial::global_x;
    using vornacle_world::spatial::global_y;
    constexpr std::uint32_t kPassThrough =
        std::uint32_t{PhysicsState::ETHEREAL} | std::uint32_t{PhysicsState::IGNORE_COLLISIONS};
    const float gx = global_x(pose);
    const float gy = global_y(pose);
    std::vector<EntityObstacle> obstacles;
    for (const auto& [guid, entity] : world.entities) {
        if (guid == world.player.guid || entity.position.landblock_id == 0) continue;
        if ((entity.physics_state & kPassThrough) != 0) continue;
        const float ex = global_x(entity.position);
        const float ey = global_y(entity.position);
        const float dx = ex - gx;
        const float dy = ey - gy;
        if (dx * dx + dy * dy < reach * reach) obstacles.push_back({ex, ey, world.entity_collision_radius(entity)});
    }
    return obstacles;
}

// The outdoor position of a global point, in the landblock holding it.
WorldPosition outdoors_at(float gx, float gy) {
    const auto lx = static_cast<std::uint32_t>(gx / 192);
    const auto ly = static_cast<std::uint32_t>(gy / 192);
    return WorldPosition::normalize_outdoor_cell(
        {lx << 24 | ly << 16 | 1u, {gx - 192.0f * static_cast<float>(lx), gy - 192.0f * static_cast<float>(ly), 0}, {}});
}

// A player west of the corner of four landblocks amid a crowd on a grid of 0.75 units, so many
// stand equally far from a point and some exactly at a reach; the player stands between two rows.
// The crowd is added in shuffled guid order, thinned and refilled, so the world's walk follows
// neither guids nor landblocks. Some stand in a landblock other than the one holding their point,
// with local coordinates outside it (as an indoor cell's may be), some pass through, some are out
// of the world, and their heights differ.
vornacle_world::WorldState crowded_corner(WorldPosition& start) {
    using vornacle_common::PhysicsState;
    constexpr float kCornerX = 192.0f * 0x13;
    constexpr float kCornerY = 192.0f * 0x35;
    constexpr float kStartX = kCornerX - 6.0f;
    constexpr float kStartY = kCornerY - 0.375f;
    start = outdoors_at(kStartX, kStartY);
    start.rotation = Quaternion::from_heading(kPi);  // facing +x
    auto world = world_with_local_player(start);
    // Entities given this setup id collide with radius 0.75 instead of the default.
    world.setup_collision_radii[0x02000007] = 0.75f;

    // A fixed seed keeps the crowd the same on every run; about two in five of the 900 grid points
    // are kept.
    std::mt19937 rng(5);
    std::vector<std::uint32_t> crowd;
    for (std::uint32_t n = 0; n < 900; ++n) {
        if (rng() % 5 < 2) crowd.push_back(n);
    }
    std::ranges::shuffle(crowd, rng);
    auto add = [&](std::uint32_t n) {
        // A 30 by 30 grid, 0.75 apart, spanning from 11.25 before the corner to 10.5 past it.
        const float gx = kCornerX - 11.25f + 0.75f * static_cast<float>(n % 30);
        const float gy = kCornerY - 11.25f + 0.75f * static_cast<float>(n / 30);
        // Keeps the start square clear so the player does not begin inside an obstacle.
        if (std::fabs(gx - kStartX) < 1.0f && std::fabs(gy - kStartY) < 1.0f) return;  // room to start
        WorldPosition at = outdoors_at(gx, gy);
        // Every 23rd is placed in a cell of landblock 0x11, with local coordinates far outside it,
        // yet at the same global point.
        if (n % 23 == 0) at = {0x11350105, {gx - 192.0f * 0x11, gy - 192.0f * 0x35, 0}, {}};
        if (n % 29 == 0) at.landblock_id = 0;
        // Heights differ, and the obstacle search must ignore them.
        at.coords.z = static_cast<float>(n % 7) * 10.0f;
        auto entity = vornacle_world::Entity::make(Guid{0x80000000 + n}, "Crowd", at);
        if (n % 11 == 0) entity.physics_state = PhysicsState::ETHEREAL;
        if (n % 13 == 0) entity.physics_state = PhysicsState::IGNORE_COLLISIONS;
        if (n % 17 == 0) entity.setup_id = 0x02000007;
        world.add_entity(std::move(entity));
    };
    // The multiples of 3 go in first, some of them are removed, and the rest are added afterwards,
    // so the insertion order follows neither guids nor grid position.
    for (std::uint32_t n : crowd) {
        if (n % 3 == 0) add(n);
    }
    for (std::uint32_t n : crowd) {
        if (n % 9 == 0) (void)world.remove_entity(Guid{0x80000000 + n});
    }
    for (std::uint32_t n : crowd) {
        if (n % 3 != 0) add(n);
    }
    return world;
}

// Each pose is rebucketed, so offsets that cross the corner land in the correct landblock before
// comparing.
TEST(CoreLocalDrive, ObstaclesFromTheSceneAreThoseOfAFullWalkInItsOrder) {
    WorldPosition start;
    auto world = crowded_corner(start);

    // Around points on the grid and between them, at a step's reach and at reaches the grid
    // meets exactly.
    for (const float reach : {0.75f, 2.25f, 2.85f, 3.75f}) {
        for (float dx = 0.0f; dx <= 7.5f; dx += 0.375f) {
            for (float dy = -1.5f; dy <= 1.5f; dy += 0.375f) {
                WorldPosition pose = start;
                pose.coords.x += dx;
                pose.coords.y += dy;
                pose = WorldPosition::rebucket_outdoor_landblock(pose);
                ASSERT_EQ(entity_obstacles_within_reach(world, pose, reach), obstacles_by_full_walk(world, pose, reach))
                    << reach << " " << dx << " " << dy;
            }
        }
    }

    // A run through the crowd and across the landblock edge, step by step.
    auto movement = manual({Gait::Run, Locomotion::Forward, std::nullopt, std::nullopt});
    // This equals the reach clamp_against_entities uses for a full run step: 0.45 + 0.4 + 2.0.
    constexpr float kReach = 0.45f + 0.4f + 2.0f;
    for (int i = 0; i < 30; ++i) {
        const WorldPosition pose = runtime_pose(world);
        ASSERT_EQ(entity_obstacles_within_reach(world, pose, kReach), obstacles_by_full_walk(world, pose, kReach)) << i;
        movement.advance_local_pose_for_manual_drive(world, 100ms);
    }
    // The crowd slowed it: unhindered it would have run 13.5.
    EXPECT_LT(vornacle_world::spatial::global_x(runtime_pose(world)) - vornacle_world::spatial::global_x(start), 13.0f);
}

// The box spans local 8 to 12, so a body of radius 0.4 stays within 1.6 of x 10 and y 10. The box
// bottom at 1 lifts a body at 0.5 to 1.005.
TEST(CoreLocalDrive, IndoorBoxHoldsTheBodyAndItsFloorLiftsIt) {
    constexpr std::uint32_t kRoom = 0x12340105;
    // Landblock (0x12, 0x34) starts at global (3456, 9984); the room is 4 wide around local (10, 10).
    const vornacle_world::spatial::Aabb box{{3456 + 8, 9984 + 8, 1}, {3456 + 12, 9984 + 12, 5}};

    auto world = world_with_local_player({kRoom, {10, 10, 0.5f}, kFacingPlusY});
    world.spatial.insert_cell_aabb(kRoom, box);
    auto movement = manual({Gait::Run, Locomotion::Forward, TurnDirection::Left, std::nullopt});
    for (int i = 0; i < 20; ++i) {
        movement.advance_local_pose_for_manual_drive(world, 100ms);
        const auto pose = runtime_pose(world);
        const float dx = pose.coords.x - 10;
        const float dy = pose.coords.y - 10;
        ASSERT_LE(std::fabs(dx), 1.6f + 1e-4f) << i;
        ASSERT_LE(std::fabs(dy), 1.6f + 1e-4f) << i;
        ASSERT_NEAR(pose.coords.z, 1.005f, 1e-5f) << i;  // lifted out of the floor
        ASSERT_EQ(pose.landblock_id, kRoom);
    }

    // Standing above the floor: not raised.
    world = world_with_local_player({kRoom, {10, 10, 1.5f}, kFacingPlusY});
    world.spatial.insert_cell_aabb(kRoom, box);
    movement.advance_local_pose_for_manual_drive(world, 100ms);
    EXPECT_EQ(runtime_pose(world).coords.z, 1.5f);
}

// The cell has no triangles and no box, so the body is frozen: no planar step, no gravity, and the
// airborne state is kept.
TEST(CoreLocalDrive, IndoorCellWithoutGeometryHoldsTheBodyStill) {
    const WorldPosition start{0x12340105, {10, 10, 0.5f}, kFacingPlusY};
    auto world = world_with_local_player(start);
    world.player.airborne = true;
    world.player.vertical_speed = -3.0f;
    manual({Gait::Run, Locomotion::Forward, std::nullopt, std::nullopt}).advance_local_pose_for_manual_drive(world, 100ms);
    EXPECT_EQ(runtime_pose(world), start);
    EXPECT_TRUE(world.player.airborne);
}

// Terrain is flat at 10. A body rising at 5 goes to 4.02 and gains 0.402 in the first step, keeps
// rising, then falls and lands exactly on the terrain.
TEST(CoreLocalDrive, AirborneBodyFallsAndLandsOnTheTerrain) {
    vornacle_world::TerrainHeights flat;
    flat.fill(10.0f);
    auto world = world_with_local_player({kWest, {10, 10, 10}, kFacingPlusY});
    world.populate_terrain_heights(kWest & 0xFFFF0000u, flat);
    world.player.airborne = true;
    world.player.vertical_speed = 5.0f;
    auto movement = manual({Gait::Walk, std::nullopt, TurnDirection::Left, std::nullopt});

    // Still rising: no landing.
    movement.advance_local_pose_for_manual_drive(world, 100ms);
    EXPECT_TRUE(world.player.airborne);
    EXPECT_NEAR(world.player.vertical_speed, 4.02f, 1e-5f);
    EXPECT_NEAR(runtime_pose(world).coords.z, 10.402f, 1e-4f);

    // Falling onto ground at or above the body: it stands there.
    int steps = 0;
    // The cap keeps the loop from running forever if the body never lands.
    while (world.player.airborne && steps < 50) {
        movement.advance_local_pose_for_manual_drive(world, 100ms);
        ++steps;
    }
    EXPECT_FALSE(world.player.airborne);
    EXPECT_EQ(world.player.vertical_speed, 0.0f);
    EXPECT_EQ(runtime_pose(world).coords.z, 10.0f);

    // A grounded body follows the terrain.
    world.populate_terrain_heights(kWest & 0xFFFF0000u, [] {
        vornacle_world::TerrainHeights raised;
        raised.fill(12.0f);
        return raised;
    }());
    // A grounded body follows the terrain upward to 12 in a single step.
    movement.advance_local_pose_for_manual_drive(world, 100ms);
    EXPECT_FLOAT_EQ(runtime_pose(world).coords.z, 12.0f);
}

}  // namespace
}  // namespace vornacle_core::client
