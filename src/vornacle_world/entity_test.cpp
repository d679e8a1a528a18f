/*
 * Tests how movement messages and object-description blobs become motion snapshots, and how the
 * world state runs an entity's life: the create path, the prune timer and the closing of a ground
 * container's preview. The movement helper fixes the item guid and lets each case vary only the
 * motion data and the style, so every expectation isolates one rule of the snapshot readers. The
 * world tests start from WorldState::synthetic(), seed lifecycle, trade or player records, then
 * check the returned events, the lifecycle record left behind and whether a spatial body exists.
 */
#include "vornacle_world/entity.hpp"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "vornacle_world/testing/shared.hpp"

#include "vornacle_world/world_state.hpp"

namespace vornacle_world {
namespace {

namespace proto = vornacle_protocol;
using vornacle_common::PropertyInstanceId;

// A quiet NaN stands for a value the message sends but that is not finite; the readers must drop
// it as if it were absent.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
using vornacle_world::testing::kPlayer;
constexpr Guid kItem{0x70000001};
// Same value as the header's kNoStance; the turn case expects style 1 to map to it.
constexpr std::uint32_t kNoStance = 0x8000013D;

// Style 1 names no stance (style 0 is the stance 0x80000000).
proto::MovementEventData movement(proto::MovementTypeData data, std::uint16_t style = 1) {
    // Every other field keeps its default, so each case differs only in the motion data and the
    // style it names.
    proto::MovementEventData m;
    m.guid = kItem;
    m.current_style = style;
    m.data = std::move(data);
    return m;
}

// Each snapshot keeps a speed only when it is finite. A motion with nothing left to keep gives no
// snapshot at all. A style other than 1 maps to a stance with the high bit set: style 0x3D becomes
// 0x8000003D.
TEST(WorldEntityMotion, SnapshotsKeepOnlyWhatTheMessageSays) {
    proto::InterpretedMotionState quiet;
    quiet.forward_speed = kNaN;  // a speed that is not finite says nothing
    proto::InterpretedMotionState walking;
    walking.forward_command = proto::InterpretedMotionCommand{5};
    walking.forward_speed = 1.5f;
    walking.turn_speed = std::numeric_limits<float>::infinity();
    proto::TurnToObject turn_to_object;
    turn_to_object.target = Guid{9};
    turn_to_object.desired_heading = kNaN;
    turn_to_object.params.speed = 2.0f;
    proto::TurnToHeading turn_nowhere;
    turn_nowhere.params.desired_heading = 1.0f;
    turn_nowhere.params.speed = kNaN;

    // The only field set is a NaN speed, so nothing survives and the reader returns nullopt
    // instead of an empty snapshot.
    EXPECT_EQ(motion_snapshot_from_movement_event(movement(proto::MovementInvalid{quiet, {}})), std::nullopt);
    // Style 0x3D must come out as stance 0x8000003D. The finite forward speed 1.5 and command 5
    // are kept, while the infinite turn speed is dropped.
    const auto walk = motion_snapshot_from_movement_event(movement(proto::MovementInvalid{walking, {}}, 0x3D));
    ASSERT_TRUE(walk.has_value());
    EXPECT_EQ(walk->stance, 0x8000003Du);
    EXPECT_EQ(walk->forward_command, 5);
    EXPECT_EQ(walk->forward_speed, 1.5f);
    EXPECT_EQ(walk->turn_speed, std::nullopt);

    const auto turn = motion_snapshot_from_movement_event(movement(turn_to_object));
    ASSERT_TRUE(turn.has_value());
    EXPECT_EQ(turn->stance, kNoStance);
    // The NaN desired heading becomes nullopt inside the directive while target 9 and speed 2.0
    // are kept; the stance is kNoStance because style 1 names none.
    EXPECT_EQ(turn->directive, (EntityMotionDirective{EntityMotionDirective::TurnToObject{9, std::nullopt, 2.0f}}));
    // A turn to heading whose speed is NaN is dropped whole, even though its heading 1.0 is
    // finite, so no snapshot results.
    EXPECT_EQ(motion_snapshot_from_movement_event(movement(turn_nowhere)), std::nullopt);
    EXPECT_EQ(motion_snapshot_from_movement_event(movement(proto::MoveToPosition{})), std::nullopt);
    // A move to position carries nothing the snapshot keeps, so only a real stance (style 0x49
    // here) is enough to produce a snapshot; with style 1 it gives nullopt.
    EXPECT_TRUE(motion_snapshot_from_movement_event(movement(proto::MoveToPosition{}, 0x49)).has_value());
}

// The description's movement blob is read as four header bytes followed by a packed interpreted
// state. A missing, short or unknown-type blob yields nullopt rather than a partial snapshot.
TEST(WorldEntityMotion, DescriptionBlobIsReadAsAMotionTail) {
    proto::ObjectDescriptionData d;
    EXPECT_EQ(motion_snapshot_from_object_description(d), std::nullopt);  // no blob
    d.movement_data = proto::Bytes{0};
    EXPECT_EQ(motion_snapshot_from_object_description(d), std::nullopt);  // too short
    d.movement_data = proto::Bytes{10, 0, 0x3D, 0};
    EXPECT_EQ(motion_snapshot_from_object_description(d), std::nullopt);  // no such movement type

    proto::InterpretedMotionState state;
    state.forward_command = proto::InterpretedMotionCommand{7};
    // With 0x3D in the third header byte the stance comes out as 0x8000003D, just as style 0x3D
    // does for a movement event; the state is packed after the header.
    proto::Bytes blob{0, 0, 0x3D, 0x00};
    proto::Writer w(blob);
    state.pack(w);
    d.movement_data = blob;
    const auto snapshot = motion_snapshot_from_object_description(d);
    ASSERT_TRUE(snapshot.has_value());
    EXPECT_EQ(snapshot->stance, 0x8000003Du);
    EXPECT_EQ(snapshot->forward_command, 7);

    // Keeping 4 + 3 bytes leaves three of the state's first four bytes, so the state read fails
    // and the whole snapshot is refused.
    blob.resize(4 + 3);  // cut inside the state's first word: it no longer reads
    d.movement_data = blob;
    EXPECT_EQ(motion_snapshot_from_object_description(d), std::nullopt);
}

// The item starts with an explicit-delete flag and a prune time in its lifecycle record, and sits
// in a trade partner's list, so the test can show which of these a create resets and which it
// keeps.
TEST(WorldEntities, CreatePathReportsAndResetsTheObjectsLife) {
    WorldState world = WorldState::synthetic();
    world.lifecycle.get_or_default_mut(kItem).explicit_delete = true;
    world.lifecycle.get_or_default_mut(kItem).prune_eligible_since = 5.0;
    world.trade.emplace();
    world.trade->partner_items = {kItem};

    Entity item = Entity::make(kItem, "Coin", {0x12340011, {1, 2, 3}, {1, 0, 0, 0}});
    item.physics_state = 0x4000;  // HIDDEN
    WorldEvents events;
    // false here marks a guid the world did not know; the second upsert of the same guid returns
    // true.
    EXPECT_FALSE(world.upsert_entity_from_create(item, events));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<WorldEvent::EntityCreated>(events[0].value));
    // The HIDDEN bit on a new entity adds a visibility event after the creation event, in that
    // order.
    EXPECT_EQ(events[1], (WorldEvent{WorldEvent::EntityVisibilityUpdated{kItem, false}}));
    EXPECT_EQ(world.lifecycle.get(kItem)->explicit_delete, false);
    EXPECT_EQ(world.lifecycle.get(kItem)->prune_eligible_since, std::nullopt);
    // The create clears the delete flag and the prune time but keeps the trade retention, since
    // the trade still lists the item.
    EXPECT_TRUE(world.lifecycle.get(kItem)->retained_by_trade);
    EXPECT_TRUE(world.is_entity_client_visible(kItem));
    EXPECT_NE(world.spatial.body(spatial::SpatialBodyId::entity(kItem)), nullptr);

