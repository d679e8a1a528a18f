/*
 * Exercises SpatialScene through its public calls only: deriving cells from positions, the range
 * and reach queries over the landblock index, keeping that index and the left listings right
 * through updates and removals, reconciling and resetting runtime bodies, and picking door and
 * building colliders. Each test builds its own scene with make_scene, so no state passes between
 * tests except the shared result buffer in in_range. The expected values are worked out by hand
 * from local coordinates plus 192 units per landblock index.
 */
#include "vornacle_world/spatial/scene.hpp"

#include <algorithm>
#include <chrono>
#include <limits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "vornacle_world/spatial/physics.hpp"

namespace vornacle_world::spatial {
namespace {

using ::testing::UnorderedElementsAre;
using Instant = SpatialScene::Instant;

// The fourth field is always {1, 0, 0, 0}, so two positions built here with the same cell and
// coordinates compare equal, which the body tests rely on.
WorldPosition at(std::uint32_t cell, float x, float y, float z = 0.0f) { return {cell, {x, y, z}, {1, 0, 0, 0}}; }

// No test here calls the physics; the scene only needs something to hold.
SpatialScene make_scene() { return SpatialScene::new_with_physics(std::make_shared<BasicSpatialPhysics>()); }

// One buffer for every query of a test file: each query must empty it before it fills it.
std::vector<Guid> in_range(const SpatialScene& scene, const WorldPosition& pose, float range) {
    static std::vector<Guid> found;
    scene.get_entities_in_range(pose, range, found);
    return found;
}

TEST(WorldSpatialScene, CurrentCellDerivesOutdoorCellsAndFindsIndoorBoxes) {
    SpatialScene scene = make_scene();
    // 0xA9 is 169 and 0xB4 is 180, so this box spans local (10, 10, 0) to (20, 20, 5) of landblock
    // (0xA9, 0xB4) in global coordinates.
    scene.insert_cell_aabb(0xA9B40102, {{169 * 192.0f + 10, 180 * 192.0f + 10, 0}, {169 * 192.0f + 20, 180 * 192.0f + 20, 5}});
    scene.insert_cell_aabb(0xA9B40103, {{1, 1, 1}, {0, 0, 0}});                      // malformed: never matches
    scene.insert_cell_aabb(0xAAB40104, {{0, 0, -1000}, {100000, 100000, 1000}});      // another landblock
    const struct {
        WorldPosition position;
        std::uint32_t cell;
    } cases[] = {
        {at(0, 30, 50), 0},
        {at(0xA9B40001, 30, 50), 0xA9B4000B},   // x cell 1, y cell 2
        {at(0xA9B40001, -5, 500), 0xA9B40008},  // clamped into the landblock
        {at(0xA9B40100, 10, 10, 0), 0xA9B40102},  // on the box's lower corner
        {at(0xA9B40100, 20, 20, 5), 0xA9B40102},  // on the upper corner
        {at(0xA9B40100, 20.5f, 20, 5), 0xA9B40100},
        {at(0xA9B40105, 15, 15, 6), 0xA9B40105},
    };
    // Worked: local (30, 50) falls in 24-unit outdoor cells x 1, y 2, giving 1 * 8 + 2 + 1 = 11,
    // or 0x0B. Local (-5, 500) is clamped to x 0, y 7, giving 8. At z 6 the point misses 0x0102 by
    // height. 0x0103 is malformed and 0x0104 belongs to landblock 0xAA, so 0x0105 keeps its own
    // id.
    for (const auto& c : cases) {
        EXPECT_EQ(scene.current_cell(c.position), c.cell) << fmt::format("{}", c.position);
    }
    EXPECT_EQ(scene.cell_aabb(0xA9B40102)->max.z, 5.0f);
    EXPECT_FALSE(scene.cell_aabb(0xA9B40199));
    // Inserting again under the same cell replaces the box; it does not add a second one.
    scene.insert_cell_aabb(0xA9B40102, {{0, 0, 0}, {1, 1, 1}});
    EXPECT_EQ(scene.cell_aabb(0xA9B40102), (Aabb{{0, 0, 0}, {1, 1, 1}}));
}

TEST(WorldSpatialScene, RangeQueryFindsEntitiesAcrossCellsAndLandblocks) {
    SpatialScene scene = make_scene();
    const WorldPosition pose = at(0xA9B40040, 190, 100);  // near the east edge of landblock (0xA9, 0xB4)
    const Guid same_cell{40}, indoor{2}, east{31}, exact{4}, outside{5}, far{6};  // not in guid order
    scene.update_entity(same_cell, 0, at(0xA9B40040, 185, 100));
    scene.update_entity(indoor, 0, at(0xA9B40105, 150, 120, 3));  // an indoor cell of the same landblock
    scene.update_entity(east, 0, at(0xAAB40001, 50, 100));       // 52 units east, next landblock
    scene.update_entity(exact, 0, at(0xA9B40040, 190, 196));     // exactly 96 away
    scene.update_entity(outside, 0, at(0xAAB40001, 94.01f, 100));  // just beyond 96
    scene.update_entity(far, 0, at(0x10100001, 10, 10));

    // Distances from local (190, 100): same_cell 5, indoor about 49, east 192 + 50 - 190 = 52,
    // exact 96 (inclusive bound). outside is 192 + 94.01 - 190 = 96.01, so it is left out. The
    // result comes back sorted by guid: 2, 4, 31, 40.
    EXPECT_EQ(in_range(scene, pose, 96.0f), (std::vector<Guid>{indoor, exact, east, same_cell}));
    EXPECT_TRUE(in_range(scene, pose, -1.0f).empty());
    EXPECT_TRUE(in_range(scene, at(0, 190, 100), 96.0f).empty());
    // The nearby set takes every entity of the nine landblocks whatever its distance, so outside
    // is in it. far, in landblock (0x10, 0x10), is not.
    EXPECT_THAT(scene.get_nearby_entities(0xA9B40040), UnorderedElementsAre(same_cell, indoor, east, exact, outside));
}

TEST(WorldSpatialScene, RangeQueryReachesTheLandblocksAtTheWorldsEdge) {
    SpatialScene scene = make_scene();
    scene.update_entity(Guid{1}, 0, at(0x00050001, 150, 20));  // landblock x index 0
    scene.update_entity(Guid{2}, 0, at(0x00050039, 170, 20));  // another cell of the same landblock
    scene.update_entity(Guid{3}, 0, at(0x01050001, 10, 20));   // x index 1
    const std::vector<Guid> all{Guid{1}, Guid{2}, Guid{3}};
    // The neighbour walk skips x index -1 and still reads index 0. Guid 1 is 192 + 2 - 150 = 44
    // away and Guid 2 is 24 away.
    EXPECT_EQ(in_range(scene, at(0x01050001, 2, 20), 96.0f), all);
    // From landblock 0, Guid 3 in landblock 1 lies 192 + 10 - 150 = 52 east.
    EXPECT_EQ(in_range(scene, at(0x00050001, 150, 20), 96.0f), all);
}

TEST(WorldSpatialScene, ReachQueryTestsGlobalXYStrictlyWhereverTheEntryIsStored) {
    SpatialScene scene = make_scene();
    const float gx = 169 * 192.0f + 190;  // landblock (0xA9, 0xB4), local (190, 100)
    const float gy = 180 * 192.0f + 100;
    const Guid west{1}, high{2}, east{3}, at_reach{4}, stored_far{5}, out_of_world{6}, beyond{7};
    scene.update_entity(west, 0, at(0xA9B40040, 189, 100));
    scene.update_entity(high, 0, at(0xA9B40105, 190, 101, 500));  // height does not count
    scene.update_entity(east, 0, at(0xAAB40001, 1, 100));         // 3 east, in the next landblock
    scene.update_entity(at_reach, 0, at(0xA9B40040, 187, 96));    // exactly 5 away
    // Stored two landblocks west with local x past its landblock: its point is 1 west of the pose.
    scene.update_entity(stored_far, 0, at(0xA7B40105, 2 * 192.0f + 191, 100));
    // Cell 0 entries live in unplaced_, which a reach query never reads, even though this one sits
    // exactly on the query point.
    scene.update_entity(out_of_world, 0, at(0, gx, gy));
    scene.update_entity(beyond, 0, at(0xAAB40001, 5, 100));  // 7 east

    // The stale Guid 99 checks that the query clears the buffer before it fills it.
    std::vector<Guid> found{Guid{99}};
    // at_reach is dx -3, dy -4, so 25 against 25: the strict comparison drops it. stored_far
    // raised the overhang to 2 * 192 + 191 - 192 = 383, so grow is 389. That spans landblocks x
    // 167 to 172 and y 178 to 182, 30 in all. This is at least the 3 populated ones, so every
    // landblock is read.
    scene.get_entities_within_reach(gx, gy, 5.0f, found);
    EXPECT_THAT(found, UnorderedElementsAre(west, high, east, stored_far));
    // With an infinite reach, every finite squared distance is below infinity, so only the cell 0
    // entry stays out.
    scene.get_entities_within_reach(gx, gy, std::numeric_limits<float>::infinity(), found);
    EXPECT_THAT(found, UnorderedElementsAre(west, high, east, at_reach, stored_far, beyond));
    // Each of these fails the reach > 0 test; NaN fails because every comparison with it is false.
    for (const float reach : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN()}) {
        scene.get_entities_within_reach(gx, gy, reach, found);
        EXPECT_TRUE(found.empty()) << reach;
    }
    scene.get_entities_within_reach(std::numeric_limits<float>::quiet_NaN(), gy, 5.0f, found);
    EXPECT_TRUE(found.empty());
}

TEST(WorldSpatialScene, UpdateMovesTheEntityAndRemoveForgetsIt) {
    SpatialScene scene = make_scene();
    const Guid guid{7};
    scene.update_entity(guid, 0, at(0x10100001, 10, 10));
    // Same cell as stored and as named, so no listing changes and only the position is written.
    scene.update_entity(guid, 0x10100001, at(0x10100001, 12, 10));  // same cell: position only
    EXPECT_EQ(scene.entity_position(guid)->coords.x, 12.0f);
    EXPECT_THAT(scene.get_nearby_entities(0x10100001), UnorderedElementsAre(guid));

    // The caller names the cell it really left, so nothing stays listed under 0x10100001.
    scene.update_entity(guid, 0x10100001, at(0x50500001, 10, 10));
    EXPECT_TRUE(scene.get_nearby_entities(0x10100001).empty());
    EXPECT_TRUE(in_range(scene, at(0x10100001, 10, 10), 96.0f).empty());
    EXPECT_EQ(in_range(scene, at(0x50500001, 10, 10), 1.0f), std::vector<Guid>{guid});

    scene.remove_entity(guid, 0x50500001);
    EXPECT_FALSE(scene.entity_position(guid));
    EXPECT_TRUE(scene.get_nearby_entities(0x50500001).empty());
    EXPECT_TRUE(in_range(scene, at(0x50500001, 10, 10), 96.0f).empty());
}

TEST(WorldSpatialScene, IndexStaysConsistentAsEntitiesComeAndGo) {
    SpatialScene scene = make_scene();
    const WorldPosition here = at(0x10100001, 10, 10);
    for (std::uint32_t g = 1; g <= 5; ++g) scene.update_entity(Guid{g}, 0, at(0x10100001, 10 + static_cast<float>(g), 10));
    // Guid 2 sits in slot 1 of [1, 2, 3, 4, 5]. The last entry moves into its place, giving [1, 5,
    // 3, 4]. Moving Guid 1 out of slot 0 then gives [4, 5, 3], so each moved entry's slot must be
    // updated for the later lookups to hold.
    scene.remove_entity(Guid{2}, 0x10100001);
    scene.update_entity(Guid{1}, 0x10100001, at(0x60600001, 10, 10));     // to a far landblock
    // Same landblock key, so the entry stays in its slot and only its cell id changes.
    scene.update_entity(Guid{5}, 0x10100001, at(0x10100100, 100, 100));   // indoors, same landblock
    scene.update_entity(Guid{4}, 0x10100001, at(0x10100001, 10, 10));     // within the cell
    scene.update_entity(Guid{6}, 0, at(0, 0, 0));                          // not placed
    EXPECT_EQ(in_range(scene, here, 5.0f), (std::vector<Guid>{Guid{3}, Guid{4}}));
    // Guid 5 is in another cell, so it is measured globally: about 127 units away, within 200 but
    // not within 5.
    EXPECT_EQ(in_range(scene, here, 200.0f), (std::vector<Guid>{Guid{3}, Guid{4}, Guid{5}}));
    scene.update_entity(Guid{5}, 0x10100100, at(0, 0, 0));
    scene.remove_entity(Guid{3}, 0x10100001);
    EXPECT_EQ(in_range(scene, here, 200.0f), std::vector<Guid>{Guid{4}});
    EXPECT_EQ(in_range(scene, at(0x60600001, 10, 10), 1.0f), std::vector<Guid>{Guid{1}});
}

TEST(WorldSpatialScene, StaleCellFromTheCallerDoesNotHideTheEntity) {
    SpatialScene scene = make_scene();
    const Guid guid{7};
    scene.update_entity(guid, 0, at(0x10100001, 10, 10));
    // The named cell 0x99990001 lists nothing. The stored cell 0x10100001 was not named, so the
    // guid gets a left listing there.
    scene.update_entity(guid, 0x99990001, at(0x50500001, 10, 10));  // wrong previous cell
    EXPECT_EQ(in_range(scene, at(0x50500001, 10, 10), 1.0f), std::vector<Guid>{guid});
    // Still listed under the old cell (the caller never left it), but measured where it is now.
    EXPECT_TRUE(in_range(scene, at(0x10100001, 10, 10), 96.0f).empty());
}

// A guid leaves only the cell its caller names, so a wrong name leaves it listed where it
// was; a listing outlives the entity's removal under another cell.
TEST(WorldSpatialScene, ACellListsTheGuidsItsCallersNeverTookOutOfIt) {
    SpatialScene scene = make_scene();
    const std::uint32_t a = 0x10100001, b = 0x50500001, c = 0x90900001;  // far apart
    const Guid guid{7}, other{8};
    scene.update_entity(guid, 0, at(a, 10, 10));
    // a keeps a left listing; b finds the guid through the landblock index.
    scene.update_entity(guid, 0x99990001, at(b, 10, 10));  // named neither a nor b
    EXPECT_THAT(scene.get_nearby_entities(a), UnorderedElementsAre(guid));
    EXPECT_THAT(scene.get_nearby_entities(b), UnorderedElementsAre(guid));

    // Naming a drops that listing. The stored cell b was not named and is not the new cell, so b
    // gets one.
    scene.update_entity(guid, a, at(c, 10, 10));  // leaves a, not b
    EXPECT_TRUE(scene.get_nearby_entities(a).empty());
    EXPECT_THAT(scene.get_nearby_entities(b), UnorderedElementsAre(guid));
    EXPECT_THAT(scene.get_nearby_entities(c), UnorderedElementsAre(guid));
    EXPECT_TRUE(in_range(scene, at(b, 10, 10), 96.0f).empty());  // measured at c
    EXPECT_EQ(in_range(scene, at(c, 10, 10), 1.0f), std::vector<Guid>{guid});

    // Removal drops the listing under the named cell b. The stored cell c is not b, so c gets a
    // listing that outlives the entity.
    scene.remove_entity(guid, b);  // its own cell c keeps it
    EXPECT_FALSE(scene.entity_position(guid));
    EXPECT_TRUE(scene.get_nearby_entities(b).empty());
    EXPECT_THAT(scene.get_nearby_entities(c), UnorderedElementsAre(guid));
    // A listed guid with no stored position is skipped.
    EXPECT_TRUE(in_range(scene, at(c, 10, 10), 96.0f).empty());  // no position to measure

    // Naming c drops the last listing. A re-inserted guid also drops any listing under its new
    // cell.
    scene.update_entity(guid, c, at(a, 10, 10));
    EXPECT_TRUE(scene.get_nearby_entities(c).empty());
    EXPECT_THAT(scene.get_nearby_entities(a), UnorderedElementsAre(guid));

    // Objects out of the world are listed under cell 0.
    scene.update_entity(other, 0, at(0, 0, 0));
    // For cell 0 the nearby set adds every unplaced_ entry to the walk.
    EXPECT_THAT(scene.get_nearby_entities(0), UnorderedElementsAre(other));
    scene.update_entity(other, 0, at(b, 10, 10));
    EXPECT_TRUE(scene.get_nearby_entities(0).empty());
    EXPECT_THAT(scene.get_nearby_entities(b), UnorderedElementsAre(other));
}

TEST(WorldSpatialScene, ReconcileKeepsALocallyDrivenPlayerWhereItIs) {
    SpatialScene scene = make_scene();
    const Instant t0{std::chrono::seconds(5)};
    const Instant t1{std::chrono::seconds(6)};
    const auto player = SpatialBodyId::local_player(Guid{0x50000001});
    const WorldPosition server = at(0x10100001, 10, 10);
    const WorldPosition simulated = at(0x10100001, 14, 10);

    scene.reconcile_authoritative_body(player, server, {1, 0, 0}, {0, 0, 1}, false, t0);
    // The pointer stays valid across the later reconcile calls because they find this body and
    // insert nothing.
    const RuntimeBody* body = scene.body(player);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->pose, server);
    // A new body is not locally driven, so it takes the server pose even as the local player.
    EXPECT_EQ(body->mode, RuntimeBodyMode::AuthoritativeOnly);
    EXPECT_EQ(body->contact, SpatialContact::Unknown);

