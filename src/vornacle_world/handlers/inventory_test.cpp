/*
 * Exercises the inventory handlers against a synthetic world built by InventoryWorld: the player
 * standing in kCell, a pack it carries, a gem inside the pack that is also equipped, and a rock
 * lying in kCell. Each test feeds messages or game events through the fixture's handle, which
 * clears the collected events first. It then checks the emitted events, spatial bodies,
 * containers, visibility and the player's inventory and equipment. The ownership tests call
 * WorldState's recursive update and sync directly, and two tests route messages through the whole
 * world to check dispatch.
 */
#include "vornacle_world/handlers/inventory.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vornacle_world/testing/shared.hpp"

#include "vornacle_common/overloaded.hpp"
#include "vornacle_world/testing/collect.hpp"
#include "vornacle_world/world_state.hpp"

namespace vornacle_world {
namespace {

namespace proto = vornacle_protocol;
using Message = proto::GameMessage;
using proto::GameEvent;
using vornacle_common::PropertyUpdate;
using vornacle_common::PropertyInstanceId;
using vornacle_common::PropertyInt;

using vornacle_world::testing::kPlayer;
// Fixed guids for the fixture's pack, gem and rock; tests add further objects under their own
// guids.
constexpr Guid kPack{0x80000010};
constexpr Guid kGem{0x80000011};
constexpr Guid kRock{0x80000012};
using vornacle_world::testing::kCell;

using vornacle_world::testing::kinds;

// Holds one world and the events from the last handled call. Every test starts from the same
// layout built in the constructor.
struct InventoryWorld {
    WorldState world = WorldState::synthetic();
    WorldEvents events;