    // Known again, now out of the world: updated, its body gone.
    world.trade.reset();
    item.physics_state = 0;
    item.position.landblock_id = 0;
    events.clear();
    // Landblock 0 takes the item out of the world; with the trade gone nothing retains it, so the
    // lifecycle record and the spatial body are both dropped.
    EXPECT_TRUE(world.upsert_entity_from_create(item, events));
    EXPECT_EQ(events, (WorldEvents{{WorldEvent::EntityUpdated{item}}}));
    EXPECT_EQ(world.lifecycle.get(kItem), nullptr);  // nothing left to remember
    EXPECT_EQ(world.spatial.body(spatial::SpatialBodyId::entity(kItem)), nullptr);

    // An explicit delete hides the entity from visible lookups but leaves it in the entity store.
    world.mark_entity_explicit_delete(kItem);
    EXPECT_EQ(world.get_visible_entity(kItem), nullptr);
    EXPECT_NE(world.entities.get(kItem), nullptr);
}

// The clock is pinned at 1000 seconds, so the prune time recorded for an unretained item is
// exactly 1000.0.
TEST(WorldEntities, OnlyUnretainedObjectsStartTheirPruneTimer) {
    WorldState world = WorldState::synthetic();
    world.clock.pin({}, std::chrono::system_clock::time_point{} + std::chrono::seconds(1000));
    world.player.guid = kPlayer;
    world.add_entity(Entity::make(kItem, "Loose", {}));
    world.add_entity(Entity::make(Guid{0x70000002}, "Carried", {}));
    world.player.inventory.insert(Guid{0x70000002});

    EXPECT_TRUE(world.mark_entity_immediately_eligible_for_pruning_if_unretained(kItem));
    EXPECT_EQ(world.lifecycle.get(kItem)->prune_eligible_since, 1000.0);
    // The carried item is held by the player's inventory, and 0x70000099 is unknown; neither is
    // marked, and both calls return false.
    EXPECT_FALSE(world.mark_entity_immediately_eligible_for_pruning_if_unretained(Guid{0x70000002}));
    EXPECT_FALSE(world.mark_entity_immediately_eligible_for_pruning_if_unretained(Guid{0x70000099}));

    // prune_due turns true only once the queried time reaches the recorded 1000.0; at 999.0 it is
    // still false.
    EXPECT_FALSE(world.retention_snapshot(kItem, 999.0)->prune_due);
    EXPECT_TRUE(world.retention_snapshot(kItem, 1000.0)->prune_due);

    // Once something holds it again, reconciling stops the timer.
    world.player.equipped.insert_or_assign(kItem, vornacle_common::EquipMask::SHIELD);
    // Equipping the item retains it again, and reconciling then drops its lifecycle record, prune
    // timer included.
    EXPECT_TRUE(world.reconcile_entity_retention(kItem)->in_player_equipment);
    EXPECT_EQ(world.lifecycle.get(kItem), nullptr);
}

// Both items are previewed in the chest, but only the ring is also in the player's inventory, so
// closing must treat the two differently.
TEST(WorldEntities, ClosingAGroundContainerForgetsWhatOnlyItShowed) {
    WorldState world = WorldState::synthetic();
    const Guid chest{0x70000010}, shown{0x70000011}, held{0x70000012};
    world.add_entity(Entity::make(chest, "Chest", {0x12340011, {}, {1, 0, 0, 0}}));
    Entity a = Entity::make(shown, "Gem", {});
    a.set_container_id(chest);
    Entity b = Entity::make(held, "Ring", {});
    b.set_container_id(chest);
    world.add_entity(a);
    world.add_entity(b);
    world.player.inventory.insert(held);
    world.mark_container_preview(shown);
    world.mark_container_preview(held);

    // The gem, shown only by the preview, loses its container link and its preview flag and starts
    // a prune timer. The ring, retained by the inventory, keeps its container and has no lifecycle
    // record.
    world.mark_container_preview_entities_for_prune({shown, held});
    EXPECT_FALSE(world.entities.get(shown)->properties.iids.contains(PropertyInstanceId::Container));
    EXPECT_FALSE(world.lifecycle.get(shown)->container_preview);
    EXPECT_TRUE(world.lifecycle.get(shown)->prune_eligible_since.has_value());
    EXPECT_EQ(world.lifecycle.get(held), nullptr);
    EXPECT_TRUE(world.entities.get(held)->properties.iids.contains(PropertyInstanceId::Container));
}

}  // namespace
}  // namespace vornacle_world
