#include "vornacle_world/spatial/physics.hpp"

#include <chrono>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "vornacle_world/spatial/scene.hpp"

namespace vornacle_world::spatial {
namespace {

using namespace std::chrono_literals;
using vornacle_common::Quaternion;

// The rotation the solver writes for a heading: pure yaw with w >= 0.
Quaternion yaw(float heading) { return Quaternion::from_heading(heading); }

WorldPosition headed_at(std::uint32_t cell, float x, float y, float z = 0.0f, float heading = 1.0f) {
    return {cell, {x, y, z}, yaw(heading)};
}

const auto kPlayerBody = SpatialBodyId::local_player(Guid{0x50000001});
const auto kOtherBody = SpatialBodyId::entity(Guid{0x80000001});

SolveBodyInput input(SpatialBodyId id, WorldPosition pose, std::optional<SolveProjectionBasis> basis = std::nullopt,
                     SpatialContact contact = SpatialContact::Unknown) {
    return {id, pose, basis, contact};
}

SolveProjectionBasis velocity(Vector3 v, Vector3 w = {}) { return {SolveProjectionBasis::Velocity{v, w}}; }
SolveProjectionBasis grounded(Vector3 v, Vector3 w = {}) { return {SolveProjectionBasis::GroundedMotion{v, w}}; }

LocalDriveControl drive(SpatialBodyId id, Vector3 delta, bool force_grounded = true) {
    return {id, delta, std::nullopt, std::nullopt, LocalDriveGait::Run, force_grounded};
}

struct WorldSpatialPhysics : ::testing::Test {
    std::shared_ptr<const SpatialPhysics> physics = std::make_shared<BasicSpatialPhysics>();
    SpatialScene scene = SpatialScene::new_with_physics(physics);
};

TEST_F(WorldSpatialPhysics, SolveAnswersEveryBodyInOrderByItsBasis) {
    const WorldPosition pose = headed_at(0x10100001, 50, 50);
    SpatialSolveRequest request{{input(kOtherBody, pose, velocity({2, 0, 0})), input(kPlayerBody, pose, grounded({0, 0, 0})),
                                 input(SpatialBodyId::ephemeral(1), pose)},
                                drive(SpatialBodyId::entity(Guid{0x123}), {5, 0, 0}),  // names no body in the request
                                500ms};
    const SpatialSolveBatch batch = physics->solve(request, scene);
    ASSERT_EQ(batch.solved_bodies.size(), 3u);
    EXPECT_TRUE(batch.events.empty());
    EXPECT_EQ(batch.solved_bodies[0], advance_body_kinematics(request.bodies[0], 0.5f));
    EXPECT_FLOAT_EQ(batch.solved_bodies[0].pose.coords.x, 51.0f);
    EXPECT_EQ(batch.solved_bodies[2].body_id, SpatialBodyId::ephemeral(1));
    for (const auto& solved : {batch.solved_bodies[1], batch.solved_bodies[2]}) {
        EXPECT_EQ(solved.pose.coords, pose.coords);
        EXPECT_EQ(solved.pose.rotation, yaw(pose.rotation.to_heading()));  // pure yaw, same heading
        EXPECT_FALSE(solved.mode);
    }
    // The same request gives the same answer: the solver keeps nothing between calls.
    EXPECT_EQ(physics->solve(request, scene), batch);

    request.dt = 100ns;  // at or below the step threshold
    for (const auto& solved : physics->solve(request, scene).solved_bodies) EXPECT_EQ(solved.pose, pose);
    request.dt = -1s;
    for (const auto& solved : physics->solve(request, scene).solved_bodies) EXPECT_EQ(solved.pose, pose);
}

TEST_F(WorldSpatialPhysics, VelocityBodyTurnsItsVelocityWithItsHeading) {
    // Heading pi faces +x; one radian per second for half a second.
    const auto solved = advance_body_kinematics(input(kOtherBody, headed_at(0x10100001, 50, 50, 1, 3.1415927f), velocity({2, 0, 1}, {0, 0, 1})), 0.5f);
    const float s = std::sin(0.5f);
    const float c = std::cos(0.5f);
    EXPECT_FLOAT_EQ(solved.velocity.x, 2 * c);
    EXPECT_FLOAT_EQ(solved.velocity.y, -2 * s);
    EXPECT_FLOAT_EQ(solved.velocity.z, 1.0f);
    EXPECT_FLOAT_EQ(solved.pose.coords.x, 50 + c);
    EXPECT_FLOAT_EQ(solved.pose.coords.y, 50 - s);
    EXPECT_FLOAT_EQ(solved.pose.coords.z, 1.5f);
    EXPECT_NEAR(solved.pose.rotation.to_heading(), 3.6415927f, 1e-5f);
    EXPECT_EQ(solved.omega, (Vector3{0, 0, 1}));
}

TEST_F(WorldSpatialPhysics, GroundedMotionRunsAlongTheHeadingAndCrossesLandblocks) {
    // Heading pi/2 faces +y: local x (forward) is +y and local y (right) is +x.
    const float north = 1.5707964f;
    const auto solved = advance_grounded_body_kinematics(input(kOtherBody, headed_at(0x10100008, 100, 190, 0, north)), {4, 1, 0},
                                                         {0, 0, 0.5f}, 1.0f);
    EXPECT_NEAR(solved.velocity.x, 1.0f, 1e-5f);
    EXPECT_NEAR(solved.velocity.y, 4.0f, 1e-5f);
    EXPECT_EQ(solved.pose.landblock_id, 0x10110021u);  // next landblock north, cell recomputed
    EXPECT_NEAR(solved.pose.coords.x, 101.0f, 1e-4f);
    EXPECT_NEAR(solved.pose.coords.y, 2.0f, 1e-4f);
    EXPECT_NEAR(solved.pose.rotation.to_heading(), north + 0.5f, 1e-5f);
    EXPECT_EQ(solved.omega, (Vector3{0, 0, 0.5f}));
}

TEST_F(WorldSpatialPhysics, LocalDriveOfASuspendedOrAirborneBody) {
    const WorldPosition pose = headed_at(0x10100001, 50, 50);
    const SolveBodyInput in = input(kPlayerBody, pose, velocity({1, 0, 0}));

    scene.apply_forced_reposition_reset(kPlayerBody, pose, {});
    EXPECT_EQ(solve_self_player_local_drive(in, drive(kPlayerBody, {5, 0, 0}), 0.5f, scene),
              (SolvedBodyKinematics{kPlayerBody, pose, {}, {}, SpatialContact::Unknown, RuntimeBodyMode::Suspended}));

    scene.reconcile_authoritative_body(kPlayerBody, pose, {}, {}, false, {});
    scene.body_mut(kPlayerBody)->contact = SpatialContact::Airborne;
    const auto airborne = solve_self_player_local_drive(in, drive(kPlayerBody, {5, 0, 0}, false), 0.5f, scene);
    EXPECT_FLOAT_EQ(airborne.pose.coords.x, 50.5f);  // plain kinematics, the drive's delta ignored
    EXPECT_EQ(airborne.contact, SpatialContact::Airborne);
    EXPECT_EQ(airborne.mode, RuntimeBodyMode::SimulatingMotionState);

    // A zero step reports the step's kind as the mode hint and moves nothing.
    const auto still = solve_self_player_local_drive(in, drive(kPlayerBody, {5, 0, 0}, false), 0.0f, scene);
    EXPECT_EQ(still, (SolvedBodyKinematics{kPlayerBody, pose, {1, 0, 0}, {}, SpatialContact::Airborne,
                                           RuntimeBodyMode::SimulatingMotionState}));
    // Without a body and without force_grounded the step is airborne too.
    EXPECT_EQ(solve_self_player_local_drive(input(kOtherBody, pose), drive(kOtherBody, {5, 0, 0}, false), 0.0f, scene).mode,
              RuntimeBodyMode::SimulatingMotionState);
}

TEST_F(WorldSpatialPhysics, GroundedLocalDriveFacesItsStepAndStopsAtBuildings) {
    const WorldPosition pose = headed_at(0x10100001, 8, 8, 0, 1.0f);
    scene.reconcile_authoritative_body(kPlayerBody, pose, {}, {}, false, {});

    // A tiny step keeps the heading and turns nothing.
    const auto small = solve_self_player_local_drive(input(kPlayerBody, pose), drive(kPlayerBody, {0.005f, 0.005f, 0}), 0.5f, scene);
    EXPECT_EQ(small.pose.rotation, yaw(pose.rotation.to_heading()));
    EXPECT_EQ(small.omega, (Vector3{}));
    EXPECT_EQ(small.contact, SpatialContact::Grounded);
    EXPECT_EQ(small.mode, RuntimeBodyMode::AuthoritativeOnly);

    // Toward +x (heading pi), into a building whose grown face is at x = 3072 + 9.6.
    scene.insert_buildings(0x10100001, {BuildingCollider{{{3072 + 10, 3072 + 0, -5}, {3072 + 12, 3072 + 20, 5}}, true, 0x10100001, 9}});
    const auto blocked = solve_self_player_local_drive(input(kPlayerBody, pose), drive(kPlayerBody, {4, 0, 0}), 0.5f, scene);
    EXPECT_NEAR(blocked.pose.coords.x, 9.6f, 1e-3f);
    EXPECT_LT(blocked.pose.coords.x, 9.6f);
    EXPECT_EQ(blocked.velocity, (Vector3{8, 0, 0}));  // the wanted velocity, though the step was shortened
    EXPECT_NEAR(blocked.pose.rotation.to_heading(), 3.1415927f, 1e-5f);
    EXPECT_NEAR(blocked.omega.z, (3.1415927f - 1.0f) / 0.5f, 1e-4f);

    // An explicit heading wins over the step's direction, wrapped into [0, 2pi).
    LocalDriveControl turn = drive(kPlayerBody, {0, 0, 0});
    turn.desired_heading = -1.0f;
    const auto turned = solve_self_player_local_drive(input(kPlayerBody, pose), turn, 0.5f, scene);
    EXPECT_NEAR(turned.pose.rotation.to_heading(), 6.2831855f - 1.0f, 1e-5f);
    EXPECT_NEAR(turned.omega.z, -2.0f / 0.5f, 1e-4f);  // the short way round
}

TEST_F(WorldSpatialPhysics, ProjectPoseCrossesLandblocksOutdoorsAndKeepsIndoorCells) {
    const struct {
        WorldPosition pose;
        Vector3 offset;
        bool prefer_indoor;
        std::uint32_t indoor_cell;
        std::uint32_t cell;
        Vector3 coords;
    } cases[] = {
        {headed_at(0x10100039, 191, 5, 1), {2, 0, 0.5f}, false, 0, 0x11100001, {1, 5, 1.5f}},
        {headed_at(0x10100001, 1, 5), {-2, 0, 0}, false, 0, 0x0F100039, {191, 5, 0}},
        {headed_at(0x00000001, 1, 5), {-2, 0, 0}, false, 0, 0x00000039, {191, 5, 0}},  // the world's edge
        {headed_at(0xFFFF0040, 191, 191), {2, 2, 0}, false, 0, 0xFFFF0001, {1, 1, 0}},
        {headed_at(0x10100105, 191, 5), {2, 0, 0}, false, 0, 0x10100105, {193, 5, 0}},  // indoor keeps its cell
        {headed_at(0x10100001, 10, 5), {1, 0, 0}, true, 0x11100107, 0x11100107, {-181, 5, 0}},
        {headed_at(0x10100001, 10, 5), {1, 0, 0}, true, 0x11100001, 0x10100001, {11, 5, 0}},  // hint not indoor
        {headed_at(0x10100001, 10, 5), {1e-4f, 0, 0}, false, 0, 0x10100001, {10, 5, 0}},  // below the threshold
    };
    for (const auto& c : cases) {
        const WorldPosition out = project_pose_by_offset(c.pose, c.offset, c.prefer_indoor, c.indoor_cell);
        EXPECT_EQ(out.landblock_id, c.cell) << fmt::format("{}", c.pose);
        EXPECT_NEAR(out.coords.x, c.coords.x, 1e-3f) << fmt::format("{}", c.pose);
        EXPECT_NEAR(out.coords.y, c.coords.y, 1e-3f) << fmt::format("{}", c.pose);
        EXPECT_NEAR(out.coords.z, c.coords.z, 1e-3f) << fmt::format("{}", c.pose);
        EXPECT_EQ(out.rotation, c.pose.rotation);
    }
    // An offset that is not a number moves nothing; one beyond any landblock saturates the index.
    EXPECT_EQ(project_pose_by_offset(headed_at(0x10100001, 10, 5), {std::nanf(""), 1, 0}, false, 0), headed_at(0x10100001, 10, 5));
    EXPECT_EQ(project_pose_by_offset(headed_at(0x10100001, 10, 5), {1e30f, 0, 0}, false, 0).landblock_id >> 16, 0xFF10u);
    EXPECT_EQ(project_pose_by_offset(headed_at(0x10100001, 10, 5), {-INFINITY, 0, 0}, false, 0).landblock_id >> 16, 0x0010u);
}

TEST_F(WorldSpatialPhysics, AStepFarPastTheWorldStopsAtTheEdgeItRunsToward) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        Vector3 offset;
        std::uint32_t landblock;  // bits 31-16 of the cell id
    } cases[] = {
        {{-3.4e38f, 0, 0}, 0x0010},  // the index saturates at the lowest 64-bit value and must not step below it
        {{3.4e38f, 0, 0}, 0xFF10},
        {{0, -3.4e38f, 0}, 0x1000},
        {{-inf, 0, 0}, 0x0010},
        {{inf, inf, 0}, 0xFFFF},
        {{-1e30f, 3.4e38f, 0}, 0x00FF},
    };
    for (const auto& c : cases) {
        const WorldPosition out = project_pose_by_offset(headed_at(0x10100001, 1, 5), c.offset, false, 0);
        EXPECT_EQ(out.landblock_id >> 16, c.landblock) << fmt::format("{}", c.offset);
        for (const float local : {out.coords.x, out.coords.y}) {
            EXPECT_TRUE(local >= 0.0f && local < 192.0f) << fmt::format("{} gives {}", c.offset, out);
        }
        EXPECT_EQ(WorldPosition::normalize_outdoor_cell(out), out);
    }

    // The solver's own steps split the same way: a grounded step thrown toward the far
    // south-west from near a landblock's corner lands on the near edge.
    const float heading = 3.9269908f;  // toward -x and -y
    const WorldPosition corner = headed_at(0x00000001, 0.5f, 0.5f, 0, heading);
    const auto thrown = advance_grounded_body_kinematics(input(kOtherBody, corner), {0, 3.4e38f, 0}, {}, 1.0f);
    EXPECT_EQ(thrown.pose.landblock_id >> 16, 0x0000u);
    scene.reconcile_authoritative_body(kPlayerBody, corner, {}, {}, false, {});
    const auto driven = solve_self_player_local_drive(input(kPlayerBody, corner), drive(kPlayerBody, {-3.4e38f, -3.4e38f, 0}),
                                                      0.5f, scene);
    EXPECT_EQ(driven.pose.landblock_id >> 16, 0x0000u);
}

}  // namespace
}  // namespace vornacle_world::spatial
