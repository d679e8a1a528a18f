/*
 * Checks the view events that world events become, using a runtime from `build_test_client` in a
 * chosen client state. The `project` helper subscribes, runs `emit_world_view_projection` on one
 * event and drains what arrived, so each call sees only that event's output. `kinds` reduces the
 * output to names where only kind and order matter. The cases cover which events touch the
 * player's movement speeds, the in-world gate on fellowship activity, spell list ordering,
 * payloads shared rather than copied, and body changes reaching a `RuntimeBodyViewCache`.
 */
#include <gtest/gtest.h>

#include "vornacle_core/client/testing/local_player.hpp"

#include "vornacle_core/client/builder.hpp"
#include "vornacle_core/client/view/body_view_cache.hpp"

namespace vornacle_core::client {
namespace {

using vornacle_common::Guid;
using vornacle_common::PropertyDataId;
using vornacle_common::PropertyInt;
using vornacle_common::PropertyUpdate;
using vornacle_world::WorldEvent;
using V = ClientViewEvent;

using testing::kLocalPlayer;

// Subscribing just before emitting, and dropping the receiver on return, keeps earlier projections
// out of the result. The loop ends at the first `try_recv` result that is not an event.
std::vector<V> project(ClientRuntime& runtime, const WorldEvent& event) {
    auto view = runtime.subscribe_client_view_events();
    runtime.emit_world_view_projection(event);
    std::vector<V> out;
    for (auto got = view.try_recv(); std::holds_alternative<V>(got); got = view.try_recv()) out.push_back(std::get<V>(got));
    return out;
}

std::vector<std::string_view> kinds(const std::vector<V>& events) {
    std::vector<std::string_view> out;
    for (const V& e : events) out.push_back(e.kind_name());
    return out;
}

// Each case lists the expected kinds in order, and an empty list means the event yields no view
// event. The speeds event follows only changes that can alter the local player's speeds: its
// creation, update or removal, and a properties update carrying Setup and MotionTable data ids. A
// Level update or another entity's creation adds nothing.
TEST(CoreProjection, OneRowPerWorldEvent) {
    ClientRuntime runtime = build_test_client(ClientState{ClientState::InWorld{}});
    // Makes `kLocalPlayer` the player, so events on the `player` entity below count as the
    // player's own.
    runtime.world.player.guid = kLocalPlayer;
    vornacle_world::Entity player;
    player.guid = kLocalPlayer;
    vornacle_world::Entity other;
    other.guid = Guid{0x70000001};
    using Kinds = std::vector<std::string_view>;
    struct Case {
        WorldEvent event;
        Kinds expected;
    };
    const std::vector<Case> cases{
        {{WorldEvent::EntityCreated{player}}, {"EntityCreated", "SelfMovementKinematicsUpdated"}},
        {{WorldEvent::EntityUpdated{player}}, {"EntityUpdated", "SelfMovementKinematicsUpdated"}},
        {{WorldEvent::EntityCreated{other}}, {"EntityCreated"}},
        {{WorldEvent::EntityIdentified{player}}, {"EntityIdentified"}},
        {{WorldEvent::EntityRemoved{kLocalPlayer}}, {"EntityRemoved", "SelfMovementKinematicsUpdated"}},
        {{WorldEvent::PropertiesUpdated{kLocalPlayer, {{PropertyUpdate::Int{PropertyInt::Level, 3}}}}},
         {"PropertiesUpdated"}},
        {{WorldEvent::PropertiesUpdated{kLocalPlayer,
                                        {{PropertyUpdate::DataId{PropertyDataId::Setup, 0x02000001}},
                                         {PropertyUpdate::DataId{PropertyDataId::MotionTable, 0x09000001}}}}},
         {"PropertiesUpdated", "SelfMovementKinematicsUpdated"}},
        {{WorldEvent::RuntimeBodyChanged{vornacle_world::spatial::SpatialBodyId::entity(Guid{5})}}, {}},
        {{WorldEvent::PlayerAttributeUpdated{}}, {}},
        {{WorldEvent::PlayerPositionAccepted{1, 2}}, {}},
        {{WorldEvent::UseDone{0}}, {}},
        {{WorldEvent::PlayerDerivedStatsUpdated{}}, {"DerivedStatsUpdated", "VitalsUpdated"}},
        {{WorldEvent::PlayerTeleportStarted{1}}, {"TeleportStarted"}},
    };
    // The streamed kind name says which case failed.
    for (const Case& c : cases) EXPECT_EQ(kinds(project(runtime, c.event)), c.expected) << c.event.kind_name();
}

// The speeds event carries whatever the world resolves at projection time: `std::nullopt` when
// there is nothing to resolve from, and the override value once
// `self_movement_kinematics_override` is set.
TEST(CoreProjection, SelfKinematicsFollowWhatTheWorldResolves) {
    ClientRuntime runtime = build_test_client(ClientState{ClientState::InWorld{}});
    runtime.world.player.guid = kLocalPlayer;
    vornacle_world::Entity player;
    player.guid = kLocalPlayer;
    const WorldEvent created{WorldEvent::EntityCreated{player}};

    // Nothing to resolve from: the empty form, and never an action result.
    std::vector<V> events = project(runtime, created);
    ASSERT_EQ(events.size(), 2u);
    // Index 1, because EntityCreated comes first.
    EXPECT_EQ(events[1], (V{V::SelfMovementKinematicsUpdated{std::nullopt}}));
    EXPECT_EQ(kinds(project(runtime, {WorldEvent::EntityUpdated{player}})),
              (std::vector<std::string_view>{"EntityUpdated", "SelfMovementKinematicsUpdated"}));

    using vornacle_world::MotionTableSource;
    const vornacle_world::SelfMovementKinematics known{
        MotionTableSource{MotionTableSource::MotionTable{0x09000001}}, 0x09000001, 0x8000003D, {0, 2, 0}, {0, 4, 0},
        {0, 0, 1}, {0, 0, -1}};
    // The event is the same as before and only the world changed, so the projection reads the
    // world as it is now, not the event.
    runtime.world.self_movement_kinematics_override = known;
    events = project(runtime, created);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1], (V{V::SelfMovementKinematicsUpdated{known}}));
}

