#include "vornacle_world/spatial/collision.hpp"

#include <cmath>

#include <gtest/gtest.h>

namespace vornacle_world::spatial {
namespace {

// Landblock (0, 0) keeps global and local coordinates equal.
WorldPosition cell_one_at(float x, float y, float z = 0.0f) { return {0x00000001, {x, y, z}, {1, 0, 0, 0}}; }

void expect_near(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << fmt::format("{}", actual);
    EXPECT_NEAR(actual.y, expected.y, tolerance) << fmt::format("{}", actual);
    EXPECT_NEAR(actual.z, expected.z, tolerance) << fmt::format("{}", actual);
}

TEST(WorldSpatialCollision, RayEntersABoxThroughTheFaceItMeetsFirst) {
    const Aabb box{{10, -1, -1}, {12, 1, 1}};
    const struct {
        Vector3 origin, delta;
        std::optional<float> t;
        Vector3 normal;
    } cases[] = {
        {{0, 0, 0}, {20, 0, 0}, 0.5f, {-1, 0, 0}},
        {{20, 0, 0}, {-16, 0, 0}, 0.5f, {1, 0, 0}},
        {{11, 5, 0}, {0, -8, 0}, 0.5f, {0, 1, 0}},
        {{11, 0, 0}, {5, 0, 0}, std::nullopt, {}},   // starts inside
        {{0, 3, 0}, {20, 0, 0}, std::nullopt, {}},   // parallel to y, outside the slab
        {{0, 0, 0}, {10, 0, 0}, std::nullopt, {}},   // reaches the face exactly at t = 1
        {{0, 0, 0}, {5, 0, 0}, std::nullopt, {}},    // stops short
        {{0, 0, 0}, {-20, 0, 0}, std::nullopt, {}},  // moves away
        {{0, 0, 0}, {std::nanf(""), 0, 0}, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        const auto entry = ray_aabb_entry(c.origin, c.delta, box);
        ASSERT_EQ(entry.has_value(), c.t.has_value()) << fmt::format("{} {}", c.origin, c.delta);
        if (!entry) continue;
        EXPECT_FLOAT_EQ(entry->t, *c.t);
        EXPECT_EQ(entry->normal, c.normal);
    }
}

TEST(WorldSpatialCollision, BuildingClampSlidesAlongTheFaceUnlessASecondBoxStops) {
    // A wall face at x = 10 (grown by the radius to 9.6); the step runs diagonally into it.
    const BuildingCollider wall{{{10, -50, -5}, {12, 50, 5}}, true, 1, 1};
    const WorldPosition pose = cell_one_at(8, 0);
    const Vector3 delta{4, 4, 0};

    const Vector3 slid = clamp_delta_against_buildings(std::span(&wall, 1), pose, delta, 0.4f);
    EXPECT_NEAR(slid.x, 1.6f, 1e-3f);  // up to the grown face, less the back-off
    EXPECT_LT(slid.x, 1.6f);
    EXPECT_NEAR(slid.y, 4.0f, 1e-4f);  // the whole y part of the step survives as the slide

    const BuildingCollider walls[] = {wall, {{{0, 3, -5}, {9.5f, 4, 5}}, true, 1, 2}};
    const Vector3 stopped = clamp_delta_against_buildings(walls, pose, delta, 0.4f);
    EXPECT_NEAR(stopped.x, 1.6f, 1e-3f);
    EXPECT_NEAR(stopped.y, 2.6f, 1e-3f);  // the slide ends at the second box's grown face y = 2.6
    EXPECT_LT(stopped.y, 2.6f);

    const auto hit = sweep_sphere_against_aabbs(walls, pose, delta, 0.4f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->building.model_id, 1u);
    EXPECT_EQ(hit->normal, (Vector3{-1, 0, 0}));

    EXPECT_EQ(clamp_delta_against_buildings(walls, pose, {1e-6f, 0, 0}, 0.4f), (Vector3{1e-6f, 0, 0}));
    EXPECT_EQ(clamp_delta_against_buildings({}, pose, delta, 0.4f), delta);
    // Straight into the face: nothing left to slide.
    const Vector3 head_on = clamp_delta_against_buildings(std::span(&wall, 1), pose, {4, 0, 0}, 0.4f);
    EXPECT_NEAR(head_on.x, 1.599f, 1e-4f);
    EXPECT_EQ(head_on.y, 0.0f);
}

TEST(WorldSpatialCollision, CellInteriorKeepsTheBodyARadiusFromTheWalls) {
    const Aabb room{{0, 0, 0}, {4, 4, 3}};
    expect_near(clamp_delta_to_cell_interior(cell_one_at(2, 2, 1), {5, -5, 0.5f}, room, 0.4f), {1.6f, -1.6f, 0.5f});
    expect_near(clamp_delta_to_cell_interior(cell_one_at(2, 2), {1, 1, 0}, room, 0.4f), {1, 1, 0});
    // Too narrow for the body: pinned to the centre.
    expect_near(clamp_delta_to_cell_interior(cell_one_at(0.5f, 0.5f), {1, 1, 0}, {{0, 0, 0}, {0.6f, 0.6f, 1}}, 0.4f),
                {-0.2f, -0.2f, 0});
    EXPECT_EQ(clamp_delta_to_cell_interior(cell_one_at(2, 2), {9, 9, 9}, {{1, 1, 1}, {0, 0, 0}}, 0.4f), (Vector3{9, 9, 9}));
}

TEST(WorldSpatialCollision, WallsStopTheStepExceptWhereADoorIsOpen) {
    // A vertical wall in the plane x = 5, from y = -10 to 10 and z = 0 to 4, facing -x.
    const Triangle wall[] = {{{5, -10, 0}, {5, 10, 0}, {5, -10, 4}}, {{5, 10, 0}, {5, 10, 4}, {5, -10, 4}}};
    const WorldPosition pose = cell_one_at(3, 0);
    const Vector3 into{4, 2, 0.25f};

    const Vector3 clamped = clamp_delta_against_cell_walls_with_exclusions(wall, pose, into, {}, 0.5f, 1.8f);
    EXPECT_NEAR(clamped.x, 1.5f, 1e-3f);  // stops a radius short of the plane
    EXPECT_LT(clamped.x, 1.5f);
    EXPECT_NEAR(clamped.y, 2.0f, 1e-4f);  // and slides along it
    EXPECT_EQ(clamped.z, 0.25f);

    const Aabb door{{4, -11, -1}, {6, 11, 5}};  // holds both centroids
    EXPECT_EQ(clamp_delta_against_cell_walls_with_exclusions(wall, pose, into, std::span(&door, 1), 0.5f, 1.8f), into);
    // Above the wall, or walking away from it, nothing stops the step.
    EXPECT_EQ(clamp_delta_against_cell_walls_with_exclusions(wall, cell_one_at(3, 0, 4.5f), into, {}, 0.5f, 1.8f), into);
    EXPECT_EQ(clamp_delta_against_cell_walls_with_exclusions(wall, pose, {-4, 2, 0}, {}, 0.5f, 1.8f), (Vector3{-4, 2, 0}));
    // A floor is no wall.
    const Triangle floor[] = {{{0, -10, 0.5f}, {10, -10, 0.5f}, {0, 10, 0.5f}}};
    EXPECT_EQ(clamp_delta_against_cell_walls_with_exclusions(floor, pose, into, {}, 0.5f, 1.8f), into);
}

TEST(WorldSpatialCollision, EntitiesBlockTheStepAndLeaveTheSlide) {
    const EntityObstacle ahead{10, 0, 1};
    const Vector3 approach = clamp_delta_against_entities(std::span(&ahead, 1), cell_one_at(0, 0), {10, 0, 0.5f}, 0.5f);
    EXPECT_NEAR(approach.x, 8.5f, 1e-3f);
    EXPECT_LT(approach.x, 8.5f);
    EXPECT_EQ(approach.z, 0.5f);

    // Already overlapping: the step stops at its start, only its part along the contact survives.
    const EntityObstacle overlapping{1, 0, 1};
    expect_near(clamp_delta_against_entities(std::span(&overlapping, 1), cell_one_at(0, 0), {2, 3, 0}, 0.5f), {0, 3, 0});
    EXPECT_EQ(clamp_delta_against_entities(std::span(&ahead, 1), cell_one_at(0, 5), {10, 0, 0}, 0.5f), (Vector3{10, 0, 0}));
    EXPECT_EQ(clamp_delta_against_entities({}, cell_one_at(0, 0), {10, 0, 0}, 0.5f), (Vector3{10, 0, 0}));
    // The nearest of two obstacles wins.
    const EntityObstacle two[] = {ahead, {5, 0, 1}};
    EXPECT_NEAR(clamp_delta_against_entities(two, cell_one_at(0, 0), {10, 0, 0}, 0.5f).x, 3.5f, 1e-3f);
}

// After a head-on hit the step taken and the remainder are summed before the slide is taken
// off; summing the remainder with its slide first lands a few units in the last place away.
TEST(WorldSpatialCollision, AHitSumsTheStepTakenAndTheRemainderBeforeTheSlide) {
    const EntityObstacle ahead{3, 0, 0.5f};
    EXPECT_EQ(clamp_delta_against_entities(std::span(&ahead, 1), cell_one_at(0, 0), {5, 0, 0.75f}, 0.4f),
              (Vector3{2.09900022f, 0, 0.75f}));  // not 2.09900045
    const Triangle wall[] = {{{5, -10, 0}, {5, 10, 0}, {5, -10, 4}}, {{5, 10, 0}, {5, 10, 4}, {5, -10, 4}}};
    EXPECT_EQ(clamp_delta_against_cell_walls_with_exclusions(wall, cell_one_at(3, 0), {4, 0, 0.25f}, {}, 0.5f, 1.8f),
              (Vector3{1.49900007f, 0, 0.25f}));  // not 1.49899995
}

TEST(WorldSpatialCollision, FloorIsTheHighestUpwardFaceAtOrJustAboveThePoint) {
    const auto flat = [](float z, bool up) {
        return up ? Triangle{{-5, -5, z}, {5, -5, z}, {-5, 5, z}} : Triangle{{-5, -5, z}, {-5, 5, z}, {5, -5, z}};
    };
    const struct {
        std::vector<Triangle> triangles;
        std::optional<float> floor;
    } cases[] = {
        {{flat(0.0f, true), flat(0.5f, true)}, 0.5f},
        {{flat(1.0005f, true)}, 1.0005f},   // within the tolerance above the query height
        {{flat(1.002f, true)}, std::nullopt},
        {{flat(0.5f, false)}, std::nullopt},  // faces down
        {{Triangle{{4, 4, 0}, {5, 4, 0}, {4, 5, 0}}}, std::nullopt},  // not under the point
        {{}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(highest_floor_z_under(c.triangles, -1.0f, -1.0f, 1.0f), c.floor);
    }
}

TEST(WorldSpatialCollision, ATriangleWithACornerThatIsNotANumberIsNeitherWallNorFloor) {
    const float nan = std::nanf("");
    const Triangle broken[] = {{{5, -10, 0}, {5, 10, 0}, {5, -10, nan}}, {{-5, -5, 0}, {5, -5, 0}, {-5, 5, nan}}};
    EXPECT_EQ(clamp_delta_against_cell_walls_with_exclusions(broken, cell_one_at(3, 0), {1, 0, 0}, {}, 0.5f, 1.8f),
              (Vector3{1, 0, 0}));
    EXPECT_EQ(highest_floor_z_under(broken, -1.0f, -1.0f, 1.0f), std::nullopt);
    // Beside a sound floor, the broken one does not spoil the answer.
    const Triangle mixed[] = {broken[1], {{-5, -5, 0.5f}, {5, -5, 0.5f}, {-5, 5, 0.5f}}};
    EXPECT_EQ(highest_floor_z_under(mixed, -1.0f, -1.0f, 1.0f), 0.5f);
}

}  // namespace
}  // namespace vornacle_world::spatial
