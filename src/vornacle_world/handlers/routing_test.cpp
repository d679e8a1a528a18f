/*
 * Drives messages through the routing entry point via testing::handle on synthetic worlds, and
 * checks both the events returned and the state left behind. It covers the player's motion
 * sequence rules, server notices, the player's inventory and equipped sets, which guid a public
 * stat update must carry to touch the player, and the spell-name pass that runs after routing.
 */
#include "vornacle_world/handlers/routing.hpp"

#include <gtest/gtest.h>

#include "vornacle_world/testing/collect.hpp"
#include "vornacle_world/testing/shared.hpp"

#include "vornacle_world/world_state.hpp"

namespace vornacle_world {
namespace {

using vornacle_protocol::GameEvent;
using vornacle_protocol::GameMessage;
using vornacle_protocol::MovementEventData;
using vornacle_protocol::WeenieError;

using vornacle_world::testing::event_message;
using vornacle_world::testing::kPlayer;

// Always builds the player's motion with instance sequence 4 and movement sequence 9, so a test
// can tell whether the message was recorded by whether those values appear. Only the server
// control sequence, autonomy and style vary.
GameMessage motion(std::uint16_t server_control, bool autonomous, std::uint16_t style = 0) {
    MovementEventData m;
    m.guid = kPlayer;
    m.object_instance_sequence = 4;
    m.movement_sequence = 9;
    m.server_control_sequence = server_control;
    m.is_autonomous = autonomous;
    m.current_style = style;
    return GameMessage{GameMessage::UpdateMotion{m}};
}

TEST(WorldRouting, PlayerMotionKeepsOnlyNewerServerControl) {
    WorldState world = WorldState::synthetic();
    world.player.guid = kPlayer;
    // 65535 is the top of the 16-bit range, so the next message's 0 tests the wrap.
    world.player.server_control_sequence = 65535;

    // Newer across the wrap: recorded and reported as server-controlled movement.
    WorldEvents events = testing::handle(world, motion(0, false, 0x49));
    // Exactly one event results, the given style leaves the stance at Magic, and all three
    // sequences are copied from the message.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<WorldEvent::PlayerServerControlledMovement>(events[0].value));
    EXPECT_EQ(world.player.server_control_sequence, 0);
    EXPECT_EQ(world.player.movement_sequence, 9);
    EXPECT_EQ(world.player.instance_sequence, 4);
    EXPECT_EQ(world.player.stance, vornacle_protocol::MotionStance::Magic);

    // The same sequence again: dropped.
    world.player.movement_sequence = 0;
    // Server control 0 equals the stored 0, so the message is not newer: no events and no write.
    EXPECT_TRUE(testing::handle(world, motion(0, false)).empty());
    EXPECT_EQ(world.player.movement_sequence, 0);

    // The player's own motion echoed: recorded, not reported.
    EXPECT_TRUE(testing::handle(world, motion(0, true)).empty());
    // With the same server control but autonomous set, the movement sequence is written back to 9
    // even though the message is no newer, and nothing is reported.
    EXPECT_EQ(world.player.movement_sequence, 9);

    // Another object's motion leaves the player alone.
    world.player.guid = Guid{0x50000002};
    // Once the player guid points elsewhere, kPlayer's server control 7 is neither reported nor
    // stored.
    EXPECT_TRUE(testing::handle(world, motion(7, false)).empty());
    EXPECT_EQ(world.player.server_control_sequence, 0);
}

TEST(WorldRouting, ServerNoticesBecomeEvents) {
    WorldState world = WorldState::synthetic();
    struct Case {
        GameEvent event;
        WorldEvent expected;
    };
    // Each notice maps to the WorldEvent of the same name holding the error's numeric code, and
    // the string form keeps its parameter.
    const std::vector<Case> cases{
        {{GameEvent::WeenieError{{WeenieError{0x36}}}}, {WorldEvent::WeenieError{0x36}}},
        {{GameEvent::WeenieErrorWithString{{WeenieError{0x4E}, "Ayla"}}}, {WorldEvent::WeenieErrorWithString{0x4E, "Ayla"}}},
        {{GameEvent::UseDone{{WeenieError{0}}}}, {WorldEvent::UseDone{0}}},
    };
    // Each case on its own must give exactly one event.
    for (const Case& c : cases) EXPECT_EQ(testing::handle(world, event_message(c.event)), WorldEvents{c.expected});
}

TEST(WorldRouting, OwnershipEventsKeepThePlayersSets) {
    WorldState world = WorldState::synthetic();
    world.player.guid = kPlayer;
    const Guid pack{0x70000001}, coin{0x70000002}, sword{0x70000003}, stray{0x70000004};

    // The pack goes straight into the player, and the coin goes into the pack, so an item one
    // level down still counts as the player's.
    testing::handle(world, event_message(GameEvent{GameEvent::InventoryPutObjInContainer{{pack, kPlayer, 0, 1}}}));
    testing::handle(world, event_message(GameEvent{GameEvent::InventoryPutObjInContainer{{coin, pack, 0, 0}}}));
    // The stray object's container Guid{9} is not the player's, so it stays out of the inventory.
    testing::handle(world, event_message(GameEvent{GameEvent::InventoryPutObjInContainer{{stray, Guid{9}, 0, 0}}}));
    // The wielded sword lands in both the inventory and the equipped set.
    testing::handle(world,
        event_message(GameEvent{GameEvent::WieldObject{{sword, vornacle_common::EquipMask::MELEE_WEAPON}}}));
    // The stray wield, sent with Guid{9} as event_message's second argument, adds nothing:
    // equipped stays at one entry.
    testing::handle(world,
        event_message(GameEvent{GameEvent::WieldObject{{stray, vornacle_common::EquipMask::SHIELD}}}, Guid{9}));
    EXPECT_EQ(world.player.inventory, (std::set<Guid>{pack, coin, sword}));
    EXPECT_EQ(world.player.equipped.size(), 1u);

    // Dropping the sword into 3D removes it from both sets. A plain InventoryRemoveObject message,
    // not a game event, removes the coin.
    testing::handle(world, event_message(GameEvent{GameEvent::InventoryPutObjectIn3D{{sword}}}));
    testing::handle(world, GameMessage{GameMessage::InventoryRemoveObject{{coin}}});
    EXPECT_EQ(world.player.inventory, (std::set<Guid>{pack}));
    EXPECT_TRUE(world.player.equipped.empty());
}

TEST(WorldRouting, PublicStatUpdatesChangeThePlayerOnlyUnderItsGuid) {
    WorldState world = WorldState::synthetic();
    world.player.guid = kPlayer;
    // Builds attribute 1 with the given guid and ranks; the other fields stay fixed.
    const auto attribute = [](std::optional<Guid> guid, std::uint32_t ranks) {
        return vornacle_protocol::UpdateAttribute{1, guid, 1, ranks, 10, 0};
    };

    // Another creature's strength: accepted, but the player keeps its own.
    EXPECT_TRUE(testing::handle(world, GameMessage{GameMessage::PublicUpdateAttribute{attribute(Guid{0x80000009}, 90)}})
                    .empty());
    // After the other creature's update, the player still has no attribute 1.
    EXPECT_FALSE(world.player.attributes.contains(1));

    // Under the player's own guid, the update is reported first as PlayerAttributeUpdated and
    // stored with 5 ranks.
    const auto events = testing::handle(world, GameMessage{GameMessage::PublicUpdateAttribute{attribute(kPlayer, 5)}});
    ASSERT_FALSE(events.empty());
    EXPECT_TRUE(std::holds_alternative<WorldEvent::PlayerAttributeUpdated>(events[0].value));
    EXPECT_EQ(world.player.attributes.at(1).ranks, 5u);

    // The private form has no guid and is always the player's.
    testing::handle(world, GameMessage{GameMessage::PrivateUpdateAttribute{attribute(std::nullopt, 7)}});
    // The private update overwrites the earlier 5 with 7.
    EXPECT_EQ(world.player.attributes.at(1).ranks, 7u);
}

TEST(WorldRouting, LearnedSpellsGetTheirCatalogName) {
    vornacle_dat::file_type::SpellBase spell;
    spell.name = "Strength Self I";
    SpellTable table;
    table.spells.emplace(2, spell);
    // The catalog holds only spell 2, with a name, so resolution has exactly one name to find.
    auto bootstrap = std::make_shared<const WorldBootstrap>(
        WorldBootstrap::make(SkillTable{}, table, XpTable{}, MotionKinematics{}, SoulEmoteCatalog{}));
    // The world is built from this bootstrap, so its spell lookups see the table above.
    WorldState world = WorldState::new_with_spatial_physics(bootstrap, std::make_shared<spatial::BasicSpatialPhysics>());

    // Three cases: the first resolves to the catalog name, the second stays unnamed, and the third
    // arrives already named.
    WorldEvents events{{WorldEvent::SpellLearned{0x80000002, std::nullopt, {2}}},
                       {WorldEvent::SpellLearned{3, std::nullopt, {2, 3}}},
                       {WorldEvent::SpellLearned{2, std::string("kept"), {2}}}};
    // Called directly, without routing, because it only rewrites SpellLearned entries that have no
    // name.
    handlers::routing::resolve_spell_names(world, events);
    EXPECT_EQ(std::get<WorldEvent::SpellLearned>(events[0].value).name, "Strength Self I");
    EXPECT_EQ(std::get<WorldEvent::SpellLearned>(events[1].value).name, std::nullopt);
    // A name already present is left as it is.
    EXPECT_EQ(std::get<WorldEvent::SpellLearned>(events[2].value).name, "kept");
}

}  // namespace
}  // namespace vornacle_world
