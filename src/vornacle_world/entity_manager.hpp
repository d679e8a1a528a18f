// The guid-keyed map of every known entity, with the index of which entities an object
// holds, and `EntityManager::Handle`, the one way to write an entity it keeps.
//
//     if (auto entity = entities.get_mut(guid)) entity->set_container_id(chest);
//     // the handle is dropped here: the children index now lists the entity under the chest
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

#include "vornacle_common/dense_map.hpp"
#include "vornacle_common/guid.hpp"
#include "vornacle_world/entity.hpp"

namespace vornacle_world {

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
// the index, and the guid table, up to date when it is dropped, so no write can leave them
// stale.
//
// An insert that cannot allocate throws and leaves the manager as it was, whether it adds an
// entity or replaces one; a removal needs no memory; a moved-from manager is empty. A
// dropped handle cannot report a failure, so when the index cannot take its entity's new
// links it is set aside and built again from the entities when next read, where a failure
// can reach the caller.
class EntityManager {
public:
    // Write access to one entity (or none). Dropping it re-reads the entity's container,
    // wielder and parent into the children index, and its guid: an entity given another
    // guid through a handle is known by that one from then on, replacing one known by it
    // before, as `insert` does. Keep it no longer than the write.
    class Handle {
    public:
        Handle() = default;
        Handle(Handle&& other) noexcept
            : owner_(std::exchange(other.owner_, nullptr)),
              slot_(other.slot_),
              key_(other.key_),
              entity_(std::exchange(other.entity_, nullptr)) {}
        Handle(const Handle&) = delete;
        Handle& operator=(const Handle&) = delete;
        Handle& operator=(Handle&&) = delete;
        ~Handle() {
            if (owner_ != nullptr) owner_->relink(slot_, key_);
        }

        Entity* get() const { return entity_; }
        Entity* operator->() const { return entity_; }
        Entity& operator*() const { return *entity_; }
        explicit operator bool() const { return entity_ != nullptr; }
        friend bool operator==(const Handle& handle, std::nullptr_t) { return handle.entity_ == nullptr; }

    private:
        friend class EntityManager;
        Handle(EntityManager* owner, std::uint32_t slot, Guid key, Entity* entity)
            : owner_(owner), slot_(slot), key_(key), entity_(entity) {}

        EntityManager* owner_ = nullptr;
        std::uint32_t slot_ = 0;
        Guid key_;  // the guid the entity was known by when the handle was made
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
        return Handle(this, slot, guid, entity_at(slot));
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
    // Hands the entity back; needs no memory, so it cannot fail.
    std::optional<Entity> remove(Guid guid) noexcept;
    // The guid table holds one key per known entity.
    std::size_t size() const { return index_.size(); }
    bool empty() const { return index_.empty(); }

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
    bool slot_used(std::uint32_t slot) const {
        return ((pages_[slot >> kPageBits].used >> (slot & (kPageSize - 1))) & 1) != 0;
    }
    std::uint32_t slot_end() const { return static_cast<std::uint32_t>(pages_.size()) * kPageSize; }
    std::uint32_t next_live(std::uint32_t slot) const;

    std::uint32_t find_slot(Guid guid) const {
        const std::uint32_t* slot = index_.find(guid);
        return slot ? *slot : kNoSlot;
    }
    std::uint32_t take_free_slot();
    // Lists the slot's page as open without allocating: the list has room for every page.
    void release_slot(std::uint32_t slot) noexcept;

    // Brings the guid table, the slot's recorded links and the children index in line with
    // the entity a handle made for `key` wrote. Throws nothing: an index that cannot take the
    // new links is set aside (`children_stale_`).
    void relink(std::uint32_t slot, Guid key) noexcept;
    // Lists the child under each holder its links name; throws with nothing listed.
    void link(Guid child, const Links& links);
    // Allocates nothing.
    void unlink(Guid child, const Links& links) noexcept;
    // The child listed under `links` in place of `was` under `before`; throws with the index
    // as it was.
    void relist(Guid was, const Links& before, Guid child, const Links& links);
    // For every holder, the entities that name it.
    using ChildrenIndex = std::unordered_map<Guid, std::vector<Guid>>;
    // The children index, built again from the entities if it was set aside.
    const ChildrenIndex& children() const;
    // The index as a walk over every entity finds it.
    ChildrenIndex walk_children() const;

    std::vector<Page> pages_;
    // Pages that may have a free slot, the last tried first, each once; its capacity is never
    // below the number of pages.
    std::vector<std::uint32_t> open_pages_;
    vornacle_common::FlatHashMap<Guid, std::uint32_t> index_;  // guid -> slot
    // Kept current by every write, but for one case: a handle dropped without memory for the
    // index, which empties it and marks it stale until `children` builds it again.
    mutable ChildrenIndex children_;
    mutable bool children_stale_ = false;
};

}  // namespace vornacle_world