// Connected, EnteringWorld and CharacterSelection each give nothing. Only InWorld passes the
// activity through, unchanged.
TEST(CoreProjection, FellowshipActivityReachesOnlyPlayersInTheWorld) {
    const WorldEvent event{WorldEvent::FellowshipActivity{{vornacle_world::FellowshipActivity::Left{}}}};
    for (const ClientState& state : {ClientState{ClientState::Connected{}}, ClientState{ClientState::EnteringWorld{}},
                                     ClientState{ClientState::CharacterSelection{}}}) {
        ClientRuntime runtime = build_test_client(state);
        EXPECT_TRUE(project(runtime, event).empty());
    }
    ClientRuntime runtime = build_test_client(ClientState{ClientState::InWorld{}});
    EXPECT_EQ(project(runtime, event), (std::vector<V>{V{V::FellowshipActivity{{vornacle_world::FellowshipActivity::Left{}}}}}));
}

// SpellLearned and SpellRemoved pass the full list in the order given, so {9, 5, 1} stays
// unsorted. PlayerInfoUpdated sorts ascending, so {0x80000001, 9, 5} becomes {5, 9, 0x80000001}.
TEST(CoreProjection, SpellListsKeepTheirOrderExceptInPlayerInfo) {
    ClientRuntime runtime = build_test_client(ClientState{ClientState::InWorld{}});
    EXPECT_EQ(project(runtime, {WorldEvent::SpellLearned{5, std::nullopt, {9, 5, 1}}}),
              (std::vector<V>{V{V::SpellsUpdated{{9, 5, 1}}}}));
    EXPECT_EQ(project(runtime, {WorldEvent::SpellRemoved{5, {9, 1}}}), (std::vector<V>{V{V::SpellsUpdated{{9, 1}}}}));

    // The options come from the world's player record, not from `info`, as the first event checks.
    runtime.world.player.options1 = 0x80000000;
    runtime.world.player.options2 = 0x100000;
    vornacle_world::PlayerInfoData info;
    info.spell_ids = {0x80000001, 9, 5};
    info.entity.guid = kLocalPlayer;
    info.vitals = {{std::nullopt, 1, 10}, {std::nullopt, 1, 20}};  // the later record of an id wins
    const std::vector<V> events = project(runtime, {WorldEvent::PlayerInfoUpdated{info}});
    // One player-info event fans out into eight events in this fixed order. It ends with the
    // player's entity and its speeds, the same pair an entity creation gives.
    EXPECT_EQ(kinds(events), (std::vector<std::string_view>{"PlayerOptionsUpdated", "EnchantmentsUpdated",
                                                            "DerivedStatsUpdated", "LevelInfoUpdated", "VitalsUpdated",
                                                            "SpellsUpdated", "EntityCreated",
                                                            "SelfMovementKinematicsUpdated"}));
    EXPECT_EQ(events[0], (V{V::PlayerOptionsUpdated{0x80000000, 0x100000}}));
    // Both records carry 1, so `at(1)` finds a single entry, and it holds 20 from the second
    // record rather than 10.
    EXPECT_EQ(std::get<V::VitalsUpdated>(events[4].value).vitals.at(1).ranks, 20u);
    EXPECT_EQ(events[5], (V{V::SpellsUpdated{{5, 9, 0x80000001}}}));
    EXPECT_EQ(std::get<V::EntityCreated>(events[6].value).entity->guid, kLocalPlayer);
}

