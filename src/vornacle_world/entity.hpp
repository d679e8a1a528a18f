// Entities: the world objects the server has told the client about, the guid-keyed map
// that holds them, their last motion, and the liveness records that decide when a
// forgotten object may be dropped.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "vornacle_common/boxed_optional.hpp"
#include "vornacle_common/dense_map.hpp"
#include "vornacle_common/describe.hpp"
#include "vornacle_common/guid.hpp"
#include "vornacle_common/math.hpp"
#include "vornacle_common/position.hpp"
#include "vornacle_common/properties/storage.hpp"
#include "vornacle_common/boxed.hpp"
#include "vornacle_protocol/messages/movement/motion.hpp"
#include "vornacle_protocol/messages/object/description.hpp"
#include "vornacle_protocol/messages/object/identify.hpp"
#include "vornacle_world/book.hpp"
#include "vornacle_world/entity_motion.hpp"

namespace vornacle_world {

using vornacle_common::Guid;
using vornacle_common::Quaternion;
using vornacle_common::Vector3;
using vornacle_common::WorldObjectProperties;
using vornacle_common::WorldPosition;

// What identifying an object and reading it as a book add to it. Most objects never get
// any of it, so an entity keeps it out of line (see `Entity::details`).
struct EntityDetails {
    std::vector<std::uint32_t> spell_book;
    std::optional<vornacle_protocol::ArmorProfile> armor_profile;
    std::optional<vornacle_protocol::CreatureProfile> creature_profile;
    std::optional<vornacle_protocol::WeaponProfile> weapon_profile;
    std::optional<vornacle_protocol::HookProfile> hook_profile;
    std::optional<vornacle_protocol::ArmorLevels> armor_levels;
    std::optional<std::uint16_t> armor_highlight;
    std::optional<std::uint16_t> armor_color;
    std::optional<std::uint16_t> weapon_highlight;
    std::optional<std::uint16_t> weapon_color;
    std::optional<std::uint16_t> resist_highlight;
    std::optional<std::uint16_t> resist_color;
    std::optional<BookData> book;

    friend bool operator==(const EntityDetails&, const EntityDetails&) = default;
};
VORNACLE_DESCRIBE(EntityDetails, spell_book, armor_profile, creature_profile, weapon_profile, hook_profile,
                  armor_levels, armor_highlight, armor_color, weapon_highlight, weapon_color, resist_highlight,
                  resist_color, book)

// One known world object. Its name, container and wielder live in `properties`.
struct Entity {
    Guid guid;
    WorldObjectProperties properties;
    WorldPosition position;  // cell id 0: not placed in the world
    Vector3 velocity;
    Vector3 acceleration;
    Vector3 omega;
    std::optional<std::uint32_t> wcid;
    std::optional<std::uint32_t> setup_id;
    std::optional<std::uint32_t> icon_id;
    std::optional<Guid> parent_id;
    std::optional<float> health_fraction;
    std::uint32_t object_description_flags = 0;
    std::uint32_t weenie_flags = 0;
    std::uint32_t weenie_flags2 = 0;
    std::uint32_t physics_state = 0;
    std::uint16_t position_sequence = 0;
    std::uint16_t movement_sequence = 0;
    std::uint16_t state_sequence = 0;
    std::uint16_t vector_sequence = 0;
    std::uint16_t teleport_sequence = 0;
    std::uint16_t server_control_sequence = 0;
    std::uint16_t force_position_sequence = 0;
    std::uint16_t visual_desc_sequence = 0;
    std::uint16_t instance_sequence = 0;
    bool autonomous_movement = false;
    // The last motion reported; out of line, as most objects never report one.
    vornacle_common::BoxedOptional<EntityMotionSnapshot> motion;
    // Identification results and book pages, allocated on the first write through a
    // non-const entity; read them through a const one.
    vornacle_common::Boxed<EntityDetails> details;

    // An object known by its name and position only.
    static Entity make(Guid guid, std::string name, WorldPosition position);
    // Sets the Container (or Wielder) property; none removes it.
    void set_container_id(std::optional<Guid> container);
    void set_wielder_id(std::optional<Guid> wielder);
    // Takes the description's class, flags, physics, sequences, motion and properties.
    void apply_description(const vornacle_protocol::ObjectDescriptionData& description);

