/*
 * Unit tests for the world state. Each test builds a world with WorldState::synthetic or from a
 * bootstrap, then feeds it entities, height grids, tables or clock pins. It checks the answers
 * derived from them: spell catalog entries, terrain heights, level progress, collision radii and
 * world time. It also checks what removing an entity detaches from the objects that pointed at it.
 * One test reads heap use, from the sanitizer's counter or from mallinfo2, to check that sweeping
 * deleted and prune-due objects returns their memory.
 */
#include "vornacle_world/world_state.hpp"

#include <malloc.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "vornacle_world/testing/collect.hpp"
#include "vornacle_world/testing/shared.hpp"


#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's runtime provides it; g++ ships no header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace vornacle_world {
namespace {

using vornacle_common::PropertyInstanceId;
using vornacle_common::PropertyInt;
using vornacle_common::PropertyInt64;
using vornacle_common::PropertyUpdate;

using vornacle_world::testing::kPlayer;

// Gives every test entity the same coordinates and rotation, so only guid and landblock differ
// between them; the tests use a landblock of 0 for objects that are not placed in the world.
Entity entity_at(Guid guid, std::uint32_t cell) {
    Entity e;
    e.guid = guid;
    e.position.landblock_id = cell;
    e.position.coords = {10, 20, 0};
    e.position.rotation = {1, 0, 0, 0};
    return e;
}

TEST(WorldBootstrap, EachWorldBuildsItsOwnCatalogFromTheSpellTable) {
    vornacle_dat::file_type::SpellBase fire;
    fire.name = "Flame Bolt";
    fire.school = 7;  // out of the six schools
    fire.raw_components = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    vornacle_dat::file_type::SpellBase short_list;
    short_list.school = 3;
    short_list.raw_components = {11, 12};
    SpellTable table;
    table.spells.emplace(27, fire);
    table.spells.emplace(28, short_list);
    auto bootstrap = std::make_shared<const WorldBootstrap>(
        WorldBootstrap::make(SkillTable{}, table, XpTable{}, MotionKinematics{}, SoulEmoteCatalog{}));

    WorldState a = WorldState::new_with_spatial_physics(bootstrap, std::make_shared<spatial::BasicSpatialPhysics>());
    WorldState b = WorldState::new_with_spatial_physics(bootstrap, std::make_shared<spatial::BasicSpatialPhysics>());
    // Each world builds its own spell catalog from the shared bootstrap, so the two catalog
    // pointers differ.
    EXPECT_NE(a.spell_catalog, b.spell_catalog);
    EXPECT_EQ(a.skill_table, b.skill_table);  // the tables themselves are shared

    const SpellInfo* spell = a.spell_catalog->get(0x80000000u | 27);
    ASSERT_NE(spell, nullptr);
    // The id with 0x80000000 set and the bare id find the same entry, so the catalog ignores that
    // high bit.
    EXPECT_EQ(spell, a.spell_catalog->get(27));
    // School 7 is outside the accepted range, so the catalog stores 0 instead of the raw value.
    EXPECT_EQ(spell->school, 0u);
    // The nine raw components are cut to the eight fixed slots; spell 28's two components show
    // that a shorter list is padded with zeros.
    EXPECT_EQ(spell->components, (std::array<std::uint32_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(a.spell_catalog->get(28)->school, 3u);
    EXPECT_EQ(a.spell_catalog->get(28)->components, (std::array<std::uint32_t, 8>{11, 12}));
    // 0x8000001B is 0x80000000 | 27, so the name resolves through the same high-bit handling; 99
    // has no entry at all.
    EXPECT_EQ(a.resolve_spell_name(0x8000001B), "Flame Bolt");
    EXPECT_EQ(a.resolve_spell_name(99), std::nullopt);

    // A synthetic world starts with no spell table or skill data, so both lookups are empty.
    WorldState empty = WorldState::synthetic();
    EXPECT_TRUE(empty.spell_catalog->empty());
    EXPECT_TRUE(empty.skill_table->skill_base_hash.empty());
}

TEST(WorldState, TerrainHeightInterpolatesTheStoredGrid) {
    WorldState world = WorldState::synthetic();
    TerrainHeights grid{};
    for (std::size_t i = 0; i < grid.size(); ++i) grid[i] = static_cast<float>(i);  // h(x, y) = 9x + y
    // Going by the cases below, id 0x01020000 holds landblock x 1, y 2, and a landblock spans 192
    // units as 8 squares of 24; this grid covers x 192 to 384 and y 384 to 576, and 0x02020000 is
    // its eastern neighbour.
    world.populate_terrain_heights(0x01020000, grid);
    TerrainHeights next{};
    next.fill(500.0f);
    world.populate_terrain_heights(0x02020000, next);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float x, y;
        std::optional<float> height;
    };
    // Worked heights: vertex (1, 2) is 9 + 2 = 11; half way to (2, 2) averages 11 and 20 into
    // 15.5; the centre of the square with corners 11, 12, 20 and 21 is 16. 49152 is 256 × 192, the
    // first x past landblock index 255.
    const std::array cases{
        Case{192 + 24, 384 + 48, 11.0f},     // the vertex (1, 2) exactly
        Case{192 + 36, 384 + 48, 15.5f},     // half way to (2, 2)
        Case{192 + 36, 384 + 60, 16.0f},     // the middle of a square
        Case{384, 384 + 24, 500.0f},         // the upper edge belongs to the next landblock
        Case{10, 384, std::nullopt},         // no grid stored for landblock (0, 2)
        Case{-1, 384, std::nullopt},         // west of the world
        Case{49152, 384, std::nullopt},      // past index 255
        Case{nan, 384, std::nullopt},
        Case{192, inf, std::nullopt},
        Case{-3.4e38f, 384, std::nullopt},  // far past the world: the index saturates, never wraps
        Case{192, 3.4e38f, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(world.terrain_height_at(c.x, c.y), c.height) << c.x << ", " << c.y;
}

TEST(WorldState, LevelInfoPlacesTheExperienceInTheTable) {
    WorldState world = WorldState::synthetic();
    XpTable table;
    table.character_level_xp_list = {0, 0, 1000, 2500};
    world.xp_table = std::make_shared<const XpTable>(table);
    world.player.guid = kPlayer;
    Entity player = entity_at(kPlayer, 0);
    player.properties.apply({PropertyUpdate::Int64{PropertyInt64::TotalExperience, 1200}});
    player.properties.apply({PropertyUpdate::Int64{PropertyInt64::AvailableExperience, 300}});
    player.properties.apply({PropertyUpdate::Int{PropertyInt::AvailableSkillCredits, 4}});
    world.add_entity(player);

    struct Case {
        std::int32_t level;
        std::uint64_t next, into, span;
    };
    // Entry L of the list is where level L starts and entry L + 1 is where it ends. Level 2 runs
    // from 1000 to 2500, so a total of 1200 is 200 into a span of 1500. Level 1 runs from 0 to
    // 1000 and reports 1200 into it without clamping.
    const std::array cases{
        Case{2, 2500, 200, 1500},
        Case{1, 1000, 1200, 1000},
        Case{3, 2500, 0, 0},  // the table's last level: total below it saturates at 0
        Case{9, 0, 1200, 0},  // beyond the table
    };
    for (const Case& c : cases) {
        // Only the level property changes from case to case; the experience and credits set above
        // stay fixed.
        world.entities.get_mut(kPlayer)->properties.apply({PropertyUpdate::Int{PropertyInt::Level, c.level}});
        const LevelInfo info = world.get_level_info();
        EXPECT_EQ(info.level, static_cast<std::uint32_t>(c.level));
        EXPECT_EQ(info.next_level_experience, c.next) << c.level;
        EXPECT_EQ(info.experience_into_level, c.into) << c.level;
        EXPECT_EQ(info.level_span, c.span) << c.level;
        EXPECT_EQ(info.total_experience, 1200u);
        EXPECT_EQ(info.unassigned_experience, 300u);
        EXPECT_EQ(info.available_skill_credits, 4u);
    }
}

TEST(WorldState, PlayerQueriesWaitForTheGuidAndItsEntity) {
    WorldState world = WorldState::synthetic();
    world.add_entity(entity_at(kPlayer, 0x12340011));
    EXPECT_EQ(world.player_position(), std::nullopt);  // the guid is not known yet
    world.player.guid = kPlayer;
    EXPECT_EQ(world.player_landblock(), 0x12340011u);
    // Property 25 was never set on the player, so the lookup stays empty even once the player is
    // known.
    EXPECT_EQ(world.player_int_property(25), std::nullopt);
    world.entities.get_mut(kPlayer)->position.landblock_id = 0;
    EXPECT_TRUE(world.player_position().has_value());
    // With landblock 0 the entity still has a position but no landblock, so zero is read as not
    // placed.
    EXPECT_EQ(world.player_landblock(), std::nullopt);
}

TEST(WorldState, CollisionRadiusNeedsAKnownSetup) {
    WorldState world = WorldState::synthetic();
    // Both ids have radii in the map, but only the Setup id is honoured; the other falls back to
    // the same 0.4 as an entity with no setup id.
    world.setup_collision_radii = {{0x02000010, 1.5f}, {0x01000010, 2.5f}};
    Entity e;
    EXPECT_EQ(world.entity_collision_radius(e), 0.4f);
    e.setup_id = 0x02000010;
    EXPECT_EQ(world.entity_collision_radius(e), 1.5f);
    e.setup_id = 0x01000010;  // not a Setup id
    EXPECT_EQ(world.entity_collision_radius(e), 0.4f);
}

TEST(WorldState, ServerTimeSyncDrivesWorldTime) {
    WorldState world = WorldState::synthetic();
    const auto start = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    // The pin ties a steady-clock instant to a wall time, so before any sync the world time is the
    // wall clock's epoch seconds.
    world.clock.pin(start, std::chrono::system_clock::time_point{} + std::chrono::seconds(1700000000));
    EXPECT_EQ(world.world_time_seconds(), 1700000000.0);

    // The synced value replaces the wall time as the base at the given steady instant, and exactly
    // one ServerTimeSynced event reports it.
    const WorldEvents events = world.set_server_time_sync(289184283.36566466, start);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], (WorldEvent{WorldEvent::ServerTimeSynced{289184283.36566466}}));
    world.clock.advance(std::chrono::milliseconds(1500));
    // Advancing the steady clock by 1.5 s adds 1.5 to the synced base.
    EXPECT_DOUBLE_EQ(world.world_time_seconds(), 289184283.36566466 + 1.5);
}

TEST(WorldState, AddingPlacesTheBodyAndRemovingDetachesWhatItHeld) {
    WorldState world = WorldState::synthetic();
    world.player.guid = kPlayer;
    constexpr Guid kChest{0x70000001};
    world.add_entity(entity_at(kPlayer, 0x12340011));
    world.add_entity(entity_at(kChest, 0x12340012));
    // The player's body is registered under a local-player id, while other entities use an entity
    // id.
    EXPECT_NE(world.spatial.body(spatial::SpatialBodyId::local_player(kPlayer)), nullptr);
    ASSERT_NE(world.spatial.body(spatial::SpatialBodyId::entity(kChest)), nullptr);

    // The chest holds three objects in three ways: the coin by its Container id, the sword by
    // Wielder and a wield location, and the gem by parent_id.
    Entity coin = entity_at(Guid{0x70000002}, 0);
    coin.properties.apply({PropertyUpdate::InstanceId{PropertyInstanceId::Container, kChest}});
    Entity sword = entity_at(Guid{0x70000003}, 0x12340012);
    sword.properties.apply({PropertyUpdate::InstanceId{PropertyInstanceId::Wielder, kChest}});
    sword.properties.apply({PropertyUpdate::Int{PropertyInt::CurrentWieldedLocation, 0x100000}});
    Entity gem = entity_at(Guid{0x70000004}, 0);
    gem.parent_id = kChest;
    for (Entity* e : {&coin, &sword, &gem}) world.add_entity(*e);
    // Marking the chest deleted creates its lifecycle record, which removing it must also erase.
    world.lifecycle.records[kChest].explicit_delete = true;

    const std::optional<Entity> removed = world.remove_entity(kChest);
    ASSERT_TRUE(removed.has_value());
    EXPECT_EQ(removed->guid, kChest);
    EXPECT_EQ(world.spatial.body(spatial::SpatialBodyId::entity(kChest)), nullptr);
    EXPECT_FALSE(world.lifecycle.records.contains(kChest));
    EXPECT_EQ(world.entities.size(), 4u);  // the contents stay known

    EXPECT_FALSE(world.entities.get(coin.guid)->properties.iids.contains(PropertyInstanceId::Container));
    const Entity& unwielded = *world.entities.get(sword.guid);
    EXPECT_FALSE(unwielded.properties.iids.contains(PropertyInstanceId::Wielder));
    // Unwielding sets the wield location to 0 rather than deleting the property.
    EXPECT_EQ(*unwielded.properties.ints.get(PropertyInt::CurrentWieldedLocation), 0);
    EXPECT_EQ(unwielded.position.landblock_id, 0u);  // no longer placed in the world
    EXPECT_EQ(world.spatial.body(spatial::SpatialBodyId::entity(sword.guid)), nullptr);
    EXPECT_EQ(world.entities.get(gem.guid)->parent_id, std::nullopt);

    // A second removal finds nothing and returns nullopt.
    EXPECT_EQ(world.remove_entity(kChest), std::nullopt);
}

TEST(WorldState, RemovingAPackOrAWielderReleasesWhatThePlayerHeldThroughIt) {
    WorldState world = WorldState::synthetic();
    world.player.guid = kPlayer;
    constexpr Guid kPack{0x70000010};
    constexpr Guid kCoin{0x70000011};
    constexpr Guid kSword{0x70000012};
    world.add_entity(entity_at(kPlayer, 0x12340011));
    Entity pack = entity_at(kPack, 0);
    pack.properties.apply({PropertyUpdate::InstanceId{PropertyInstanceId::Container, kPlayer}});
    Entity coin = entity_at(kCoin, 0);
    coin.properties.apply({PropertyUpdate::InstanceId{PropertyInstanceId::Container, kPack}});
    Entity sword = entity_at(kSword, 0);
    sword.properties.apply({PropertyUpdate::InstanceId{PropertyInstanceId::Wielder, kPlayer}});
    sword.properties.apply({PropertyUpdate::Int{PropertyInt::CurrentWieldedLocation, 0x100000}});
    for (Entity* e : {&pack, &coin, &sword}) {
        world.add_entity(*e);
        // Ownership is synced after each add, in the order pack, coin, sword, so every holder
        // already exists when its contents are synced.
        world.sync_player_ownership_for_entity(e->guid);
    }
    ASSERT_TRUE(world.player.inventory.contains(kCoin));
    ASSERT_TRUE(world.player.equipped.contains(kSword));

    // The coin left with nothing holding it: out of the inventory, its prune timer running.
    world.remove_entity(kPack);
    EXPECT_FALSE(world.player.inventory.contains(kCoin));
    ASSERT_NE(world.lifecycle.get(kCoin), nullptr);
    EXPECT_TRUE(world.lifecycle.get(kCoin)->prune_eligible_since.has_value());

    // The sword's wielder is gone: neither equipped nor carried.
    world.remove_entity(kPlayer);
    EXPECT_FALSE(world.player.equipped.contains(kSword));
    EXPECT_FALSE(world.player.inventory.contains(kSword));
    ASSERT_NE(world.lifecycle.get(kSword), nullptr);
    EXPECT_TRUE(world.lifecycle.get(kSword)->prune_eligible_since.has_value());
}

// Bytes the heap has handed out and not taken back: the sanitizer's allocator when it
// runs, else the C library's arenas and mapped blocks.
std::size_t heap_bytes_in_use() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// Half the objects are marked deleted and half are made prune-eligible. The sweep then keeps only
// the guids whose snapshot says deleted or prune-due, and the heap is compared before filling,
// when full and after the sweep.
TEST(WorldState, ASweepOfDeletedAndPruneDueObjectsReturnsTheirMemory) {
    // The world keeps what the server deleted and what nothing retains any more; a front
    // end that wants the memory back removes them itself.
    WorldState world = WorldState::synthetic();
    // Pinning the clock at a fixed wall time makes the marking instants and the later now
    // reproducible.
    world.clock.pin({}, std::chrono::system_clock::time_point{} + std::chrono::hours(1));
    world.player.guid = kPlayer;
    world.add_entity(entity_at(kPlayer, 0x12340011));
    const std::size_t entities_before = world.entities.size();
    const std::size_t bodies_before = world.spatial.bodies().size();
    const std::size_t heap_before = heap_bytes_in_use();

    constexpr std::uint32_t kCount = 2'000;
    WorldEvents events;
    for (std::uint32_t i = 0; i < kCount; ++i) {
        const Guid guid{0x70000000 + i};
        // Even guids get a landblock and are marked deleted; odd guids stay unplaced and are made
        // prune-eligible at once, which must succeed because nothing holds them.
        const bool placed = i % 2 == 0;
        world.upsert_entity_from_create(entity_at(guid, placed ? 0x12340011 : 0), events);
        if (placed) {
            world.mark_entity_explicit_delete(guid);  // the server deleted it
        } else {
            ASSERT_TRUE(world.mark_entity_immediately_eligible_for_pruning_if_unretained(guid));
        }
        // Each create's events are dropped, so the event vector does not grow with the objects
        // being measured.
        events.clear();
    }
    // Advances one second past the marking instant before the sweep reads now.
    world.clock.advance(std::chrono::seconds(1));
    ASSERT_EQ(world.entities.size(), entities_before + kCount);
    const std::size_t heap_full = heap_bytes_in_use();

    const double now = world.world_time_seconds();
    std::vector<Guid> sweep;
    // Only guids with a lifecycle record are examined. The player has none, as the empty records
    // after the sweep confirm, so exactly the 2000 test objects are found.
    for (const Guid guid : world.lifecycle.tracked_guids()) {
        const auto snapshot = world.retention_snapshot(guid, now);
        if (snapshot && (snapshot->explicit_delete || snapshot->prune_due)) sweep.push_back(guid);
    }
    EXPECT_EQ(sweep.size(), kCount);
    for (const Guid guid : sweep) ASSERT_TRUE(world.remove_entity(guid));

    EXPECT_EQ(world.entities.size(), entities_before);
    EXPECT_TRUE(world.lifecycle.records.empty());
    EXPECT_EQ(world.spatial.bodies().size(), bodies_before);
    // What stays is the maps' bucket arrays, a small part of what the objects took.
    const std::size_t grown = heap_full - heap_before;
    // At least 200 bytes per object must have been allocated for the measurement to mean anything;
    // after removal, less than a tenth of that growth may remain.
    ASSERT_GT(grown, std::size_t{kCount} * 200);
    EXPECT_LT(heap_bytes_in_use(), heap_before + grown / 10) << "the objects took " << grown << " bytes";
}

// An event holds its entity shared, yet compares and prints as the entity itself.
TEST(WorldEvent, ComparesAndPrintsTheEntityItHolds) {
    Entity seven = entity_at(Guid{7}, 0x12340011);
    const WorldEvent a{WorldEvent::EntityCreated{seven}};
    EXPECT_EQ(a, (WorldEvent{WorldEvent::EntityCreated{seven}}));
    // Same entity under a different event kind compares unequal.
    EXPECT_NE(a, (WorldEvent{WorldEvent::EntityUpdated{seven}}));
    Entity moved = seven;
    moved.position.landblock_id = 0x12340012;
    // An entity that differs only in its landblock makes the events unequal, so comparison goes by
    // the entity's value.
    EXPECT_NE(a, (WorldEvent{WorldEvent::EntityCreated{moved}}));
    EXPECT_EQ(fmt::format("{}", a),
              "WorldEvent::EntityCreated { entity: " + vornacle_common::debug_string(seven) + " }");

    // The optional states compare as optionals: absent is not an empty state.
    EXPECT_EQ((WorldEvent{WorldEvent::TradeStateUpdated{std::nullopt}}), (WorldEvent{WorldEvent::TradeStateUpdated{}}));
    EXPECT_NE((WorldEvent{WorldEvent::TradeStateUpdated{std::nullopt}}),
              (WorldEvent{WorldEvent::TradeStateUpdated{TradeState{}}}));
    EXPECT_EQ(fmt::format("{}", WorldEvent{WorldEvent::TradeStateUpdated{}}), "WorldEvent::TradeStateUpdated { trade: None }");
}

TEST(WorldEvent, CopiesOwnTheirEntity) {
    WorldState world = WorldState::synthetic();
    world.add_entity(entity_at(Guid{7}, 0x12340011));
    // The event is built from the entity stored in the world.
    const WorldEvent event{WorldEvent::EntityCreated{*world.entities.get(Guid{7})}};
    const WorldEvent copy = event;
    world.entities.get_mut(Guid{7})->position.landblock_id = 0;
    // Changing the stored entity afterwards leaves the copy's entity at the old landblock.
    EXPECT_EQ(std::get<WorldEvent::EntityCreated>(copy.value).entity->position.landblock_id, 0x12340011u);
    EXPECT_EQ(copy.kind_name(), "EntityCreated");
    // The code 0x36 prints in decimal as 54.
    EXPECT_EQ(fmt::format("{}", WorldEvent{WorldEvent::UseDone{0x36}}), "WorldEvent::UseDone { code: 54 }");
    // Handling a PlaySound message through the testing helper yields no events.
    EXPECT_EQ(testing::handle(world, vornacle_protocol::GameMessage{vornacle_protocol::GameMessage::PlaySound{}}),
              WorldEvents{});
}

}  // namespace
}  // namespace vornacle_world
