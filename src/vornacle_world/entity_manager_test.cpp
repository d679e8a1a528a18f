#include "vornacle_world/entity_manager.hpp"

#include <cstddef>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "vornacle_common/testing/heap_refusal.hpp"
#include "vornacle_world/world_state.hpp"

namespace vornacle_world {
namespace {

using vornacle_common::PropertyInstanceId;
using vornacle_common::PropertyString;
using vornacle_common::testing::HeapRefusal;

Entity named(Guid guid) {
    Entity e;
    e.guid = guid;
    return e;
}

TEST(WorldEntityManager, KeepsEntitiesInPlaceAndIteratesInInsertionOrder) {
    EntityManager entities;
    // Guids a table size apart share a home cell; removals in the middle of a probe run
    // must leave the rest of the run findable.
    std::vector<Guid> guids;
    for (std::uint32_t i = 0; i < 300; ++i) guids.push_back(Guid{0x80000000u + i * 1024});
    for (Guid guid : guids) entities.insert(named(guid));
    const Entity* first = entities.get(guids[0]);
    for (std::uint32_t i = 0; i < 2000; ++i) entities.insert(named(Guid{0x90000000u + i}));
    EXPECT_EQ(entities.get(guids[0]), first);  // inserts never move a known entity

    for (std::size_t i = 0; i < guids.size(); i += 3) ASSERT_EQ(entities.remove(guids[i])->guid, guids[i]);
    EXPECT_EQ(entities.remove(guids[0]), std::nullopt);
    EXPECT_EQ(entities.size(), 2000 + guids.size() - 100);
    for (std::size_t i = 0; i < guids.size(); ++i) EXPECT_EQ(entities.contains(guids[i]), i % 3 != 0) << i;

    // A replaced entity keeps its place in the order.
    entities.insert(named(guids[1]));
    std::vector<Guid> order;
    for (const auto& [guid, entity] : entities) {
        EXPECT_EQ(entity.guid, guid);
        order.push_back(guid);
    }
    ASSERT_EQ(order.size(), entities.size());
    EXPECT_EQ(order[0], guids[1]);
    EXPECT_EQ(order[300 - 100], Guid{0x90000000u});
    EXPECT_EQ(order.back(), Guid{0x90000000u + 1999});

    // Emptying it halves the table again and again: whoever is left is still found.
    for (std::size_t i = 0; i < order.size(); ++i) {
        ASSERT_EQ(entities.remove(order[i])->guid, order[i]);
        if (i % 200 == 0 || i + 20 > order.size()) {
            for (std::size_t j = i + 1; j < order.size(); ++j) ASSERT_TRUE(entities.contains(order[j])) << i;
        }
    }
    EXPECT_TRUE(entities.empty());
    EXPECT_EQ(entities.begin(), entities.end());
    entities.insert(named(Guid{5}));
    EXPECT_EQ((*entities.begin()).first, Guid{5});
}

TEST(WorldEntityManager, WritesThroughAHandleKeepTheChildrenIndex) {
    EntityManager entities;
    constexpr Guid kChest{0x70000001};
    constexpr Guid kOrc{0x70000002};
    Entity coin = named(Guid{0x70000010});
    coin.set_container_id(kChest);
    entities.insert(coin);
    entities.insert(named(Guid{0x70000011}));
    EXPECT_EQ(std::vector<Guid>(entities.children_of(kChest).begin(), entities.children_of(kChest).end()),
              std::vector<Guid>{coin.guid});

    {
        auto handle = entities.get_mut(Guid{0x70000011});
        handle->set_wielder_id(kOrc);
        handle->parent_id = kOrc;  // one relation or two, listed once
    }
    entities.get_mut(coin.guid)->set_container_id(std::nullopt);
    EXPECT_TRUE(entities.children_of(kChest).empty());
    EXPECT_EQ(entities.children_of(kOrc).size(), 1u);
    EXPECT_TRUE(entities.children_index_consistent());

    // A handle that outlives its entity writes nothing back.
    {
        auto handle = entities.get_mut(Guid{0x70000011});
        entities.remove(Guid{0x70000011});
    }
    EXPECT_TRUE(entities.children_of(kOrc).empty());
    EXPECT_TRUE(entities.children_index_consistent());
    EXPECT_EQ(entities.get_mut(kOrc), nullptr);
}

std::vector<Guid> walked(const EntityManager& entities) {
    std::vector<Guid> guids;
    for (const auto& [guid, entity] : entities) guids.push_back(guid);
    return guids;
}

// Each place an insert allocates: the guid table's growth (the 15th key of 16 cells), the
// children index (a first child of its holder) and a new page of slots (the 65th entity).
TEST(WorldEntityManager, AnInsertThatCannotAllocateLeavesTheManagerAsItWas) {
    constexpr Guid kChest{0x70000001};
    struct Case {
        const char* what;
        std::uint32_t known;    // entities in the manager before
        std::size_t allowed;    // allocations that succeed before the refused one
        bool contained;
    };
    for (const Case& c : {Case{"guid table", 14, 0, false}, Case{"children index", 3, 0, true},
                          Case{"page of slots", 64, 1, false}}) {
        EntityManager entities;
        for (std::uint32_t i = 0; i < c.known; ++i) entities.insert(named(Guid{0x80000000u + i}));
        const std::vector<Guid> before = walked(entities);
        Entity entity = named(Guid{0x90000000u});
        if (c.contained) entity.set_container_id(kChest);

        Entity attempt = entity;
        bool refused = false;
        {
            HeapRefusal refusal(c.allowed);
            try {
                entities.insert(std::move(attempt));
            } catch (const std::bad_alloc&) {
                refused = true;
            }
        }
        ASSERT_TRUE(refused) << c.what;
        EXPECT_EQ(entities.size(), c.known) << c.what;
        EXPECT_EQ(walked(entities), before) << c.what;
        EXPECT_FALSE(entities.contains(entity.guid)) << c.what;
        EXPECT_TRUE(entities.children_of(kChest).empty()) << c.what;
        EXPECT_TRUE(entities.children_index_consistent()) << c.what;

        entities.insert(entity);  // with memory, it goes in
        EXPECT_EQ(entities.size(), c.known + 1) << c.what;
        EXPECT_EQ(walked(entities).size(), c.known + 1) << c.what;
        EXPECT_EQ(entities.get(entity.guid)->guid, entity.guid) << c.what;
        EXPECT_TRUE(entities.children_index_consistent()) << c.what;
    }
}

// A replace that cannot allocate, wherever it is refused: the entity it replaced stays,
// listed under its old holders and no others. Holders are kept, added and dropped, under
// lists that must grow or be made.
TEST(WorldEntityManager, AReplaceThatCannotAllocateLeavesTheManagerAsItWas) {
    constexpr Guid kItem{100};
    constexpr Guid kSibling{101};
    struct Holders {
        std::optional<Guid> container = {}, wielder = {}, parent = {};
    };
    const auto with = [](Guid guid, const Holders& h) {
        Entity e = named(guid);
        if (h.container) e.set_container_id(*h.container);
        if (h.wielder) e.set_wielder_id(*h.wielder);
        e.parent_id = h.parent;
        return e;
    };
    struct Case {
        const char* what;
        Holders before, after;
    };
    const Case cases[] = {
        {"to another container, with a wielder and a parent", {Guid{7}}, {Guid{8}, Guid{9}, Guid{10}}},
        {"the container kept, the wielder changed", {Guid{7}, Guid{9}}, {Guid{7}, Guid{11}, Guid{8}}},
        {"every holder the same one", {Guid{7}}, {Guid{8}, Guid{8}, Guid{8}}},
    };
    for (const Case& c : cases) {
        for (std::size_t allowed = 0;; ++allowed) {
            SCOPED_TRACE(::testing::Message() << c.what << ", " << allowed << " allocations allowed");
            EntityManager entities;
            entities.insert(with(kItem, c.before));
            entities.insert(with(kSibling, {Guid{8}}));  // a list the item joins, full
            const std::vector<Guid> walk = walked(entities);
            Entity replacement = with(kItem, c.after);
            bool refused = false;
            {
                HeapRefusal refusal(allowed);
                try {
                    entities.insert(std::move(replacement));
                } catch (const std::bad_alloc&) {
                    refused = true;
                }
            }
            ASSERT_TRUE(entities.children_index_consistent());
            EXPECT_EQ(walked(entities), walk);
            const Entity& now = *entities.get(kItem);
            ASSERT_NE(now.properties.iids.get(PropertyInstanceId::Container), nullptr);
            const Guid container = *now.properties.iids.get(PropertyInstanceId::Container);
            if (refused) {
                EXPECT_EQ(container, *c.before.container);
                EXPECT_EQ(now.parent_id, c.before.parent);
                continue;
            }
            EXPECT_EQ(container, *c.after.container);
            EXPECT_EQ(now.parent_id, c.after.parent);
            break;
        }
    }
}

// A handle cannot report a failure when it is dropped: without memory for the index, the
// index is set aside and built again when next read, and the write stands.
TEST(WorldEntityManager, AHandleDroppedWithoutMemoryLeavesTheIndexRight) {
    constexpr Guid kChest{7};
    constexpr Guid kBag{8};
    constexpr Guid kItem{100};
    EntityManager entities;
    Entity item = named(kItem);
    item.set_container_id(kChest);
    entities.insert(std::move(item));
    std::optional<EntityManager::Handle> handle(entities.get_mut(kItem));
    (*handle)->set_container_id(kBag);
    {
        HeapRefusal refusal;
        handle.reset();
    }
    // A write while the index is set aside is found when it is built again.
    Entity coin = named(Guid{101});
    coin.set_container_id(kChest);
    entities.insert(std::move(coin));

    EXPECT_EQ(std::vector<Guid>(entities.children_of(kChest).begin(), entities.children_of(kChest).end()),
              std::vector<Guid>{Guid{101}});
    EXPECT_EQ(std::vector<Guid>(entities.children_of(kBag).begin(), entities.children_of(kBag).end()),
              std::vector<Guid>{kItem});
    EXPECT_TRUE(entities.children_index_consistent());
}

// Freeing a slot lists its page as open again, and must not allocate: with the first page
// full and the list of open pages at its capacity, a removal without memory still hands its
// entity back, and a handle that renames its entity onto a known guid still drops cleanly.
// Either way the freed slot is the one the next insert takes.
TEST(WorldEntityManager, FreeingASlotNeedsNoMemory) {
    constexpr Guid kChest{0x70000001};
    std::vector<Guid> rest;  // the walk once entity 1 has gone: 2 to 100
    for (std::uint32_t i = 2; i <= 100; ++i) rest.push_back(Guid{i});
    std::vector<Guid> renamed = rest;
    renamed[70 - 2] = Guid{1};  // entity 70, known as 1 in its own slot

    struct Case {
        const char* what;
        void (*free_first)(EntityManager&);
        const std::vector<Guid>& walk;
    };
    const Case cases[] = {
        {"a removal",
         [](EntityManager& entities) {
             const std::optional<Entity> removed = [&] {
                 HeapRefusal refusal;
                 return entities.remove(Guid{1});
             }();
             ASSERT_TRUE(removed.has_value());
             EXPECT_EQ(removed->guid, Guid{1});
         },
         rest},
        {"a handle renaming its entity onto a known guid",
         [](EntityManager& entities) {
             std::optional<EntityManager::Handle> handle(entities.get_mut(Guid{70}));
             (*handle)->guid = Guid{1};
             HeapRefusal refusal;
             handle.reset();
         },
         renamed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EntityManager entities;
        for (std::uint32_t i = 1; i <= 100; ++i) {
            Entity entity = named(Guid{i});
            if (i == 1) entity.set_container_id(kChest);
            entities.insert(std::move(entity));
        }
        c.free_first(entities);
        EXPECT_EQ(walked(entities), c.walk);
        EXPECT_TRUE(entities.children_of(kChest).empty());
        EXPECT_TRUE(entities.children_index_consistent());

        entities.insert(named(Guid{1000}));
        EXPECT_EQ(walked(entities).front(), Guid{1000});
    }
}

TEST(WorldEntityManager, AMovedFromManagerIsEmptyAndTakesNewEntities) {
    constexpr Guid kChest{0x70000001};
    EntityManager entities;
    for (std::uint32_t i = 0; i < 1000; ++i) {
        Entity entity = named(Guid{0x80000000u + i});
        entity.set_container_id(kChest);
        entities.insert(std::move(entity));
    }
    EntityManager taken(std::move(entities));
    EntityManager assigned;
    assigned.insert(named(Guid{1}));
    assigned = std::move(taken);
    EXPECT_EQ(assigned.size(), 1000u);
    EXPECT_EQ(assigned.children_of(kChest).size(), 1000u);

    for (EntityManager* moved_from : {&entities, &taken}) {
        EXPECT_EQ(moved_from->size(), 0u);
        EXPECT_EQ(moved_from->begin(), moved_from->end());
        EXPECT_TRUE(moved_from->children_of(kChest).empty());
        moved_from->insert(named(Guid{0x80000000u}));
        EXPECT_EQ(moved_from->size(), 1u);
        EXPECT_EQ(walked(*moved_from), std::vector<Guid>{Guid{0x80000000u}});
        EXPECT_TRUE(moved_from->children_index_consistent());
    }
}

// A guid written through a handle re-keys the entity when the handle is dropped; one known
// by that guid before is replaced, as an insert replaces it.
TEST(WorldEntityManager, AGuidWrittenThroughAHandleBecomesTheEntitysKey) {
    constexpr Guid kChest{0x70000001};
    constexpr Guid kCoin{0x70000010};
    constexpr Guid kGem{0x70000011};
    constexpr Guid kRenamed{0x70000020};
    WorldState world = WorldState::synthetic();
    world.add_entity(Entity::make(kChest, "Chest", {}));
    for (const auto& [guid, name] : {std::pair{kCoin, "Coin"}, std::pair{kGem, "Gem"}}) {
        Entity item = Entity::make(guid, name, {});
        item.set_container_id(kChest);
        world.add_entity(std::move(item));
    }

    world.entities.get_mut(kCoin)->guid = kRenamed;
    EXPECT_EQ(world.entities.get(kCoin), nullptr);
    EXPECT_EQ(world.entities.get(kRenamed)->guid, kRenamed);
    EXPECT_TRUE(world.entities.children_index_consistent());

    world.entities.get_mut(kRenamed)->guid = kGem;  // onto a known guid: the gem it was goes
    EXPECT_EQ(world.entities.size(), 2u);
    EXPECT_EQ(world.entities.get(kRenamed), nullptr);
    EXPECT_EQ(*world.entities.get(kGem)->properties.strings.get(PropertyString::Name), "Coin");
    EXPECT_EQ(walked(world.entities), (std::vector<Guid>{kChest, kGem}));
    EXPECT_TRUE(world.entities.children_index_consistent());

    // Removing the chest finds its item under the key it has now, and detaches it.
    world.remove_entity(kChest);
    EXPECT_EQ(world.entities.get(kGem)->properties.iids.get(PropertyInstanceId::Container), nullptr);
    EXPECT_TRUE(world.entities.children_index_consistent());
}

}  // namespace
}  // namespace vornacle_world