    friend bool operator==(const Entity&, const Entity&) = default;
};

// The motion an object's movement message describes; none when it says nothing.
std::optional<EntityMotionSnapshot> motion_snapshot_from_movement_event(const vornacle_protocol::MovementEventData& m);
// The motion carried in a description's raw movement bytes; none when absent or unreadable.
std::optional<EntityMotionSnapshot> motion_snapshot_from_object_description(
    const vornacle_protocol::ObjectDescriptionData& description);
VORNACLE_DESCRIBE(Entity, guid, properties, position, velocity, acceleration, omega, wcid, setup_id, icon_id, parent_id,
                  health_fraction, motion, object_description_flags, weenie_flags, weenie_flags2, physics_state,
                  position_sequence, movement_sequence, state_sequence, vector_sequence, teleport_sequence,
                  server_control_sequence, force_position_sequence, visual_desc_sequence, instance_sequence,
                  autonomous_movement, details)

// Every known object by guid. Objects the server deleted stay, marked in their lifecycle record.
//
// Entities live in pages of 64 slots, so an entity never moves while it is known: a pointer
// from `get` stays good across inserts and removals of other objects. A page whose last
// entity leaves is given back to the heap. An open-addressing table maps each guid to its
// slot. Iteration walks the slots, so its order is fixed by the order of inserts and
// removals: insertion order, a freed slot being reused by a later insert.
//
// Beside them, an index of children: for every object named as some entity's container,
// wielder or parent, the entities that name it. Writes go through `Handle`, which brings
// the index up to date when it is dropped, so no write can leave it stale.
class EntityManager {
public:
    // Write access to one entity (or none). Dropping it re-reads the entity's container,
    // wielder and parent into the children index; keep it no longer than the write.
    class Handle {
    public:
        Handle() = default;
        Handle(Handle&& other) noexcept
            : owner_(std::exchange(other.owner_, nullptr)), slot_(other.slot_), entity_(std::exchange(other.entity_, nullptr)) {}
        Handle(const Handle&) = delete;
        Handle& operator=(const Handle&) = delete;
        Handle& operator=(Handle&&) = delete;
        ~Handle() {
            if (owner_ != nullptr) owner_->relink(slot_);
        }

        Entity* get() const { return entity_; }
        Entity* operator->() const { return entity_; }
        Entity& operator*() const { return *entity_; }
        explicit operator bool() const { return entity_ != nullptr; }
        friend bool operator==(const Handle& handle, std::nullptr_t) { return handle.entity_ == nullptr; }

    private:
        friend class EntityManager;
        Handle(EntityManager* owner, std::uint32_t slot, Entity* entity) : owner_(owner), slot_(slot), entity_(entity) {}

        EntityManager* owner_ = nullptr;
        std::uint32_t slot_ = 0;
        Entity* entity_ = nullptr;
    };

    // Walks the known entities in slot order as (guid, entity) pairs.
    class const_iterator {
    public:
        using value_type = std::pair<Guid, const Entity&>;
        using difference_type = std::ptrdiff_t;

        const_iterator() = default;
        value_type operator*() const { return {owner_->entity_at(slot_)->guid, *owner_->entity_at(slot_)}; }
        const_iterator& operator++() {
            slot_ = owner_->next_live(slot_ + 1);
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.slot_ == b.slot_; }
        // Earlier in the walk is less.
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.slot_ <=> b.slot_; }

    private:
        friend class EntityManager;
        const_iterator(const EntityManager* owner, std::uint32_t slot) : owner_(owner), slot_(slot) {}

        const EntityManager* owner_ = nullptr;
        std::uint32_t slot_ = 0;
    };

    const Entity* get(Guid guid) const {
        const std::uint32_t slot = find_slot(guid);
        return slot == kNoSlot ? nullptr : entity_at(slot);
    }
    Handle get_mut(Guid guid) {
        const std::uint32_t slot = find_slot(guid);
        if (slot == kNoSlot) return {};
        return Handle(this, slot, entity_at(slot));
    }
    bool contains(Guid guid) const { return find_slot(guid) != kNoSlot; }
    // The guid's place in the walk, end() when unknown: entities gathered through another
    // index sort into walk order by it.
    const_iterator find(Guid guid) const {
        const std::uint32_t slot = find_slot(guid);
        return slot == kNoSlot ? end() : const_iterator(this, slot);
    }
    // Starts loading the guid's index cell, which `prefetch` then reads.
    void prefetch_index(Guid guid) const { index_.prefetch(guid); }
    // Starts loading the guid's slot for a write soon after; reads its index cell now.
    void prefetch(Guid guid) const {
        if (const std::uint32_t slot = find_slot(guid); slot != kNoSlot) {
            vornacle_common::prefetch_for_write(&slot_at(slot), sizeof(Slot));
        }
    }
    // Stores the entity under its own guid, discarding one stored there before, whose slot
    // it takes.
    void insert(Entity&& entity);
    void insert(const Entity& entity) { insert(Entity(entity)); }
    std::optional<Entity> remove(Guid guid);
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    const_iterator begin() const { return {this, next_live(0)}; }
    const_iterator end() const { return {this, slot_end()}; }

    // The entities whose container, wielder or parent is `holder`, each once, in no set
    // order. Read it before changing any of them: a change rewrites it.
    std::span<const Guid> children_of(Guid holder) const;
    // True when the children index says exactly what a walk over every entity says.
    bool children_index_consistent() const;

private:
    static constexpr std::uint32_t kNoSlot = 0xFFFFFFFFu;
    static constexpr std::uint32_t kPageBits = 6;
    static constexpr std::uint32_t kPageSize = 1u << kPageBits;