    RuntimeBody* driven = scene.body_mut(player);
    driven->pose = simulated;
    driven->mode = RuntimeBodyMode::SimulatingVelocity;
    driven->contact = SpatialContact::Grounded;
    driven->motion_snapshot = EntityMotionSnapshot{};

    const WorldPosition next = at(0x10100001, 11, 10);
    // Local player, locally driven and not suspended: only the authoritative pose, motion and time
    // change. The snapshot is still cleared.
    scene.reconcile_authoritative_body(player, next, {2, 0, 0}, {}, false, t1);
    EXPECT_EQ(body->pose, simulated);
    EXPECT_EQ(body->authoritative_pose, next);
    EXPECT_EQ(body->mode, RuntimeBodyMode::SimulatingVelocity);
    EXPECT_EQ(body->velocity, (Vector3{2, 0, 0}));
    EXPECT_FALSE(body->motion_snapshot);
    EXPECT_EQ(body->contact, SpatialContact::Grounded);
    EXPECT_EQ(body->last_authoritative_change, t1);

    // suspend overrides local driving and moves the body to the server pose. Contact is never
    // touched by reconcile.
    scene.reconcile_authoritative_body(player, server, {}, {}, true, t1);
    EXPECT_EQ(body->pose, server);
    EXPECT_EQ(body->mode, RuntimeBodyMode::Suspended);
    EXPECT_EQ(body->contact, SpatialContact::Grounded);
}

