#include "vornacle_world/entity_manager.hpp"

#include <algorithm>
#include <bit>
#include <cassert>

namespace vornacle_world {

using vornacle_common::PropertyInstanceId;

EntityManager::Links EntityManager::Links::of(const Entity& entity) {
    const auto id = [&](PropertyInstanceId key) -> std::optional<Guid> {
        const Guid* value = entity.properties.iids.get(key);
        return value ? std::optional<Guid>(*value) : std::nullopt;
    };
    return {id(PropertyInstanceId::Container), id(PropertyInstanceId::Wielder), entity.parent_id};
}

std::uint32_t EntityManager::take_free_slot() {
    while (!open_pages_.empty()) {
        Page& page = pages_[open_pages_.back()];
        if (page.slots && page.used != ~std::uint64_t{0}) break;
        page.open_listed = false;
        open_pages_.pop_back();
    }
    if (open_pages_.empty()) {
        // A page given back earlier is made again before the page list grows. Listed before
        // its slots are made: a page listed without them is dropped from the list above.
        auto given_back = std::ranges::find_if(pages_, [](const Page& p) { return !p.slots; });
        const auto index = static_cast<std::uint32_t>(given_back - pages_.begin());
        if (given_back == pages_.end()) {
            // Room on the open list for every page, made while an insert can still fail:
            // freeing a slot lists its page there, and cannot.
            if (open_pages_.capacity() == pages_.size()) open_pages_.reserve(2 * pages_.size() + 1);
            pages_.emplace_back();
        }
        open_pages_.push_back(index);
        Page& page = pages_[index];
        page.open_listed = true;
        page.slots = std::make_unique<std::array<Slot, kPageSize>>();
    }
    const std::uint32_t index = open_pages_.back();
    Page& page = pages_[index];
    // Lowest free slot first, so a fresh world iterates in insertion order.
    const auto bit = static_cast<std::uint32_t>(std::countr_one(page.used));
    page.used |= std::uint64_t{1} << bit;
    return index << kPageBits | bit;
}

void EntityManager::release_slot(std::uint32_t slot) noexcept {
    const std::uint32_t index = slot >> kPageBits;
    Page& page = pages_[index];
    page.used &= ~(std::uint64_t{1} << (slot & (kPageSize - 1)));
    if (page.used == 0) {
        page.slots.reset();
        return;
    }
    if (!page.open_listed) {
        assert(open_pages_.size() < open_pages_.capacity());
        page.open_listed = true;
        open_pages_.push_back(index);
    }
}

std::uint32_t EntityManager::next_live(std::uint32_t slot) const {
    const std::uint32_t end = slot_end();
    while (slot < end) {
        const std::uint64_t later = pages_[slot >> kPageBits].used >> (slot & (kPageSize - 1));
        if (later != 0) return slot + static_cast<std::uint32_t>(std::countr_zero(later));
        slot = (slot | (kPageSize - 1)) + 1;  // the next page's first slot
    }
    return end;
}

void EntityManager::insert(Entity&& entity) {
    static_assert(std::is_nothrow_move_assignable_v<Entity> && std::is_nothrow_move_constructible_v<Entity>);
    const Guid guid = entity.guid;
    const Links links = Links::of(entity);
    if (const std::uint32_t known = find_slot(guid); known != kNoSlot) {
        // A replace: a failure to list the new links leaves the old entity under its old
        // ones; the rest cannot fail.
        Slot& s = slot_at(known);
        if (links != s.links) {
            relist(guid, s.links, guid, links);
            s.links = links;
        }
        *s.entity = std::move(entity);
        return;
    }
    // Indexed and linked first, and undone when either cannot allocate; the entity moves in
    // last, which cannot fail.
    const std::uint32_t slot = take_free_slot();
    bool indexed = false;
    try {
        index_.try_emplace(guid, slot);
        indexed = true;
        link(guid, links);
    } catch (...) {
        if (indexed) index_.erase(guid);
        release_slot(slot);
        throw;
    }
    Slot& s = slot_at(slot);
    s.entity.emplace(std::move(entity));
    s.links = links;
}

std::optional<Entity> EntityManager::remove(Guid guid) noexcept {
    const std::optional<std::uint32_t> taken = index_.take(guid);
    if (!taken) return std::nullopt;
    const std::uint32_t slot = *taken;
    Slot& s = slot_at(slot);
    unlink(guid, s.links);
    s.links = Links{};
    std::optional<Entity> removed = std::move(s.entity);
    s.entity.reset();
    release_slot(slot);
    return removed;
}

void EntityManager::relink(std::uint32_t slot, Guid key) noexcept {
    // Removed while a handle to it was held: nothing to index.
    if (!slot_used(slot)) return;
    Slot& s = slot_at(slot);
    const Guid guid = s.entity->guid;
    if (guid != key) {
        // Another guid: written through the handle, or the slot was freed and taken by another
        // entity while the handle was held, which the guid table tells apart.
        if (find_slot(key) != slot) return;
        // The key goes before the new one comes, so the table never grows here.
        index_.erase(key);
        remove(guid);
        index_.try_emplace(guid, slot);
    }
    const Links now = Links::of(*s.entity);
    if (guid == key && now == s.links) return;
    try {
        relist(key, s.links, guid, now);
    } catch (const std::bad_alloc&) {
        children_.clear();
        children_stale_ = true;
    }
    s.links = now;
}

namespace {

// The distinct holders an entity's links name.
std::array<std::optional<Guid>, 3> distinct_holders(std::optional<Guid> container, std::optional<Guid> wielder,
                                                    std::optional<Guid> parent) {
    if (wielder == container) wielder.reset();
    if (parent == container || parent == wielder) parent.reset();
    return {container, wielder, parent};
}

}  // namespace

void EntityManager::link(Guid child, const Links& links) {
    if (children_stale_) return;
    const auto holders = distinct_holders(links.container, links.wielder, links.parent);
    std::size_t listed = 0;
    try {
        for (; listed < holders.size(); ++listed) {
            if (holders[listed]) children_[*holders[listed]].push_back(child);
        }
    } catch (...) {
        // The holder that failed may have been made, empty, for the child.
        const auto failed = children_.find(*holders[listed]);
        if (failed != children_.end() && failed->second.empty()) children_.erase(failed);
        // A replace may list the child under a holder it is already under; either entry is
        // the same guid, so taking one out undoes the push.
        const auto undone = [&](std::size_t i) { return i < listed ? holders[i] : std::nullopt; };
        unlink(child, {undone(0), undone(1), undone(2)});
        throw;
    }
}

void EntityManager::relist(Guid was, const Links& before, Guid child, const Links& links) {
    // Listed before the old entries go, so that a failure leaves them all in place.
    link(child, links);
    unlink(was, before);
}

void EntityManager::unlink(Guid child, const Links& links) noexcept {
    if (children_stale_) return;
    for (const auto& holder : distinct_holders(links.container, links.wielder, links.parent)) {
        if (!holder) continue;
        auto it = children_.find(*holder);
        if (it == children_.end()) continue;
        std::vector<Guid>& children = it->second;
        if (auto at = std::ranges::find(children, child); at != children.end()) {
            *at = children.back();
            children.pop_back();
        }
        if (children.empty()) children_.erase(it);
    }
}

EntityManager::ChildrenIndex EntityManager::walk_children() const {
    ChildrenIndex walked;
    for (const auto& [guid, entity] : *this) {
        const Links links = Links::of(entity);
        for (const auto& holder : distinct_holders(links.container, links.wielder, links.parent)) {
            if (holder) walked[*holder].push_back(guid);
        }
    }
    return walked;
}

const EntityManager::ChildrenIndex& EntityManager::children() const {
    if (children_stale_) {
        children_ = walk_children();
        children_stale_ = false;
    }
    return children_;
}

std::span<const Guid> EntityManager::children_of(Guid holder) const {
    const auto& children = this->children();
    auto it = children.find(holder);
    if (it == children.end()) return {};
    return it->second;
}

bool EntityManager::children_index_consistent() const {
    ChildrenIndex walked = walk_children();
    const ChildrenIndex& index = this->children();
    if (walked.size() != index.size()) return false;
    for (auto& [holder, children] : walked) {
        auto it = index.find(holder);
        if (it == index.end()) return false;
        std::vector<Guid> indexed = it->second;
        std::ranges::sort(indexed);
        std::ranges::sort(children);
        if (indexed != children) return false;
    }
    return true;
}

}  // namespace vornacle_world
