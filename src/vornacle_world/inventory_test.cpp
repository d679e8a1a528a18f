/*
 * Tests WorldState's inventory handling in a synthetic world that holds the player. Cases cover
 * wielding, moves into containers and back into the world, ownership of nested containers,
 * previews in open containers, and the order of the events each move emits. A large-world case
 * checks that the children index agrees with a full scan after each step. The last case covers
 * routing a property update to an entity, a vendor item or nothing. InventoryWorld builds entities
 * through add(), which sets a cell and an optional container before handing the entity to
 * add_entity.
 */
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "vornacle_world/testing/shared.hpp"

#include "vornacle_world/world_state.hpp"

namespace vornacle_world {
namespace {

using vornacle_common::EquipMask;
using vornacle_common::PropertyInstanceId;
using vornacle_common::PropertyInt;
using vornacle_common::PropertyUpdate;
using vornacle_common::to_repr;

using vornacle_world::testing::kPlayer;
// Distinct guids above the player's, so the sorted preview list has a fixed order (kGem 0x80000012
// before kSword 0x80000020).
constexpr Guid kPack{0x80000010};
constexpr Guid kPouch{0x80000011};
constexpr Guid kGem{0x80000012};
constexpr Guid kSword{0x80000020};
constexpr Guid kChest{0x80000030};
constexpr Guid kOrc{0x80000040};

struct InventoryWorld {
    WorldState world = WorldState::synthetic();

