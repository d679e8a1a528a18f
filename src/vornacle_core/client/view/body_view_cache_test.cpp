/*
 * Exercises the body view cache through its public calls. A snapshot, an update and a removal
 * shape what spatial_sample returns, and each kind of reset, snapshot or other event either wipes
 * kGuid's body or keeps it. The local-player body wins over the entity body for the same guid, and
 * the entity's own state answers until a body arrives. Bodies come from one helper with fixed
 * velocity, spin and rotation, so each test varies only id, position and mode.
 */
#include "vornacle_core/client/view/body_view_cache.hpp"

#include <chrono>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "vornacle_core/client/testing/local_player.hpp"

namespace vornacle_core::client {
namespace {

using vornacle_common::Quaternion;
using vornacle_world::spatial::RuntimeBodyMode;
using V = ClientViewEvent;

constexpr Guid kGuid{0x70000001};
using testing::kCell;
const RuntimeBodyViewCache::Instant kNow = std::chrono::steady_clock::time_point{} + std::chrono::seconds(10);

// Every body shares the cell, rotation, velocity and omega, and none has an authoritative pose, so
// a sample's authoritative pose equals its pose unless a test sets one.
RuntimeBodyView body(SpatialBodyId id, Vector3 at, RuntimeBodyMode mode = RuntimeBodyMode::SimulatingVelocity) {
    RuntimeBodyView view;
    view.body_id = id;
    view.pose = WorldPosition{kCell, at, Quaternion{0.5f, 0, 0, 0.5f}};
    view.velocity = {1, 0, 0};
    view.omega = {0, 0, 0.25f};
    view.mode = mode;
    return view;
}

// Wraps the bodies in the shared const vector that a snapshot event carries, the same form the
// runtime emits.
V snapshot(std::vector<RuntimeBodyView> bodies) {
    return V{V::RuntimeBodySnapshot{std::make_shared<const std::vector<RuntimeBodyView>>(std::move(bodies))}};
}

TEST(CoreBodyViewCache, SnapshotUpdateAndRemovalShapeTheSamples) {
    RuntimeBodyViewCache cache;
    RuntimeBodyView view = body(SpatialBodyId::entity(kGuid), {11, 22, 0}, RuntimeBodyMode::SimulatingMotionState);
    // The authoritative pose differs from the simulated one, so the assertions can tell the two
    // fields apart.
    view.authoritative_pose = WorldPosition{kCell, {10, 20, 0}, {}};
    cache.apply_view_event(snapshot({view}), kNow);

    auto sample = cache.spatial_sample(kGuid);
    ASSERT_TRUE(sample.has_value());
    EXPECT_EQ(sample->guid, kGuid);
    EXPECT_EQ(sample->pose, view.pose);  // with the view's rotation
    EXPECT_EQ(sample->authoritative_pose, *view.authoritative_pose);
    EXPECT_EQ(sample->velocity, view.velocity);
    EXPECT_EQ(sample->omega, view.omega);
    EXPECT_EQ(sample->mode, RuntimeBodyMode::SimulatingMotionState);

    // The update replaces the whole stored view, which drops the authoritative pose set earlier.
    cache.apply_view_event(V{V::RuntimeBodyUpdated{body(SpatialBodyId::entity(kGuid), {31, 42, 0})}}, kNow);
    sample = cache.spatial_sample(kGuid);
    ASSERT_TRUE(sample.has_value());
    EXPECT_EQ(sample->pose.coords, (Vector3{31, 42, 0}));
    EXPECT_EQ(sample->authoritative_pose, sample->pose);  // the update has no authoritative pose

    cache.apply_view_event(V{V::RuntimeBodyRemoved{SpatialBodyId::entity(kGuid)}}, kNow);
    EXPECT_FALSE(cache.spatial_sample(kGuid).has_value());
}

TEST(CoreBodyViewCache, ResetsAndSnapshotsReplaceEverything) {
    const RuntimeBodyView other = body(SpatialBodyId::entity(Guid{0x70000002}), {5, 5, 0});
    // keeps_first says whether kGuid's entity body survives the event; has_other says whether guid
    // 0x70000002 has any body afterwards.
    struct Case {
        const char* name;
        V event;
        bool keeps_first;
        bool has_other;
    };
    const std::vector<Case> cases{
        {"bodies reset", V{V::RuntimeBodiesReset{}}, false, false},
        {"view reset", V{V::ViewReset{}}, false, false},
        {"snapshot without it", snapshot({other}), false, true},
        {"empty snapshot", snapshot({}), false, false},
        {"removal of another body", V{V::RuntimeBodyRemoved{SpatialBodyId::entity(Guid{0x70000002})}}, true, false},
        {"unrelated event", V{V::PingResponse{}}, true, false},
        {"local player of another guid", V{V::RuntimeBodyUpdated{body(SpatialBodyId::local_player(Guid{0x70000002}), {1, 1, 0})}}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RuntimeBodyViewCache cache;
        // Each case starts from a fresh cache that holds only kGuid's entity body.
        cache.apply_view_event(snapshot({body(SpatialBodyId::entity(kGuid), {11, 22, 0})}), kNow);
        // The event arrives at a later instant to show that the received time makes no difference.
        cache.apply_view_event(c.event, kNow + std::chrono::milliseconds(20));
        EXPECT_EQ(cache.spatial_sample(kGuid).has_value(), c.keeps_first);
        EXPECT_EQ(cache.spatial_sample(Guid{0x70000002}).has_value(), c.has_other);
    }
}

TEST(CoreBodyViewCache, LocalPlayerBodyAnswersBeforeTheEntityBodyAndEphemeralsGiveNoSample) {
    RuntimeBodyViewCache cache;
    cache.upsert_runtime_body(body(SpatialBodyId::entity(kGuid), {1, 1, 0}));
    // The same guid is stored under two ids, and the local-player body must win the lookup.
    cache.upsert_runtime_body(body(SpatialBodyId::local_player(kGuid), {2, 2, 0}));
    // The ephemeral id is built from the raw guid value, yet spatial_sample never searches
    // ephemeral ids.
    cache.upsert_runtime_body(body(SpatialBodyId::ephemeral(kGuid.value), {3, 3, 0}));
    EXPECT_EQ(cache.size(), 3u);
    const auto sample = cache.spatial_sample(kGuid);
    ASSERT_TRUE(sample.has_value());
    EXPECT_EQ(sample->pose.coords, (Vector3{2, 2, 0}));

    cache.apply_view_event(V{V::RuntimeBodyRemoved{SpatialBodyId::local_player(kGuid)}}, kNow);
    cache.apply_view_event(V{V::RuntimeBodyRemoved{SpatialBodyId::entity(kGuid)}}, kNow);
    EXPECT_FALSE(cache.spatial_sample(kGuid).has_value());  // the ephemeral body has no guid
    // Only the ephemeral body is left in the map.
    EXPECT_EQ(cache.size(), 1u);
}

TEST(CoreBodyViewCache, FallsBackToTheEntityUntilItHasABody) {
    vornacle_world::Entity entity;
    entity.guid = kGuid;
    entity.position = WorldPosition{kCell, {10, 20, 0}, {}};
    entity.velocity = {0, 2, 0};
    entity.omega = {0, 0, 1};
    RuntimeBodyViewCache cache;

    // An empty cache gives back the entity's own state in AuthoritativeOnly mode, with no motion
    // snapshot because the entity's motion was left unset.
    SpatialSample sample = cache.spatial_sample_or_authoritative(entity);
    EXPECT_EQ(sample, (SpatialSample{kGuid, std::nullopt, entity.position, entity.position, entity.velocity,
                                     entity.omega, RuntimeBodyMode::AuthoritativeOnly}));

    // Once a body arrives under the entity id, its pose and mode replace the entity's.
    cache.apply_view_event(V{V::RuntimeBodyUpdated{body(SpatialBodyId::entity(kGuid), {11, 22, 0})}}, kNow);
    sample = cache.spatial_sample_or_authoritative(entity);
    EXPECT_EQ(sample.pose.coords, (Vector3{11, 22, 0}));
    EXPECT_EQ(sample.mode, RuntimeBodyMode::SimulatingVelocity);
}

}  // namespace
}  // namespace vornacle_core::client
