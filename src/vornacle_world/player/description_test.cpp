/*
 * Unit tests for PlayerState and WorldState covering option bits, the spell book, attribute, vital
 * and skill updates, server positions, hydration from a player description and the enchantment
 * list. Each test drives a method with a hand-built input, collects the WorldEvents it appends,
 * and checks the event kinds, their order (through kind_names) and the stored records. The shared
 * description() feeds the hydration, entity and routing tests. xp_table() supplies short cost
 * lists, so each next cost and the end of each list are easy to trace.
 */
#include <gtest/gtest.h>

#include "vornacle_world/testing/collect.hpp"
#include "vornacle_world/testing/shared.hpp"

#include "vornacle_world/world_state.hpp"

namespace vornacle_world {
namespace {

using vornacle_common::CharacterOption;
using vornacle_protocol::PlayerDescriptionEventData;

using vornacle_world::testing::event_message;
using vornacle_world::testing::kPlayer;

// Returns null both when index is past the end and when the event there is of another kind,
// because std::get_if checks the variant's active alternative; tests assert the count before
// dereferencing.
template <class Kind>
const Kind* find_event(const WorldEvents& events, std::size_t index = 0) {
    if (index >= events.size()) return nullptr;
    return std::get_if<Kind>(&events[index].value);
}

// Kind names in event order, so a single comparison checks which events came and in what sequence.
std::vector<std::string_view> kind_names(const WorldEvents& events) {
    std::vector<std::string_view> out;
    for (const auto& e : events) out.push_back(e.kind_name());
    return out;
}

// Each list is indexed by rank, and a record's next cost is the entry after its rank; the four
// attribute entries leave rank 3 with no next cost.
XpTable xp_table() {
    XpTable xp;
    xp.attribute_xp_list = {0, 100, 200, 300};
    xp.vital_xp_list = {0, 10, 20};
    xp.trained_skill_xp_list = {0, 1000, 2000};
    xp.specialized_skill_xp_list = {0, 5000, 6000};
    return xp;
}

TEST(WorldPlayerState, OptionsReadAndSetTheirOwnWord) {
    PlayerState p;
    // Bit 0x1 of options2 belongs to AlwaysDaylightOutdoors, so the check must look in the
    // option's own word and not in options1.
    p.options2 = 0x1;
    EXPECT_TRUE(p.character_option_enabled(CharacterOption::AlwaysDaylightOutdoors));
    EXPECT_FALSE(p.character_option_enabled(CharacterOption::AutoRepeatAttacks));
    p.set_character_option_enabled(CharacterOption::RunAsDefaultMovement, true);
    // Setting RunAsDefaultMovement ORs 0x400 into options1 only, and options2 keeps its 0x1.
    EXPECT_EQ(p.options1, 0x400u);
    EXPECT_EQ(p.options2, 0x1u);
    // 0x0004A000 holds three bits (0x40000, 0x8000 and 0x2000), and all of them lie inside the
    // options1 default word 0x50C4A54A.
    p.options1 = 0x0004A000;
    EXPECT_TRUE(p.character_option_enabled(CharacterOption::CharacterOptions1Default));  // any bit of the word
    p.set_character_option_enabled(CharacterOption::CharacterOptions1Default, false);
    // Disabling clears every bit of the default mask, so the word drops to 0 here.
    EXPECT_EQ(p.options1, 0x0004A000u & ~0x50C4A54Au);
}

TEST(WorldPlayerState, SpellBookReportsEveryChange) {
    PlayerState p;
    WorldEvents events;
    // Each add appends a SpellLearned event that lists the whole book sorted rather than in
    // arrival order: after 9 and then 3 it reads {3, 9}.
    p.add_spell(9, events);
    p.add_spell(3, events);
    p.remove_spell(77, events);  // never learned: still reported
    p.remove_spell(9, events);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(find_event<WorldEvent::SpellLearned>(events, 1)->spell_ids, (std::vector<std::uint32_t>{3, 9}));
    // Each SpellRemoved names the removed id and the book that remains: {3, 9} after the unknown
    // 77, and {3} after 9.
    EXPECT_EQ(*find_event<WorldEvent::SpellRemoved>(events, 2), (WorldEvent::SpellRemoved{77, {3, 9}}));
    EXPECT_EQ(*find_event<WorldEvent::SpellRemoved>(events, 3), (WorldEvent::SpellRemoved{9, {3}}));
}

TEST(WorldPlayerState, StatUpdates) {
    const XpTable xp = xp_table();
    SkillTable skill_table;
    skill_table.skill_base_hash[24].trained_cost = 4;
    skill_table.skill_base_hash[24].specialized_cost = 8;
    PlayerState p;
    WorldEvents events;

    p.update_attribute(7, 1, 1, 0, xp.attribute_xp_list, events);  // not an attribute
    // Attribute 3 at rank 2 records next cost 300, the list entry after rank 2. The two trailing
    // 100s equal the start value 98 plus the 2 ranks. This attribute is the Quickness that the
    // skill below builds on.
    p.update_attribute(3, 2, 98, 55, xp.attribute_xp_list, events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(find_event<WorldEvent::PlayerAttributeUpdated>(events)->attribute,
              (AttributeRecord{300, 3, 2, 98, 55, 100, 100}));
    p.update_attribute(1, 3, 10, 0, xp.attribute_xp_list, events);  // the cost list ends at rank 3
    // With entries for ranks 0 to 3 there is nothing after rank 3, so next_cost is empty instead
    // of reading past the list.
    EXPECT_EQ(p.attributes.at(1).next_cost, std::nullopt);

    events.clear();
    p.update_vital(xp, 7, 1, 1, 1, 0, events);  // not a vital number
    p.update_vital(xp, 2, 0, 0, 33, 0, events);  // Health; nothing to derive from: the current value
    ASSERT_EQ(events.size(), 1u);
    // Vital number 2 is kept under key 1, the key that update_vital_current uses below. Its next
    // cost 10 is the vital list's entry after rank 0.
    EXPECT_EQ(find_event<WorldEvent::PlayerVitalUpdated>(events)->vital, (VitalRecord{10, 1, 0, 0, 0, 33, 1, 33}));
    p.update_vital_current(5, 10, events);  // Mana is unknown
    p.update_vital_current(1, 20, events);
    // Only the known Health record changes, so the second event is this current value of 20.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(find_event<WorldEvent::PlayerVitalUpdated>(events, 1)->vital.current, 20u);

    events.clear();
    p.update_skill(xp, skill_table, 24, 1, 4, 5, 0, events);  // status 4: inactive
    p.update_skill(xp, skill_table, 55, 1, 2, 5, 0, events);  // not a skill
    // The unknown skill 55 adds no event. In skill 24's record, 106 is Quickness 100 plus the 1
    // rank plus the 5 passed after the status. Next cost 2000 is the trained list's entry after
    // rank 1, and 4 and 8 are the table's trained and specialized costs.
    ASSERT_EQ(events.size(), 1u);
    // Run from Quickness 100.
    EXPECT_EQ(find_event<WorldEvent::PlayerSkillUpdated>(events)->skill,
              (SkillRecord{2000, 0, 24, 1, 5, 0, 106, 106, 4, 8}));
    // Status 3 switches to the specialized list, so next cost 6000 is its entry after rank 1, and
    // advancement_class takes the value 3.
    p.update_skill(xp, skill_table, 24, 1, 3, 5, 0, events);
    EXPECT_EQ(p.skills.at(24).next_cost, 6000u);
    EXPECT_EQ(p.skills.at(24).advancement_class, 3u);
}

TEST(WorldPlayerState, PositionFromServerReportsGroundingAndForcedMoves) {
    PlayerState p;
    p.guid = kPlayer;
    // The stored sequence equals the packet's, so the first update reports no forced move.
    p.force_position_sequence = 65535;
    vornacle_protocol::PositionPack pack;
    pack.flags = vornacle_protocol::UpdatePositionFlag::IS_GROUNDED;
    pack.pos.landblock_id = 0x12340001;
    pack.force_position_sequence = 65535;
    WorldEvents events;
    // The IS_GROUNDED flag differs from a fresh state's grounding, so only PlayerGroundedUpdated
    // is appended.
    p.update_position_from_server(pack, events);
    EXPECT_EQ(kind_names(events), (std::vector<std::string_view>{"PlayerGroundedUpdated"}));

    events.clear();
    p.update_position_from_server(pack, events);  // nothing changed
    EXPECT_TRUE(events.empty());

    pack.force_position_sequence = 0;  // wrapped: newer
    pack.flags = vornacle_protocol::UpdatePositionFlag::NONE;
    // Sequences compare with wraparound, so 0 after 65535 counts as newer and the move is forced.
    // Clearing the flags also flips grounding, and the grounded event comes first.
    p.update_position_from_server(pack, events);
    ASSERT_EQ(kind_names(events), (std::vector<std::string_view>{"PlayerGroundedUpdated", "ForcedReposition"}));
    EXPECT_FALSE(find_event<WorldEvent::PlayerGroundedUpdated>(events)->grounded);
    // The forced move carries the player's guid, the packet position and the new sequence 0.
    EXPECT_EQ(*find_event<WorldEvent::ForcedReposition>(events, 1), (WorldEvent::ForcedReposition{kPlayer, pack.pos, 0}));
}

// Three attribute entries (Endurance, Health, Mana), one real skill and one out-of-range skill,
// one inventory item and two equipped objects, one of which carries location bits 0x80000000.
PlayerDescriptionEventData description() {
    PlayerDescriptionEventData d;
    d.guid = kPlayer;
    d.name = "Tester";
    d.attributes[2] = {0, 45, 0, std::nullopt};     // Endurance
    d.attributes[7] = {10, 0, 0, 30};               // Health: 10 + half of 45
    d.attributes[9] = {0, 0, 0, std::nullopt};      // Mana: nothing at all
    d.skills[24] = {24, 5, 4, 0, 10, 0, 0};         // status 4 reads as untrained
    d.skills[60] = {60, 5, 2, 0, 10, 0, 0};         // not a skill
    d.inventory = {{Guid{0x1000}, 0}};
    d.equipped_objects = {{Guid{0x2000}, 0x8, 0}, {Guid{0x3000}, 0x80000000u, 0}};
    return d;
}

TEST(WorldPlayerState, HydrationRebuildsTheRecords) {
    PlayerState p;
    // A skill present before hydration, which the rebuilt skill map must not keep.
    p.skills[5] = SkillRecord{};
    p.hydrate_from_player_description(description(), xp_table(), SkillTable{});
    EXPECT_EQ(p.guid, kPlayer);
    // The maximum 33 is Health's 10 plus half of Endurance 45, with 22.5 rounded up to 23. The
    // current value 30 comes straight from the description.
    EXPECT_EQ(p.vitals.at(1), (VitalRecord{std::nullopt, 1, 10, 0, 0, 33, 33, 30}));
    EXPECT_EQ(p.vitals.at(5).base_maximum, 0u);  // nothing to derive from, no current value
    // Hydration replaces the skill map, so both the earlier skill 5 and the out-of-range skill 60
    // are absent.
    EXPECT_FALSE(p.skills.contains(5));
    EXPECT_FALSE(p.skills.contains(60));
    EXPECT_EQ(p.skills.at(24).advancement_class, 1u);
    EXPECT_EQ(p.skills.at(24).base, 15u);  // no Quickness record
    // Equipped objects join the inventory set. Object 0x3000, with location 0x80000000, ends up in
    // neither the inventory nor the equipped map.
    EXPECT_EQ(p.inventory, (std::set<Guid>{Guid{0x1000}, Guid{0x2000}}));
    EXPECT_EQ(p.equipped.size(), 1u);
    // The equipped map keeps the object's location bits, 0x8 here.
    EXPECT_EQ(p.equipped.at(Guid{0x2000}).bits(), 0x8u);
}

TEST(WorldPlayerState, DescriptionCreatesThePlayersEntity) {
    auto world = WorldState::synthetic();
    auto d = description();
    // Hydration sets world.player.guid. The last case below shows that without a known player only
    // the level event appears.
    world.player.hydrate_from_player_description(d, *world.xp_table, *world.skill_table);
    WorldEvents events;
    world.apply_player_description_world_state(d, events);
    // The info snapshot carries the player's entity, built with the described name.
    ASSERT_EQ(kind_names(events), (std::vector<std::string_view>{"PlayerInfoUpdated", "PlayerLevelInfoUpdated"}));
    const auto& info = *find_event<WorldEvent::PlayerInfoUpdated>(events)->info;
    EXPECT_EQ(info.entity.guid, kPlayer);
    EXPECT_EQ(*info.entity.properties.strings.get(vornacle_common::PropertyString::Name), "Tester");
    EXPECT_EQ(info.vitals.size(), 2u);
    EXPECT_FLOAT_EQ(info.resistances.nether, 0.5f);

    // Without a position the stored one stays.
    WorldPosition placed;
    placed.landblock_id = 0xA9B40001;
    world.entities.get_mut(kPlayer)->position = placed;
    events.clear();
    // The description carries no pos, so applying it again leaves the placed position.
    world.apply_player_description_world_state(d, events);
    EXPECT_EQ(world.entities.get(kPlayer)->position, placed);

    // A description before the player is known reports only the level.
    auto fresh = WorldState::synthetic();
    // With no hydration and a zero guid the player is unknown, so no entity is made and only level
    // info is reported.
    d.guid = Guid{};
    events.clear();
    fresh.apply_player_description_world_state(d, events);
    EXPECT_EQ(kind_names(events), (std::vector<std::string_view>{"PlayerLevelInfoUpdated"}));
}

TEST(WorldPlayerState, DescribedPositionMovesThePlayersBody) {
    auto world = WorldState::synthetic();
    auto d = description();
    // Setting the guid directly is enough to key the local body, with no hydration.
    world.player.guid = kPlayer;
    WorldEvents events;
    d.pos = WorldPosition{0xA9B40001, {10, 20, 0}, {1, 0, 0, 0}};
    world.apply_player_description_world_state(d, events);
    // The local player's body is stored under an id made from the guid, and its pose is the
    // described position.
    const auto* body = world.spatial.body(SpatialBodyId::local_player(kPlayer));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->pose, *d.pos);

    // Moved far away: the scene no longer lists the player where it stood.
    const WorldPosition far{0x20200001, {10, 20, 0}, {1, 0, 0, 0}};
    d.pos = far;
    // A position in another landblock also moves the body in the spatial index, so a nearby query
    // on the old landblock no longer lists the player, and the runtime pose follows.
    world.apply_player_description_world_state(d, events);
    EXPECT_FALSE(world.spatial.get_nearby_entities(0xA9B40001).contains(kPlayer));
    EXPECT_TRUE(world.spatial.get_nearby_entities(far.landblock_id).contains(kPlayer));
    EXPECT_EQ(world.local_player_runtime_pose(), far);

    // Without a position neither the entity nor its body moves.
    world.set_local_player_runtime_pose(WorldPosition{far.landblock_id, {12, 20, 0}, {1, 0, 0, 0}});
    d.pos.reset();
    // The runtime pose was moved to x 12 by hand. A description without pos must leave both that
    // pose and the entity's stored position untouched.
    world.apply_player_description_world_state(d, events);
    EXPECT_EQ(world.local_player_runtime_pose()->coords.x, 12.0f);
    EXPECT_EQ(world.entities.get(kPlayer)->position, far);
}

TEST(WorldPlayerState, RoutedDescriptionAndEnchantmentsReportDerivedStats) {
    using vornacle_protocol::GameEvent;
    auto world = WorldState::synthetic();
    // A description routed through testing::handle yields derived stats before the info and level
    // events, and it creates the player's entity.
    auto events = testing::handle(world, event_message(GameEvent{GameEvent::PlayerDescription{description()}}));
    EXPECT_EQ(kind_names(events), (std::vector<std::string_view>{"PlayerDerivedStatsUpdated", "PlayerInfoUpdated",
                                                            "PlayerLevelInfoUpdated"}));
    ASSERT_NE(world.entities.get(kPlayer), nullptr);

    vornacle_protocol::Enchantment e;
    e.spell_id = 7;
    e.stat_mod_type = 0x4001;  // Endurance halved
    // Key 2 is Endurance, which Health derives from. 45 times 0.5 is 22.5, which rounds to 23, and
    // half of that, 11.5, rounds to 12.
    e.stat_mod_key = 2;
    e.stat_mod_value = 0.5f;
    // An enchantment for the player's guid appends the list event first and then the recomputed
    // derived stats.
    events = testing::handle(world, event_message(GameEvent{GameEvent::MagicUpdateEnchantment{{kPlayer, 1, e}}}));
    EXPECT_EQ(kind_names(events),
              (std::vector<std::string_view>{"PlayerEnchantmentsUpdated", "PlayerDerivedStatsUpdated"}));
    EXPECT_EQ(world.player.vitals.at(1).buffed_maximum, 10u + 12u);  // Endurance 23 when halved, 12 of it for Health
}

TEST(WorldPlayerEnchantments, OnlyThePlayersEventsChangeTheList) {
    PlayerState p;
    p.guid = kPlayer;
    vornacle_protocol::Enchantment e;
    e.spell_id = 5;
    WorldEvents events;
    // An enchantment for another guid is refused with false and adds no event.
    EXPECT_FALSE(p.upsert_enchantment(Guid{0x1234}, e, events));
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(p.upsert_enchantment(kPlayer, e, events));
    EXPECT_TRUE(p.remove_enchantment(kPlayer, 6, 0, events));  // not there: still reported
    ASSERT_EQ(events.size(), 2u);
    // The event at index 1 comes from the removal and still lists the whole unchanged list, {e}.
    EXPECT_EQ(find_event<WorldEvent::PlayerEnchantmentsUpdated>(events, 1)->enchantments,
              (std::vector<vornacle_protocol::Enchantment>{e}));
    const std::vector<vornacle_protocol::SpellPair> pairs = {{5, 0}};
    // The pair (5, 0) matches e, whose layer was left at its default 0, so the list empties.
    EXPECT_TRUE(p.remove_multiple_enchantments(kPlayer, pairs, events));
    EXPECT_TRUE(p.enchantments.empty());
}

}  // namespace
}  // namespace vornacle_world