// A world event's large payloads reach the front ends as the same values, not copies.
TEST(CoreProjection, ViewEventsShareTheWorldEventsPayloads) {
    ClientRuntime runtime = build_test_client(ClientState{ClientState::InWorld{}});
    vornacle_world::Entity rock;
    rock.guid = Guid{0x70000001};
    const WorldEvent::EntityCreated created{rock};
    std::vector<V> events = project(runtime, {created});
    ASSERT_EQ(events.size(), 1u);
    // Addresses are compared, not values: equal addresses mean the view event points at the very
    // entity object the world event holds.
    EXPECT_EQ(&*std::get<V::EntityCreated>(events[0].value).entity, &*created.entity);

    vornacle_world::BookData book;
    book.num_pages = 3;
    const WorldEvent::BookUpdated read{rock.guid, book};
    events = project(runtime, {read});
    ASSERT_EQ(events.size(), 1u);
    // The book is shared the same way.
    EXPECT_EQ(&*std::get<V::BookUpdated>(events[0].value).book, &*read.book);

    // The player's entity is a part of the player's records, shared with them.
    vornacle_world::PlayerInfoData info;
    info.entity.guid = kLocalPlayer;
    const WorldEvent::PlayerInfoUpdated described{info};
    events = project(runtime, {described});
    ASSERT_EQ(events.size(), 8u);
    // Index 6 is the EntityCreated. Its pointer aims at the entity inside the player-info record
    // the world event holds, not at a copy.
    EXPECT_EQ(&*std::get<V::EntityCreated>(events[6].value).entity, &described.info->entity);
}

// A body the world drops without an event of its own, here an object moved out of the world,
// reaches a front end's cache through the world's view of the object: no ghost stays behind.
TEST(CoreProjection, BodyChangesShowTheWorldsViewOfTheObject) {
    using vornacle_world::spatial::RuntimeBodyMode;
    using vornacle_world::spatial::SpatialBodyId;
    ClientRuntime runtime = build_test_client(ClientState{ClientState::InWorld{}});
    constexpr Guid kObject{0x70000001};
    const vornacle_common::WorldPosition placed{0x12340001, {10, 20, 0}, {1, 0, 0, 0}};
    // The crate starts with a spatial body at `placed`, so the first body change has a pose to
    // show.
    runtime.world.add_entity(vornacle_world::Entity::make(kObject, "Crate", placed));
    RuntimeBodyViewCache cache;
    // Each world event is projected on its own, and every resulting view event is applied to the
    // cache.
    const auto feed = [&](const vornacle_world::WorldEvents& events) {
        for (const WorldEvent& event : events) {
            for (const V& view : project(runtime, event)) cache.apply_view_event(view, {});
        }
    };
    feed({{WorldEvent::RuntimeBodyChanged{SpatialBodyId::entity(kObject)}}});
    ASSERT_TRUE(cache.spatial_sample(kObject));
    ASSERT_EQ(cache.spatial_sample(kObject)->pose, placed);

    const vornacle_common::WorldPosition gone{0, {1, 2, 0}, {1, 0, 0, 0}};
    vornacle_world::WorldEvents events;
    // Moving the object to `gone` removes its spatial body, as the next line checks, and appends
    // the resulting world events to `events`.
    ASSERT_TRUE(runtime.world.apply_public_position_update(kObject, 1, gone, events));
    ASSERT_FALSE(runtime.world.spatial.body(SpatialBodyId::entity(kObject)));
    feed(events);
    // The cache still has a sample, now at `gone` in AuthoritativeOnly mode. It was updated from
    // the world's view of the object, not dropped and not left at the old pose.
    const auto sample = cache.spatial_sample(kObject);
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->pose, gone);
    EXPECT_EQ(sample->mode, RuntimeBodyMode::AuthoritativeOnly);
}

}  // namespace
}  // namespace vornacle_core::client
