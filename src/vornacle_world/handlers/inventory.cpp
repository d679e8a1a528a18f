/*
 * Applies inventory-topic server messages and game events to a WorldState, appending WorldEvents
 * that tell front ends what changed. handle_message and handle_event send each variant to a helper
 * below or straight to a WorldState method. They return false for variants they do not handle or
 * whose object is unknown. Object creation and container views end by recomputing the player's
 * ownership and the entity's retention through WorldState, so both follow any change to where an
 * object is held. Removal keeps the entity but marks it deleted, and book and identification
 * results are stored on the entity or on a matching vendor item.
 */
#include "vornacle_world/handlers/inventory.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "vornacle_common/overloaded.hpp"
#include "vornacle_world/identify.hpp"
#include "vornacle_world/world_state.hpp"

namespace vornacle_world::handlers::inventory {
namespace {

using Message = vornacle_protocol::GameMessage;
using vornacle_protocol::GameEvent;
using vornacle_common::PropertyUpdate;
using vornacle_common::PropertyInstanceId;

// Always returns true. The entity is rebuilt from the description and upserted, then read back
// from the world: its stored Container property decides whether it joins an open container's
// preview, and ownership and retention are recomputed from the stored state. Example: an item
// whose Container names a chest in open_containers is marked previewed even though no ViewContents
// listed it.
bool create(WorldState& world, const vornacle_protocol::ObjectDescriptionData& description, WorldEvents& events) {
    const auto& weenie = description.public_weenie_desc;
    const Guid guid = weenie.guid;
    // A known object's lines arrive while its replacement is built.
    world.prefetch_object_indexes(guid);
    // An object created without a position is not placed: every field zero, rotation included.
    Entity entity = Entity::make(guid, weenie.name.value_or("Unknown"), description.pos.value_or(WorldPosition{}));
    world.prefetch_object(guid);
    entity.apply_description(description);
    world.upsert_entity_from_create(std::move(entity), events);
    if (const Guid* container = world.entities.get(guid)->properties.iids.get(PropertyInstanceId::Container);
        container && world.open_containers.contains(*container)) {
        world.mark_container_preview(guid);
    }
    world.sync_player_ownership_for_entity(guid);
    world.reconcile_entity_retention(guid);
    return true;
}

// The server deleted the object, or took it out of the player's hands for good. The entity
// stays known, hidden by its delete mark; its body leaves the scene and front ends are told
// it is gone, so nothing keeps showing or colliding with it.
bool remove(WorldState& world, Guid guid, WorldEvents& events) {
    // Ownership is dropped first for the object and everything held inside it at any depth, so
    // removing a pack also takes its contents out of the player's inventory and equipment. An
    // unknown guid still passes through both calls and then returns with no events.
    world.update_player_inventory_recursive(guid, false);
    world.mark_entity_explicit_delete(guid);
    if (!world.entities.contains(guid)) return true;
    // The zero guid gets no body lookup. For other guids, RuntimeBodyRemoved is sent only when a
    // body was actually erased, so a carried item with no body yields EntityRemoved alone.
    if (guid != Guid{}) {
        const SpatialBodyId body = world.body_id_for_guid(guid);
        if (world.spatial.bodies().erase(body) != 0) events.push_back(WorldEvent{WorldEvent::RuntimeBodyRemoved{body}});
    }
    events.push_back(WorldEvent{WorldEvent::EntityRemoved{guid}});
    return true;
}

// Returns false and changes nothing when the child is unknown. A zero parent guid clears
// parent_id. The braces end the child's mutable handle before the world is called again.
bool parent(WorldState& world, const vornacle_protocol::ParentEventData& m, WorldEvents& events) {
    {
        auto child = world.entities.get_mut(m.child_guid);
        if (!child) return false;
        if (m.parent_guid == Guid{}) {
            child->parent_id.reset();
        } else {
            child->parent_id = m.parent_guid;
        }
    }
    // Attached to another object, it leaves the world, and its body is announced as gone.
    if (m.parent_guid != Guid{} && m.child_guid != world.player.guid) {
        world.emit_entity_world_presence_cleared(m.child_guid, events);
    }
    world.reconcile_entity_retention(m.child_guid);
    return true;
}

// Unknown objects are refused. Otherwise world presence is cleared and retention recomputed; when
// retention reports the object is no longer retained, for example one picked up with no container
// recorded, it gets the delete mark and is hidden.
bool pickup(WorldState& world, Guid guid, WorldEvents& events) {
    if (!world.entities.contains(guid)) return false;
    world.emit_entity_world_presence_cleared(guid, events);
    auto retention = world.reconcile_entity_retention(guid);
    if (retention && !retention->retained()) world.mark_entity_explicit_delete(guid);
    return true;
}

// The server shows a container's contents. Items lying in the world leave it; their bodies
// leave the scene and are announced, so no front end keeps a ghost of them.
bool view_contents(WorldState& world, const vornacle_protocol::ViewContentsEventData& e, WorldEvents& events) {
    // Opening is recorded and announced before any item, so ContainerOpened is always the first
    // event, even for an empty list.
    const Guid container = e.container;
    world.open_containers.insert(container);
    events.push_back({WorldEvent::ContainerOpened{container}});
    for (const auto& listed : e.items) {
        const Guid item = listed.guid;
        const Entity* entity = world.entities.get(item);
        // Items the world does not know are skipped; no entity is made for them.
        if (!entity) continue;
        const Guid* held_in = entity->properties.iids.get(PropertyInstanceId::Container);
        const bool placed = entity->position.landblock_id != 0;
        // An item is moved when it lies in the world (non-zero landblock) or its recorded
        // container differs, with a missing Container counting as zero. Example: a rock on the
        // ground yields body removal, position and property events; an item already inside the
        // chest with landblock 0 yields none.
        if (placed || (held_in ? *held_in : Guid{}) != container) {
            const PropertyUpdate update{PropertyUpdate::InstanceId{PropertyInstanceId::Container, container}};
            world.entities.get_mut(item)->properties.apply(update);
            if (placed) world.emit_entity_world_presence_cleared(item, events);
            events.push_back({WorldEvent::PropertiesUpdated{item, {update}}});
        }
        // These run for every known listed item, changed or not, so all of them are previewed and
        // their ownership follows the new container.
        world.mark_container_preview(item);
        world.sync_player_ownership_for_entity(item);
        world.reconcile_entity_retention(item);
    }
    return true;
}

bool close_ground_container(WorldState& world, Guid container, WorldEvents& events) {
    // The previewed items are gathered before the container leaves open_containers and are then
    // handed over for pruning; which of them become prunable is decided by that call.
    const std::vector<Guid> previewed = world.current_container_preview_item_guids(container);
    world.open_containers.erase(container);
    events.push_back({WorldEvent::ContainerClosed{container}});
    world.mark_container_preview_entities_for_prune(previewed);
    return true;
}

// A known entity takes the response and no vendor item is consulted, even when applying it fails.
// The open vendor's items are searched only for an unknown guid. False comes back when there is no
// vendor, no matching item, or the item rejects the response.
bool identify(WorldState& world, const vornacle_protocol::IdentifyObjectResponseEventData& e, WorldEvents& events) {
    if (auto entity = world.entities.get_mut(e.object_guid)) {
        if (!identify::apply_identify_response(*entity, e)) return false;
        events.push_back({WorldEvent::EntityIdentified{*entity}});
        return true;
    }
    if (!world.vendor) return false;
    auto& items = world.vendor->items;
    const auto item = std::ranges::find(items, e.object_guid, &CoreVendorItem::guid);
    if (item == items.end() || !item->apply_identify_response(e)) return false;
    events.push_back({WorldEvent::VendorItemIdentified{*item}});
    return true;
}

// Replaces the whole book with one built from the response, dropping any pages gathered earlier.
bool book_data(WorldState& world, const vornacle_protocol::BookDataResponseEventData& e, WorldEvents& events) {
    auto entity = world.entities.get_mut(e.object_guid);
    if (!entity) return false;
    std::optional<BookData>& book = entity->details->book;
    book = BookData::from_response(e);
    events.push_back({WorldEvent::BookUpdated{e.object_guid, *book}});
    return true;
}

bool book_page(WorldState& world, const vornacle_protocol::BookPageDataResponseEventData& e, WorldEvents& events) {
    auto entity = world.entities.get_mut(e.object_guid);
    if (!entity) return false;
    std::optional<BookData>& book = entity->details->book;
    if (!book) {
        // A page before the book itself: an empty book with no counts known yet.
        book = BookData{};
        // Zero counts mark them as not yet known; a later book_data response replaces this book
        // entirely.
        book->max_num_pages = 0;
        book->num_pages = 0;
        book->max_num_chars_per_page = 0;
    }
    book->apply_page_response(e);
    events.push_back({WorldEvent::BookUpdated{e.object_guid, *book}});
    return true;
}

}  // namespace

// Unhandled message kinds fall to the last lambda and return false. Both removal messages share
// remove.
bool handle_message(WorldState& world, const Message& message, WorldEvents& events) {
    return std::visit(vornacle_common::overloaded{
                          [&](const Message::ObjectCreate& m) { return create(world, m.data, events); },
                          [&](const Message::ObjectDelete& m) { return remove(world, m.data.guid, events); },
                          [&](const Message::InventoryRemoveObject& m) {
                              return remove(world, m.data.object_guid, events);
                          },
                          [&](const Message::ParentEvent& m) { return parent(world, m.data, events); },
                          [&](const Message::PickupEvent& m) { return pickup(world, m.data.guid, events); },
                          [](const auto&) { return false; },
                      },
                      message.value);
}

// For WieldObject, message.target, the creature the event is about, becomes the wielder. Moves and
// wielding are done entirely by WorldState methods.
bool handle_event(WorldState& world, const vornacle_protocol::GameEventMessage& message, WorldEvents& events) {
    return std::visit(
        vornacle_common::overloaded{
            [&](const GameEvent::ViewContents& e) { return view_contents(world, e.data, events); },
            [&](const GameEvent::CloseGroundContainer& e) {
                return close_ground_container(world, e.data.container_guid, events);
            },
            [&](const GameEvent::InventoryPutObjInContainer& e) {
                return world.move_entity_into_container(e.data.item_guid, e.data.container_guid, events);
            },
            [&](const GameEvent::InventoryPutObjectIn3D& e) {
                return world.move_entity_into_world(e.data.object_guid, events);
            },
            [&](const GameEvent::WieldObject& e) {
                return world.wield_entity_for(e.data.object_guid, message.target, e.data.equip_mask.bits(), events);
            },
            [&](const GameEvent::IdentifyObjectResponse& e) { return identify(world, *e.data, events); },
            [&](const GameEvent::BookDataResponse& e) { return book_data(world, e.data, events); },
            [&](const GameEvent::BookPageDataResponse& e) { return book_page(world, e.data, events); },
            [](const auto&) { return false; },
        },
        message.event.value);
}

}  // namespace vornacle_world::handlers::inventory