    InventoryWorld() {
        // Ownership checks compare wielder and container with player.guid, so it is set before any
        // item is added.
        world.player.guid = kPlayer;
        add(kPlayer, 0xA9B40001);
    }
    // A cell of 0 leaves the item unplaced, the case the tests treat as having no body or position
    // to clear.
    void add(Guid guid, std::uint32_t cell = 0, Guid container = Guid{}) {
        Entity e;
        e.guid = guid;
        e.position.landblock_id = cell;
        e.position.rotation = {1, 0, 0, 0};
        if (container != Guid{}) e.properties.apply({PropertyUpdate::InstanceId{PropertyInstanceId::Container, container}});
        world.add_entity(std::move(e));
    }
    const Entity& entity(Guid guid) const { return *world.entities.get(guid); }
    std::set<Guid> inventory() const { return world.player.inventory; }
};

// Bit 31 of the location is masked off before it becomes the equip mask, so 0x80100000 is stored
// as MELEE_WEAPON alone.
TEST(WorldInventory, WieldingByThePlayerEquipsWithBit31ClearedAndByAnotherCreatureUnequips) {
    InventoryWorld w;
    w.add(kSword, 0xA9B40001);
    WorldEvents events;
    ASSERT_TRUE(w.world.wield_entity_for(kSword, kPlayer, 0x80100000u, events));  // melee weapon + bit 31
    EXPECT_TRUE(w.inventory().contains(kSword));
    EXPECT_EQ(w.world.player.equipped.at(kSword), EquipMask(EquipMask::MELEE_WEAPON));
    EXPECT_EQ(*w.entity(kSword).properties.iids.get(PropertyInstanceId::Wielder), kPlayer);

    // The exact updates wield_entity_for builds, in the order it builds them: wielder, container
    // cleared, location.
    const std::vector<PropertyUpdate> wield_updates{
        {PropertyUpdate::InstanceId{PropertyInstanceId::Wielder, kOrc}},
        {PropertyUpdate::InstanceId{PropertyInstanceId::Container, Guid{}}},
        {PropertyUpdate::Int{PropertyInt::CurrentWieldedLocation, 0x100000}}};
    events.clear();
    // A wielder other than the player makes the sword unowned, which drops it from the inventory
    // and from equipped.
    ASSERT_TRUE(w.world.wield_entity_for(kSword, kOrc, 0x100000, events));
    EXPECT_FALSE(w.inventory().contains(kSword));
    EXPECT_FALSE(w.world.player.equipped.contains(kSword));
    EXPECT_EQ(events, (WorldEvents{{WorldEvent::PropertiesUpdated{kSword, wield_updates}}}));  // already out of the world
}

// Ownership follows Container links in both directions: a move into the player collects the whole
// chain, and a move out releases it.
TEST(WorldInventory, MovingAPackCarriesItsContentsInAndOutOfTheInventory) {
    InventoryWorld w;
    w.add(kPack, 0xA9B40001);
    w.add(kPouch, 0, kPack);
    w.add(kGem, 0, kPouch);
    w.world.player.equipped[kGem] = EquipMask{};  // stale entry a drop must clear

    WorldEvents events;
    // The pack lands in the player, and the walk down Container links adds the pouch and the gem
    // inside it.
    ASSERT_TRUE(w.world.move_entity_into_container(kPack, kPlayer, events));
    EXPECT_EQ(w.inventory(), (std::set<Guid>{kPack, kPouch, kGem}));
    // A placed item leaves the world first: body, then position, then the properties.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<WorldEvent::RuntimeBodyRemoved>(events[0].value));
    EXPECT_EQ(std::get<WorldEvent::EntityPositionUpdated>(events[1].value).position.landblock_id, 0u);
    EXPECT_TRUE(std::holds_alternative<WorldEvent::PropertiesUpdated>(events[2].value));

    events.clear();
    // Out in the world the pack is unowned; the pouch and the gem lie inside it, so they leave
    // too, and the gem's stale equipped entry is erased with them.
    ASSERT_TRUE(w.world.move_entity_into_world(kPack, events));
    EXPECT_TRUE(w.inventory().empty());
    EXPECT_TRUE(w.world.player.equipped.empty());
    ASSERT_EQ(events.size(), 1u);  // its new position comes by its own message
    EXPECT_TRUE(std::holds_alternative<WorldEvent::PropertiesUpdated>(events[0].value));

    // An unknown guid returns false and emits no event, so the count stays at one.
    EXPECT_FALSE(w.world.move_entity_into_world(Guid{0x8000FFFF}, events));
    EXPECT_EQ(events.size(), 1u);
}

// The chest is opened before the items move in, so each Container update that names it marks the
// item as previewed.
TEST(WorldInventory, AnItemPreviewedInAnOpenContainerIsMarkedAndItsMarkGoesWithTheContainer) {
    InventoryWorld w;
    w.add(kChest, 0xA9B40001);
    w.world.open_containers.insert(kChest);
    w.add(kGem, 0xA9B40001);
    w.add(kSword, 0);

    WorldEvents events;
    for (Guid item : {kSword, kGem}) {
        w.world.entities.get_mut(item)->properties.apply({PropertyUpdate::InstanceId{PropertyInstanceId::Container, kChest}});
        // Each call sees a known non-player item given a non-empty container, so presence is
        // cleared, and the open chest marks a preview.
        w.world.apply_instance_id_side_effect(item, to_repr(PropertyInstanceId::Container), kChest, events);
    }
    EXPECT_EQ(w.world.current_container_preview_item_guids(kChest), (std::vector<Guid>{kGem, kSword}));
    EXPECT_EQ(w.entity(kGem).position.landblock_id, 0u);  // taken out of the world
    EXPECT_EQ(events.size(), 2u);                          // only the placed gem had a body and a position

    // Clearing the container resets the preview mark, and a lifecycle record left with nothing set
    // is compacted away.
    w.world.entities.get_mut(kGem)->properties.apply({PropertyUpdate::InstanceId{PropertyInstanceId::Container, Guid{}}});
    w.world.apply_instance_id_side_effect(kGem, to_repr(PropertyInstanceId::Container), Guid{}, events);
    EXPECT_FALSE(w.world.lifecycle.records.contains(kGem));  // an empty record is dropped
    EXPECT_EQ(w.world.current_container_preview_item_guids(kChest), (std::vector<Guid>{kSword}));

    // A Container update naming the player's pack brings the item into the inventory.
    w.add(kPack, 0, kPlayer);
    // The pack is put into the inventory directly, so ownership of the sword can only come from
    // its container being held.
    w.world.player.inventory.insert(kPack);
    w.world.entities.get_mut(kSword)->properties.apply({PropertyUpdate::InstanceId{PropertyInstanceId::Container, kPack}});
    w.world.apply_instance_id_side_effect(kSword, to_repr(PropertyInstanceId::Container), kPack, events);
    EXPECT_TRUE(w.inventory().contains(kSword));
}

// Among thousands of unrelated objects (loose, in other containers, wielded by others) a
// give, a preview, a wield and a removal find exactly the children they concern, and the
// children index agrees with a walk over every object after each step.
TEST(WorldInventory, InABigWorldGivePreviewWieldAndRemovalFindOnlyTheChildren) {
    InventoryWorld w;
    // Three thousand objects make a scan over every object costly, while the assertions stay on
    // the handful under test.
    constexpr std::uint32_t kOthers = 3'000;
    const auto other = [](std::uint32_t i) { return Guid{0x90000000u + i}; };
    // Each group of three is one loose object, one held in it as a container and one wielded by
    // it, so every relation points at an object outside the player's tree.
    for (std::uint32_t i = 0; i < kOthers; ++i) {
        // A third lie loose, a third in the bags among them, a third in the hands of others.
        Entity e;
        e.guid = other(i);
        if (i % 3 == 1) e.set_container_id(other(i - 1));
        if (i % 3 == 2) e.set_wielder_id(other(i - 2));
        WorldEvents created;
        // Created through the create path, whose events the test does not need.
        w.world.upsert_entity_from_create(std::move(e), created);
    }
    w.add(kChest, 0xA9B40001);
    w.add(kPack, 0xA9B40001);
    w.add(kPouch, 0, kPack);
    w.add(kGem, 0, kPouch);
    w.add(kSword, 0xA9B40001);
    w.add(kOrc, 0xA9B40001);
    // children_index_consistent compares the children index with a walk over every object.
    ASSERT_TRUE(w.world.entities.children_index_consistent());

    WorldEvents events;
    ASSERT_TRUE(w.world.move_entity_into_container(kPack, kPlayer, events));
    EXPECT_EQ(w.inventory(), (std::set<Guid>{kPack, kPouch, kGem}));
    EXPECT_TRUE(w.world.entities.children_index_consistent());

    w.world.open_containers.insert(kChest);
    const PropertyUpdate into_chest{PropertyUpdate::InstanceId{PropertyInstanceId::Container, kChest}};
    // The gem leaves the pouch for the chest, which the player does not hold, so it drops out of
    // the inventory while the pack and pouch stay.
    w.world.apply_property_update_to_target(kGem, into_chest);
    w.world.apply_instance_id_side_effect(kGem, to_repr(PropertyInstanceId::Container), kChest, events);
    EXPECT_EQ(w.world.current_container_preview_item_guids(kChest), (std::vector<Guid>{kGem}));
    EXPECT_EQ(w.inventory(), (std::set<Guid>{kPack, kPouch}));
    // other(0) holds other(1), but it was never opened, so nothing in it counts as previewed.
    EXPECT_TRUE(w.world.current_container_preview_item_guids(other(0)).empty());  // held, never previewed

    ASSERT_TRUE(w.world.wield_entity_for(kSword, kOrc, 0x100000, events));
    // parent_id is set by hand, so children_of(kOrc) counts the sword through its Wielder and the
    // pouch through parent_id.
    w.world.entities.get_mut(kPouch)->parent_id = kOrc;
    EXPECT_EQ(w.world.entities.children_of(kOrc).size(), 2u);
    EXPECT_TRUE(w.world.entities.children_index_consistent());

    // Removing the orc clears the Wielder it held and the parent_id pointing at it, but leaves the
    // pouch's Container untouched.
    ASSERT_TRUE(w.world.remove_entity(kOrc));
    EXPECT_FALSE(w.entity(kSword).properties.iids.contains(PropertyInstanceId::Wielder));
    EXPECT_EQ(w.entity(kPouch).parent_id, std::nullopt);
    EXPECT_EQ(*w.entity(kPouch).properties.iids.get(PropertyInstanceId::Container), kPack);  // still in the pack
    EXPECT_TRUE(w.world.entities.children_of(kOrc).empty());
    ASSERT_TRUE(w.world.remove_entity(kChest));
    EXPECT_FALSE(w.entity(kGem).properties.iids.contains(PropertyInstanceId::Container));
    EXPECT_TRUE(w.world.entities.children_index_consistent());

    // Nothing unrelated moved.
    for (std::uint32_t i = 0; i < kOthers; ++i) {
        // Every unrelated object keeps exactly the relation it was created with.
        const Entity& e = w.entity(other(i));
        EXPECT_EQ(e.properties.iids.contains(PropertyInstanceId::Container), i % 3 == 1) << i;
        EXPECT_EQ(e.properties.iids.contains(PropertyInstanceId::Wielder), i % 3 == 2) << i;
    }
    EXPECT_EQ(w.inventory(), (std::set<Guid>{kPack, kPouch}));
}

// kGem is never added as an entity here, so updates naming it can only reach the vendor's items.
TEST(WorldInventory, PropertyUpdatesReachTheEntityTheVendorItemOrNothing) {
    InventoryWorld w;
    CoreVendorItem ware;
    ware.guid = kGem;
    w.world.vendor = VendorState{};
    w.world.vendor->items = {ware, ware};
    const PropertyUpdate value{PropertyUpdate::Int{PropertyInt::Value, 250}};

    // An empty target means the player, and the returned guid says so.
    EXPECT_EQ(w.world.apply_property_update_to_target(Guid{}, value), kPlayer);
    EXPECT_EQ(w.entity(kPlayer).properties.get_int_prop(PropertyInt::Value), 250);
    EXPECT_EQ(w.world.apply_property_update_to_target(kGem, value), kGem);
    EXPECT_EQ(w.world.vendor->items[0].properties.get_int_prop(PropertyInt::Value), 250);
    // The search stops at the first vendor item with the guid, so the duplicate is left unchanged.
    EXPECT_EQ(w.world.vendor->items[1].properties.get_int_prop(PropertyInt::Value), std::nullopt);  // the first only
    // kOrc is neither an entity nor a vendor item here; the guid comes back but nothing is
    // changed.
    EXPECT_EQ(w.world.apply_property_update_to_target(kOrc, value), kOrc);  // nobody took it
}

}  // namespace
}  // namespace vornacle_world