TEST(WorldSpatialScene, ReconcileMovesOtherBodiesToTheServerPose) {
    SpatialScene scene = make_scene();
    const Instant now{};
    // An entity body with the player's guid is another key, and is never kept locally.
    const auto entity = SpatialBodyId::entity(Guid{0x50000001});
    scene.reconcile_authoritative_body(entity, at(0x10100001, 1, 1), {}, {}, false, now);
    scene.body_mut(entity)->mode = RuntimeBodyMode::SimulatingMotionState;
    // An entity key is never the local player, so even a simulating mode is overwritten.
    scene.reconcile_authoritative_body(entity, at(0x10100001, 5, 5), {}, {}, false, now);
    EXPECT_EQ(scene.body(entity)->pose, at(0x10100001, 5, 5));
    EXPECT_EQ(scene.body(entity)->mode, RuntimeBodyMode::AuthoritativeOnly);
    EXPECT_FALSE(scene.body(SpatialBodyId::local_player(Guid{0x50000001})));
}

TEST(WorldSpatialScene, ForcedResetSuspendsTheBodyWithoutMotion) {
    SpatialScene scene = make_scene();
    const Instant now{std::chrono::seconds(9)};
    const auto id = SpatialBodyId::entity(Guid{3});
    const WorldPosition pose = at(0x10100001, 3, 4, 5);

    scene.apply_forced_reposition_reset(id, pose, now);
    EXPECT_EQ(scene.runtime_body_view(id),
              (RuntimeBodyView{id, pose, pose, {}, {}, std::nullopt, RuntimeBodyMode::Suspended, SpatialContact::Unknown}));

    scene.reconcile_authoritative_body(id, at(0x10100001, 9, 9), {1, 1, 1}, {0, 0, 1}, false, now);
    scene.body_mut(id)->contact = SpatialContact::Airborne;
    // The reset clears motion and mode but keeps contact, here Airborne.
    scene.apply_forced_reposition_reset(id, pose, now);
    EXPECT_EQ(scene.runtime_body_view(id),
              (RuntimeBodyView{id, pose, pose, {}, {}, std::nullopt, RuntimeBodyMode::Suspended, SpatialContact::Airborne}));
    // An ephemeral id 3 is a different key from entity Guid 3.
    EXPECT_FALSE(scene.runtime_body_view(SpatialBodyId::ephemeral(3)));
}