    InventoryWorld() {
        world.player.guid = kPlayer;
        add(kPlayer, kCell, Guid{});
        add(kPack, 0, kPlayer);  // carried by the player
        add(kGem, 0, kPack);     // inside the pack
        add(kRock, kCell, Guid{});
        // Pack and gem start owned and the gem equipped with an empty mask, so release tests can
        // see both sets emptied.
        for (Guid g : {kPack, kGem}) world.player.inventory.insert(g);
        world.player.equipped.insert_or_assign(kGem, EquipMask{});
    }
    // Adds an entity at cell with fixed coordinates and a fixed rotation. Cell 0 leaves it
    // unplaced, and a non-zero container is stored as its Container property.
    void add(Guid guid, std::uint32_t cell, Guid container) {
        Entity e;
        e.guid = guid;
        e.position = {cell, {10, 10, 0}, {1, 0, 0, 0}};
        if (container != Guid{}) e.properties.iids.insert_or_assign(PropertyInstanceId::Container, container);
        world.add_entity(e);
    }
    // Both overloads clear events first, so each check sees only the last call's events.
    bool handle(Message message) {
        events.clear();
        return handlers::inventory::handle_message(world, message, events);
    }
    // Wraps the event with a target guid, the player by default; handle_event reads that target as
    // the wielder for WieldObject.
    bool handle(GameEvent event, Guid target = kPlayer) {
        events.clear();
        return handlers::inventory::handle_event(world, {target, 1, std::move(event)}, events);
    }
    bool visible(Guid guid) const { return world.get_visible_entity(guid) != nullptr; }
    Guid container_of(Guid guid) const {
        const Guid* container = world.entities.get(guid)->properties.iids.get(PropertyInstanceId::Container);
        return container ? *container : Guid{};
    }
    // Previewed means a lifecycle record exists and carries the container-preview mark.
    bool previewed(Guid guid) const {
        const EntityLifecycleRecord* record = world.lifecycle.get(guid);
        return record && record->container_preview;
    }
};

TEST(WorldInventoryHandler, DeleteRemovesTheBodyAndTellsFrontEnds) {
    InventoryWorld w;
    // The rock lies in kCell, so it starts with a body to remove.
    ASSERT_NE(w.world.spatial.body(SpatialBodyId::entity(kRock)), nullptr);
    EXPECT_TRUE(w.handle(Message{Message::ObjectDelete{{kRock}}}));
    EXPECT_EQ(w.events, (WorldEvents{WorldEvent{WorldEvent::RuntimeBodyRemoved{SpatialBodyId::entity(kRock)}},
                                     WorldEvent{WorldEvent::EntityRemoved{kRock}}}));
    EXPECT_EQ(w.world.spatial.body(SpatialBodyId::entity(kRock)), nullptr);
    EXPECT_TRUE(w.world.entities.contains(kRock));  // kept, marked deleted
    EXPECT_FALSE(w.visible(kRock));

    // A guid never seen is accepted quietly.
    EXPECT_TRUE(w.handle(Message{Message::ObjectDelete{{Guid{0x1234}}}}));
    // Neither body nor entity exists, so remove returns before pushing any event.
    EXPECT_TRUE(w.events.empty());
}

TEST(WorldInventoryHandler, RemovingAContainerTakesItsContentsOutOfTheInventory) {
    InventoryWorld w;
    EXPECT_TRUE(w.handle(Message{Message::InventoryRemoveObject{{kPack}}}));
    EXPECT_EQ(kinds(w.events), (std::vector<std::string>{"EntityRemoved"}));  // carried: it had no body
    // The gem lay inside the pack, so it leaves both inventory and equipment along with it.
    EXPECT_TRUE(w.world.player.inventory.empty());
    EXPECT_TRUE(w.world.player.equipped.empty());
    EXPECT_FALSE(w.visible(kPack));
    // Only the pack carries the delete mark; the gem stays visible.
    EXPECT_TRUE(w.visible(kGem));
}

TEST(WorldInventoryHandler, CreateNamesTheUnnamedAndDeleteHidesUntilRecreated) {
    InventoryWorld w;
    proto::ObjectDescriptionData description;
    description.public_weenie_desc.guid = Guid{0x80000030};
    // The description gives neither a name nor a position, so the entity takes "Unknown" and a
    // zero position.
    EXPECT_TRUE(w.handle(Message{Message::ObjectCreate{description}}));
    EXPECT_EQ(kinds(w.events), (std::vector<std::string>{"EntityCreated"}));
    const Entity* created = w.world.entities.get(Guid{0x80000030});
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(*created->properties.strings.get(vornacle_common::PropertyString::Name), "Unknown");
    EXPECT_EQ(created->position, WorldPosition{});

    w.handle(Message{Message::ObjectDelete{{Guid{0x80000030}}}});
    EXPECT_EQ(w.world.get_visible_entity(Guid{0x80000030}), nullptr);
    // Creating the object again makes it visible again despite the earlier delete.
    w.handle(Message{Message::ObjectCreate{description}});
    EXPECT_NE(w.world.get_visible_entity(Guid{0x80000030}), nullptr);
}

// Each create's event carries the object as stored then; one a holder keeps never changes
// when the object is created again, whether or not the earlier events are still held.
TEST(WorldInventoryHandler, CreateEventsKeepTheObjectAsItWasCreated) {
    InventoryWorld w;
    proto::ObjectDescriptionData description;
    description.public_weenie_desc.guid = Guid{0x80000030};
    // Each call renames the same guid, expects exactly one event and pulls the shared entity out
    // of it, whether it is reported as created or updated.
    const auto create = [&](const char* name) {
        description.public_weenie_desc.name = name;
        EXPECT_TRUE(w.handle(Message{Message::ObjectCreate{description}}));
        EXPECT_EQ(w.events.size(), 1u);
        const auto entity_of = [](const auto& e) { return e.entity; };
        const vornacle_common::Shared<Entity> entity = std::visit(
            vornacle_common::overloaded{
                [&](const WorldEvent::EntityCreated& e) { return entity_of(e); },
                [&](const WorldEvent::EntityUpdated& e) { return entity_of(e); },
                [](const auto&) { return vornacle_common::Shared<Entity>{}; },
            },
            w.events.front().value);
        // The event shares the entity as stored at that moment.
        EXPECT_EQ(entity, *w.world.entities.get(Guid{0x80000030}));
        return entity;
    };
    const auto name_of = [](const Entity& e) { return *e.properties.strings.get(vornacle_common::PropertyString::Name); };

    const vornacle_common::Shared<Entity> first = create("Drudge");
    // The first event is copied here, because later creates clear the event list.
    const WorldEvent first_event = w.events.front();
    for (const char* name : {"Drudge Skulker", "Drudge Slinker", "Drudge Ravener"}) {
        EXPECT_EQ(name_of(*create(name)), name);  // its event dropped before the next create
    }
    // Later creates did not alter the first snapshot, held both directly and inside the copied
    // event.
    EXPECT_EQ(name_of(*first), "Drudge");
    EXPECT_EQ(name_of(*std::get<WorldEvent::EntityCreated>(first_event.value).entity), "Drudge");
}

TEST(WorldInventoryHandler, ParentAndPickupAnnounceTheBodyThatLeaves) {
    InventoryWorld w;
    // kPlayer is the parent and kRock the child. The rock had a body, so its removal is announced,
    // followed by a position update.
    EXPECT_TRUE(w.handle(Message{Message::ParentEvent{{kPlayer, kRock, 1, 0, 0, 0}}}));
    EXPECT_EQ(kinds(w.events), (std::vector<std::string>{"RuntimeBodyRemoved", "EntityPositionUpdated"}));
    EXPECT_EQ(w.world.entities.get(kRock)->parent_id, kPlayer);
    EXPECT_EQ(w.world.spatial.body(SpatialBodyId::entity(kRock)), nullptr);
    // An unknown child is refused.
    EXPECT_FALSE(w.handle(Message{Message::ParentEvent{{kPlayer, Guid{0x1234}, 1, 0, 0, 0}}}));

    w.add(Guid{0x80000031}, kCell, Guid{});
    // This object has no container, so after pickup it is not retained and gets the delete mark.
    EXPECT_TRUE(w.handle(Message{Message::PickupEvent{{Guid{0x80000031}, true}}}));
    EXPECT_EQ(kinds(w.events), (std::vector<std::string>{"RuntimeBodyRemoved", "EntityPositionUpdated"}));
    // Held by nothing any more: hidden as deleted.
    EXPECT_EQ(w.world.get_visible_entity(Guid{0x80000031}), nullptr);
    EXPECT_FALSE(w.handle(Message{Message::PickupEvent{{Guid{0x1234}, true}}}));
}

TEST(WorldInventoryHandler, RoutedThroughTheWorld) {
    InventoryWorld w;
    // testing::handle runs a message through the whole world rather than this handler alone.
    EXPECT_EQ(kinds(testing::handle(w.world, Message{Message::ObjectDelete{{kRock}}})),
              (std::vector<std::string>{"RuntimeBodyRemoved", "EntityRemoved"}));
    // A physics state reaches the world before the topic handlers.
    EXPECT_EQ(kinds(testing::handle(w.world, Message{Message::SetState{{kRock, {}, 0, 0}}})),
              (std::vector<std::string>{"EntityPhysicsStateUpdated"}));
}

TEST(WorldInventoryOwnership, ContainmentCycleEnds) {
    InventoryWorld w;
    // The server reports the pack inside the gem that is inside the pack.
    w.world.entities.get_mut(kPack)->properties.iids.insert_or_assign(PropertyInstanceId::Container, kGem);
    // Releasing the pack also releases the gem that names it as container, and the walk ends
    // despite the cycle.
    w.world.update_player_inventory_recursive(kPack, false);
    EXPECT_TRUE(w.world.player.inventory.empty());
    // Adding the gem also adds the pack recorded inside it, and again the walk stops.
    w.world.update_player_inventory_recursive(kGem, true);
    EXPECT_EQ(w.world.player.inventory, (std::set<Guid>{kPack, kGem}));
}

TEST(WorldInventoryOwnership, ReleaseTakesOutWhatLiesInsideAtAnyDepthAndNothingElse) {
    InventoryWorld w;
    // The pouch lies in the pack, the ring in the pouch, and the sword directly on the player.
    const Guid pouch{0x80000020}, ring{0x80000021}, sword{0x80000022};
    w.add(pouch, 0, kPack);
    w.add(ring, 0, pouch);
    w.add(sword, 0, kPlayer);
    // Adding the pack adds the pouch and ring below it.
    w.world.update_player_inventory_recursive(kPack, true);
    w.world.update_player_inventory_recursive(sword, true);
    w.world.player.equipped.insert_or_assign(ring, EquipMask{});

    w.world.update_player_inventory_recursive(kRock, false);  // holds nothing of the player's
    EXPECT_EQ(w.world.player.inventory, (std::set<Guid>{kPack, kGem, pouch, ring, sword}));

    // Releasing the pack removes everything beneath it, three levels down. The sword, held by the
    // player directly, stays.
    w.world.update_player_inventory_recursive(kPack, false);
    EXPECT_EQ(w.world.player.inventory, (std::set<Guid>{sword}));
    // Both equipped items, gem and ring, lay inside the pack.
    EXPECT_TRUE(w.world.player.equipped.empty());
}

TEST(WorldInventoryOwnership, SyncFollowsContainerAndWielder) {
    InventoryWorld w;
    w.world.player.inventory.clear();
    w.world.player.equipped.clear();
    w.world.sync_player_ownership_for_entity(kPack);  // in the player's hands: pack and gem owned
    EXPECT_EQ(w.world.player.inventory, (std::set<Guid>{kPack, kGem}));

    Entity& gem = *w.world.entities.get_mut(kGem);
    gem.properties.iids.erase(PropertyInstanceId::Container);
    // The gem is now wielded by the player instead of held in a container.
    gem.properties.iids.insert_or_assign(PropertyInstanceId::Wielder, kPlayer);
    // The stored location has bit 31 set: 0x80000002 stored as a signed 32-bit int.
    gem.properties.ints.insert_or_assign(PropertyInt::CurrentWieldedLocation, static_cast<std::int32_t>(0x80000002u));
    w.world.sync_player_ownership_for_entity(kGem);
    EXPECT_EQ(w.world.player.equipped.at(kGem).bits(), 0x2u);  // bit 31 cleared

    // Another wielder means the gem is no longer the player's.
    gem.properties.iids.insert_or_assign(PropertyInstanceId::Wielder, Guid{0x80000099});
    w.world.sync_player_ownership_for_entity(kGem);
    EXPECT_FALSE(w.world.player.inventory.contains(kGem));
    EXPECT_FALSE(w.world.player.equipped.contains(kGem));

    // Without a player guid nothing is the player's, even an object "wielded by 0".
    w.world.player.guid = Guid{};
    gem.properties.iids.insert_or_assign(PropertyInstanceId::Wielder, Guid{});
    w.world.sync_player_ownership_for_entity(kGem);
    EXPECT_FALSE(w.world.player.equipped.contains(kGem));
}

constexpr Guid kChest{0x80000040};

// Builds the PropertiesUpdated event that view_contents emits when it moves an item into a
// container.
WorldEvent contained_in(Guid item, Guid container) {
    return {WorldEvent::PropertiesUpdated{item, {{PropertyUpdate::InstanceId{PropertyInstanceId::Container, container}}}}};
}

TEST(WorldInventoryHandler, ViewContentsTakesItemsOutOfTheWorldAnnouncingTheirBodies) {
    InventoryWorld w;
    // The chest stands in kCell, and one item is already recorded inside it.
    w.add(kChest, kCell, Guid{});
    w.add(Guid{0x80000041}, 0, kChest);  // already inside
    // The list names a placed rock, an item already inside the chest, the gem from the pack, and
    // an unknown guid.
    const proto::ViewContentsList items{{{kRock, 0}, {Guid{0x80000041}, 0}, {kGem, 0}, {Guid{0x1234}, 0}}};
    ASSERT_TRUE(w.handle(GameEvent{GameEvent::ViewContents{{kChest, items}}}));

    // The rock's cleared position has landblock 0; the same value is expected in its position
    // event.
    WorldPosition cleared = w.world.entities.get(kRock)->position;
    EXPECT_EQ(cleared.landblock_id, 0u);
    // Opening comes first. The placed rock yields body removal, position and container events. The
    // item already inside yields none. The gem, unplaced but in the pack, yields only the
    // container event. The unknown guid yields nothing.
    EXPECT_EQ(w.events, (WorldEvents{{WorldEvent::ContainerOpened{kChest}},
                                     {WorldEvent::RuntimeBodyRemoved{SpatialBodyId::entity(kRock)}},
                                     {WorldEvent::EntityPositionUpdated{kRock, cleared}},
                                     contained_in(kRock, kChest),
                                     contained_in(kGem, kChest)}));
    EXPECT_EQ(w.world.spatial.body(SpatialBodyId::entity(kRock)), nullptr);
    EXPECT_TRUE(w.world.open_containers.contains(kChest));
    // All three known items end inside the chest and previewed, even the one that needed no
    // change.
    for (Guid g : {kRock, Guid{0x80000041}, kGem}) {
        EXPECT_EQ(w.container_of(g), kChest);
        EXPECT_TRUE(w.previewed(g));
    }
    EXPECT_FALSE(w.world.player.inventory.contains(kGem));  // the chest is not the player's
    // Listing an unknown guid never creates it.
    EXPECT_FALSE(w.world.entities.contains(Guid{0x1234}));
}

TEST(WorldInventoryHandler, ClosingAGroundContainerLetsGoOfWhatOnlyItHeld) {
    InventoryWorld w;
    w.add(kChest, kCell, Guid{});
    // Opening the chest moves the rock and gem into it and marks both previewed.
    w.handle(GameEvent{GameEvent::ViewContents{{kChest, {{{kRock, 0}, {kGem, 0}}}}}});
    w.world.player.inventory.insert(kGem);  // kept for another reason

    ASSERT_TRUE(w.handle(GameEvent{GameEvent::CloseGroundContainer{{kChest}}}));
    // Closing emits only ContainerClosed; the pruning and retention changes emit nothing.
    EXPECT_EQ(w.events, (WorldEvents{{WorldEvent::ContainerClosed{kChest}}}));
    EXPECT_FALSE(w.world.open_containers.contains(kChest));
    EXPECT_EQ(w.container_of(kRock), Guid{});  // held by nothing else: let go, pruned later
    // The rock now waits to be pruned.
    EXPECT_TRUE(w.world.lifecycle.get(kRock)->prune_eligible_since.has_value());
    EXPECT_EQ(w.container_of(kGem), kChest);  // still the player's: kept, only the mark goes
    EXPECT_FALSE(w.previewed(kGem));
}

TEST(WorldInventoryHandler, MovesAndWieldingAcceptOnlyKnownItems) {
    InventoryWorld w;
    // The rock lay in the world, so moving it into the carried pack removes its body and updates
    // its position and Container. It becomes owned because the pack is the player's.
    EXPECT_TRUE(w.handle(GameEvent{GameEvent::InventoryPutObjInContainer{{kRock, kPack, 0, 0}}}));
    EXPECT_EQ(kinds(w.events),
              (std::vector<std::string>{"RuntimeBodyRemoved", "EntityPositionUpdated", "PropertiesUpdated"}));
    EXPECT_TRUE(w.world.player.inventory.contains(kRock));

    // The wielder is the creature the event was sent about.
    EXPECT_TRUE(w.handle(GameEvent{GameEvent::WieldObject{{kRock, EquipMask{EquipMask::SHIELD}}}}, kPlayer));
    EXPECT_EQ(w.world.player.equipped.at(kRock), EquipMask{EquipMask::SHIELD});
    // Back in the world, the rock loses ownership and equipment. It had no body left, so only its
    // properties change.
    EXPECT_TRUE(w.handle(GameEvent{GameEvent::InventoryPutObjectIn3D{{kRock}}}));
    EXPECT_EQ(kinds(w.events), (std::vector<std::string>{"PropertiesUpdated"}));
    EXPECT_FALSE(w.world.player.inventory.contains(kRock));
    EXPECT_FALSE(w.world.player.equipped.contains(kRock));

    const Guid unknown{0x1234};
    // Each event about an unknown item is refused, and none of them emits anything.
    EXPECT_FALSE(w.handle(GameEvent{GameEvent::InventoryPutObjInContainer{{unknown, kPack, 0, 0}}}));
    EXPECT_FALSE(w.handle(GameEvent{GameEvent::InventoryPutObjectIn3D{{unknown}}}));
    EXPECT_FALSE(w.handle(GameEvent{GameEvent::WieldObject{{unknown, EquipMask{}}}}));
    EXPECT_TRUE(w.events.empty());
}

TEST(WorldInventoryHandler, IdentificationReachesTheObjectOrTheVendorItem) {
    InventoryWorld w;
    proto::IdentifyObjectResponseEventData response;
    response.object_guid = kRock;
    response.success = true;
    // The flags say a spell book is present, and the value property travels in properties.
    response.flags = proto::IdentifyResponseFlags{proto::IdentifyResponseFlags::SPELL_BOOK};
    response.spell_book = {0x3E1};
    response.properties.ints.insert_or_assign(PropertyInt::Value, 75);
    ASSERT_TRUE(w.handle(GameEvent{GameEvent::IdentifyObjectResponse{response}}));
    // Identification stores the spell book in the entity's details.
    EXPECT_EQ(w.world.entities.get(kRock)->details->spell_book, std::vector<std::uint32_t>{0x3E1});
    EXPECT_EQ(w.events, (WorldEvents{{WorldEvent::EntityIdentified{*w.world.entities.get(kRock)}}}));

    // A known object that failed to identify is not looked for among the vendor's items.
    w.world.vendor = VendorState{};
    CoreVendorItem ware;
    ware.guid = kRock;
    w.world.vendor->items = {ware};
    response.success = false;
    // The rock is known, so the failed response is refused even though a vendor item shares its
    // guid.
    EXPECT_FALSE(w.handle(GameEvent{GameEvent::IdentifyObjectResponse{response}}));
    EXPECT_TRUE(w.events.empty());

    response.success = true;
    // This guid names no entity, so the vendor item is found and takes the response.
    response.object_guid = ware.guid = Guid{0x80000050};
    w.world.vendor->items = {ware};
    ASSERT_TRUE(w.handle(GameEvent{GameEvent::IdentifyObjectResponse{response}}));
    EXPECT_EQ(w.world.vendor->items[0].properties.get_int_prop(PropertyInt::Value), 75);
    EXPECT_EQ(w.events, (WorldEvents{{WorldEvent::VendorItemIdentified{w.world.vendor->items[0]}}}));

    // Neither an entity nor a vendor item matches, so the response is refused.
    response.object_guid = Guid{0x1234};
    EXPECT_FALSE(w.handle(GameEvent{GameEvent::IdentifyObjectResponse{response}}));
}

TEST(WorldInventoryHandler, BookResponsesBuildTheObjectsBook) {
    InventoryWorld w;
    proto::BookPageData page;
    page.author_name = "Ayla";
    page.page_text = "second";
    // A page before the book: an empty book is made for it.
    ASSERT_TRUE(w.handle(GameEvent{GameEvent::BookPageDataResponse{{kRock, 1, page}}}));
    // The early book holds only that page, and its page counts are zero.
    const BookData& early = *w.world.entities.get(kRock)->details->book;
    ASSERT_EQ(early.pages.size(), 1u);
    EXPECT_EQ(early.pages[0].index, 1);
    EXPECT_EQ(early.num_pages, 0u);
    EXPECT_EQ(w.events, (WorldEvents{{WorldEvent::BookUpdated{kRock, early}}}));

    proto::BookDataResponseEventData data;
    data.object_guid = kRock;
    data.num_pages = 1;
    data.max_num_pages = 4;
    data.pages = {page};
    // The full response replaces the book: the early page at index 1 is gone, and the response's
    // page sits at index 0.
    ASSERT_TRUE(w.handle(GameEvent{GameEvent::BookDataResponse{data}}));
    const BookData& book = *w.world.entities.get(kRock)->details->book;  // replaced, not merged
    ASSERT_EQ(book.pages.size(), 1u);
    EXPECT_EQ(book.pages[0].index, 0);
    EXPECT_EQ(book.num_pages, 1u);
    EXPECT_EQ(w.events, (WorldEvents{{WorldEvent::BookUpdated{kRock, book}}}));

    // Unknown objects are refused for both kinds of response, and neither emits anything.
    data.object_guid = Guid{0x1234};
    EXPECT_FALSE(w.handle(GameEvent{GameEvent::BookDataResponse{data}}));
    EXPECT_FALSE(w.handle(GameEvent{GameEvent::BookPageDataResponse{{Guid{0x1234}, 0, page}}}));
    EXPECT_TRUE(w.events.empty());
}

TEST(WorldInventoryHandler, ContainerEventsAreRoutedThroughTheWorld) {
    InventoryWorld w;
    // Wraps a game event in a message so it travels the world's full dispatch path.
    const auto event = [](GameEvent e) { return Message{Message::GameEvent{{kPlayer, 1, std::move(e)}}}; };
    // kChest was never added, yet an empty ViewContents still opens it and the close event still
    // closes it.
    EXPECT_EQ(kinds(testing::handle(w.world, event(GameEvent{GameEvent::ViewContents{{kChest, {}}}}))),
              (std::vector<std::string>{"ContainerOpened"}));
    EXPECT_EQ(kinds(testing::handle(w.world, event(GameEvent{GameEvent::CloseGroundContainer{{kChest}}}))),
              (std::vector<std::string>{"ContainerClosed"}));
}

}  // namespace
}  // namespace vornacle_world