    // What an entity names as its holders; a relation it does not have is none.
    struct Links {
        std::optional<Guid> container;
        std::optional<Guid> wielder;
        std::optional<Guid> parent;
        static Links of(const Entity& entity);
        friend bool operator==(const Links&, const Links&) = default;
    };
    struct Slot {
        std::optional<Entity> entity;
        Links links;
    };
    // A page of slots, with a bit per slot in use; null once given back.
    struct Page {
        std::unique_ptr<std::array<Slot, kPageSize>> slots;
        std::uint64_t used = 0;
        bool open_listed = false;  // on the list of pages with a free slot
    };
    Slot& slot_at(std::uint32_t slot) { return (*pages_[slot >> kPageBits].slots)[slot & (kPageSize - 1)]; }
    const Slot& slot_at(std::uint32_t slot) const { return (*pages_[slot >> kPageBits].slots)[slot & (kPageSize - 1)]; }
    Entity* entity_at(std::uint32_t slot) { return &*slot_at(slot).entity; }
    const Entity* entity_at(std::uint32_t slot) const { return &*slot_at(slot).entity; }
    std::uint32_t slot_end() const { return static_cast<std::uint32_t>(pages_.size()) * kPageSize; }
    std::uint32_t next_live(std::uint32_t slot) const;

    std::uint32_t find_slot(Guid guid) const {
        const std::uint32_t* slot = index_.find(guid);
        return slot ? *slot : kNoSlot;
    }
    std::uint32_t take_free_slot();
    void release_slot(std::uint32_t slot);

    // Brings the slot's recorded links, and the children index, in line with its entity.
    void relink(std::uint32_t slot);
    void link(Guid child, const Links& links);
    void unlink(Guid child, const Links& links);

    std::vector<Page> pages_;
    std::vector<std::uint32_t> open_pages_;  // pages that may have a free slot, the last tried first
    vornacle_common::FlatHashMap<Guid, std::uint32_t> index_;  // guid -> slot
    std::size_t size_ = 0;
    std::unordered_map<Guid, std::vector<Guid>> children_;
};

struct EntityLifecycleRecord {
    std::optional<double> prune_eligible_since;  // world-time seconds
    bool explicit_delete = false;
    bool retained_by_trade = false;
    bool container_preview = false;

    // A record at its defaults tells nothing and is dropped by compaction.
    bool is_empty() const { return !prune_eligible_since && !explicit_delete && !retained_by_trade && !container_preview; }
    friend bool operator==(const EntityLifecycleRecord&, const EntityLifecycleRecord&) = default;
};
VORNACLE_DESCRIBE(EntityLifecycleRecord, prune_eligible_since, explicit_delete, retained_by_trade, container_preview)

// Per-guid liveness records.
struct EntityLifecycleStore {
    vornacle_common::DenseMap<Guid, EntityLifecycleRecord> records;

    EntityLifecycleRecord& get_or_default_mut(Guid guid) { return records[guid]; }
    const EntityLifecycleRecord* get(Guid guid) const {
        auto it = records.find(guid);
        return it == records.end() ? nullptr : &it->second;
    }
    void clear(Guid guid) { records.erase(guid); }
    // Changes the guid's record, a default one when it has none, and keeps it only when it
    // then tells something; a create of an unknown object allocates no record.
    template <class F>
    void update(Guid guid, F&& change) {
        auto it = records.find(guid);
        EntityLifecycleRecord record = it == records.end() ? EntityLifecycleRecord{} : it->second;
        change(record);
        if (it != records.end()) {
            if (record.is_empty()) {
                records.erase(it);
            } else {
                it->second = record;
            }
        } else if (!record.is_empty()) {
            records.emplace(guid, record);
        }
    }
    // Drops a record that has returned to its defaults.
    void compact(Guid guid) {
        if (auto it = records.find(guid); it != records.end() && it->second.is_empty()) records.erase(it);
    }
    std::vector<Guid> tracked_guids() const {
        std::vector<Guid> guids;
        guids.reserve(records.size());
        for (const auto& [guid, record] : records) guids.push_back(guid);
        return guids;
    }

    friend bool operator==(const EntityLifecycleStore&, const EntityLifecycleStore&) = default;
};

// Why an entity is kept, and whether it is due to be dropped.
struct RetentionSnapshot {
    bool in_world = false;
    bool in_player_inventory = false;
    bool in_player_equipment = false;
    bool container_open = false;
    bool held_in_container = false;
    bool wielder_known = false;
    bool has_parent = false;
    bool retained_by_trade = false;
    bool container_preview = false;
    bool explicit_delete = false;
    bool prune_due = false;

    bool retained() const {
        return in_world || in_player_inventory || in_player_equipment || container_open || held_in_container ||
               wielder_known || has_parent || retained_by_trade;
    }
    friend bool operator==(const RetentionSnapshot&, const RetentionSnapshot&) = default;
};
VORNACLE_DESCRIBE(RetentionSnapshot, in_world, in_player_inventory, in_player_equipment, container_open,
                  held_in_container, wielder_known, has_parent, retained_by_trade, container_preview, explicit_delete,
                  prune_due)

}  // namespace vornacle_world