TEST(WorldSpatialScene, DoorBoxesAreSelectedWithATenUnitMargin) {
    SpatialScene scene = make_scene();
    const Aabb near_door{{16 * 192.0f + 19, 16 * 192.0f + 0, 0}, {16 * 192.0f + 21, 16 * 192.0f + 4, 3}};
    const Aabb far_door{{16 * 192.0f + 21, 16 * 192.0f + 0, 0}, {16 * 192.0f + 23, 16 * 192.0f + 4, 3}};
    scene.insert_open_door(1, near_door);  // 9 units from the pose
    scene.insert_open_door(2, far_door);   // 11 units
    // 0x10 is 16, so the pose is global x 16 * 192 + 10. The near door starts 9 units away, within
    // the 10-unit margin; the far door starts 11 units away.
    EXPECT_EQ(scene.open_door_exclusion_aabbs_near(at(0x10100001, 10, 2)), std::vector<Aabb>{near_door});
}

TEST(WorldSpatialScene, BuildingsComeFromTheSurroundingCellsOfTheSameLandblock) {
    SpatialScene scene = make_scene();
    auto building = [](std::uint32_t cell, bool solid) { return BuildingCollider{{{0, 0, 0}, {1, 1, 1}}, solid, cell, 0}; };
    // Landblock (0x10, 0x10), cell 1 (x cell 0, y cell 0) sits on the landblock's corner.
    scene.insert_buildings(0x10100001, {building(0x10100001, true), building(0x10100001, false)});
    scene.insert_buildings(0x10100002, {building(0x10100002, true)});
    scene.insert_buildings(0x10100009, {building(0x10100009, true)});
    scene.insert_buildings(0x1010000A, {building(0x1010000A, true)});
    scene.insert_buildings(0x10100003, {building(0x10100003, true)});    // two cells away
    scene.insert_buildings(0x0F100039, {building(0x0F100039, true)});    // west neighbour landblock
    scene.insert_buildings(0x10100100, {building(0x10100100, true)});    // an indoor cell

    std::vector<std::uint32_t> cells;
    // Cell 1 is x 0, y 0. Its neighbours inside the 8 by 8 grid are 1 + (x * 8 + y) for x and y in
    // 0 to 1: cells 1, 2, 9, 10, in loop order. The non-solid entry and cell 3 (x 0, y 2) are left
    // out, as is the west landblock, which is never walked.
    for (const auto& b : scene.building_aabbs_near_pose(at(0x10100001, 5, 5))) cells.push_back(b.cell_id);
    EXPECT_EQ(cells, (std::vector<std::uint32_t>{0x10100001, 0x10100002, 0x10100009, 0x1010000A}));

    const auto indoor = scene.building_aabbs_near_pose(at(0x10100100, 5, 5));
    ASSERT_EQ(indoor.size(), 1u);
    EXPECT_EQ(indoor[0].cell_id, 0x10100100u);
    // 0x41 is 65, outside 1 to 64, so only its own list is read, and none was inserted.
    EXPECT_TRUE(scene.building_aabbs_near_pose(at(0x10100041, 5, 5)).empty());  // cell number 65: its own list only
}

TEST(WorldSpatialScene, BodyIdsPrintTheirKindAndKeepKindsApart) {
    EXPECT_EQ(fmt::format("{}", SpatialBodyId::entity(Guid{1})), "Entity(0x00000001)");
    EXPECT_EQ(fmt::format("{}", SpatialBodyId::local_player(Guid{0x50000001})), "LocalPlayer(0x50000001)");
    EXPECT_EQ(fmt::format("{}", SpatialBodyId::ephemeral(7)), "Ephemeral(7)");
    EXPECT_NE(SpatialBodyId::entity(Guid{1}), SpatialBodyId::local_player(Guid{1}));
    // Entity and local-player ids with the same guid hash as distinct keys.
    std::unordered_map<SpatialBodyId, int> map{{SpatialBodyId::entity(Guid{1}), 1}, {SpatialBodyId::local_player(Guid{1}), 2}};
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(fmt::format("{}", RuntimeBodyMode::SimulatingVelocity), "SimulatingVelocity");
    EXPECT_EQ(fmt::format("{}", SpatialContact::Grounded), "Grounded");
}

}  // namespace
}  // namespace vornacle_world::spatial
