/*
 * Tests how progression, combat, casting, option and debug-snapshot commands are logged and sent.
 * A table test checks that each plain command sends one action and logs one info line. The cast
 * tests use a two-spell catalog to check that normalisation picks the targeted or untargeted form
 * and that every cast arms SpellCast. The remaining tests cover a cast refused while busy, an
 * option that changes only after a successful send, and a snapshot that copies a visible entity
 * without sending.
 */
#include <gtest/gtest.h>

#include "vornacle_core/client/testing/local_player.hpp"

#include "vornacle_common/testing/log_capture.hpp"
#include "vornacle_core/client/testing/recording_client.hpp"

namespace vornacle_core::client {
namespace {

using vornacle_common::AttributeType;
using vornacle_common::CharacterOption;
using vornacle_common::Guid;
using vornacle_common::SkillType;
using vornacle_common::VitalType;
using vornacle_common::testing::LogCapture;
using vornacle_protocol::AttackHeight;
using vornacle_protocol::CombatMode;
using vornacle_protocol::GameAction;
using testing::RecordingClient;
using C = ClientCommand;
using V = ClientViewEvent;

using vornacle_common::testing::kInfo;
using testing::kLocalPlayer;

using testing::Sends;

// Every row runs on its own fresh Connected client, must send exactly its one action, must log its
// line and must emit no view event.
TEST(CoreProgressionCommands, EachCommandLogsAndSendsItsAction) {
    // The types are built from raw numbers, and their expected log text uses the same formatter
    // the code uses, so the rows do not depend on how these values print.
    const auto strength = AttributeType{1};
    const auto health = VitalType{1};
    const auto skill = SkillType{6};
    // 4000000000 XP checks that a large unsigned amount passes through intact, 0 XP checks that
    // zero is accepted, and the attack rows check the two-decimal formatting of power and
    // accuracy.
    const Sends cases[] = {
        {"attribute", {C::RaiseAttribute{strength, 100}},
         {GameAction::RaiseAttribute{vornacle_protocol::RaiseAttributeActionData::of(strength, 100)}},
         fmt::format(">>> Raising Attribute: {} (XP: 100)", strength)},
        {"vital", {C::RaiseVital{health, 0}},
         {GameAction::RaiseVital{vornacle_protocol::RaiseVitalActionData::of(health, 0)}},
         fmt::format(">>> Raising Vital: {} (XP: 0)", health)},
        {"skill", {C::RaiseSkill{skill, 4000000000u}},
         {GameAction::RaiseSkill{vornacle_protocol::RaiseSkillActionData::of(skill, 4000000000u)}},
         fmt::format(">>> Raising Skill: {} (XP: 4000000000)", skill)},
        {"train", {C::TrainSkill{skill, 8}},
         {GameAction::TrainSkill{vornacle_protocol::TrainSkillActionData::of(skill, 8)}},
         fmt::format(">>> Training Skill: {} (Credits: 8)", skill)},
        {"melee", {C::MeleeAttack{0x50000042, AttackHeight::High, 0.8f}},
         {GameAction::TargetedMeleeAttack{{Guid{0x50000042}, AttackHeight::High, 0.8f}}},
         ">>> Targeted melee attack on 0x50000042 (High, power 0.80)"},
        {"missile", {C::MissileAttack{0x50000042, AttackHeight::Low, 1.0f}},
         {GameAction::TargetedMissileAttack{{Guid{0x50000042}, AttackHeight::Low, 1.0f}}},
         ">>> Targeted missile attack on 0x50000042 (Low, accuracy 1.00)"},
        {"combat mode", {C::ChangeCombatMode{CombatMode::Magic}}, {GameAction::ChangeCombatMode{{CombatMode::Magic}}},
         ">>> Changing combat mode to: Magic"},
        {"cancel", {C::CancelAttack{}}, {GameAction::CancelAttack{}}, ">>> Canceling attack"},
    };
    for (const Sends& c : cases) {
        RecordingClient client(ClientState{ClientState::Connected{}});  // no phase rule here
        LogCapture capture("vornacle_core::client::commands");
        ASSERT_TRUE(client.run(client.runtime.handle_command(c.command))) << c.name;
        EXPECT_EQ(client.take_actions(), std::vector{c.action}) << c.name;
        EXPECT_TRUE(capture.contains(kInfo, c.line)) << c.name << ": " << c.line;
        EXPECT_TRUE(client.events().empty()) << c.name;
    }
}

// One spell of each kind the normalisation tells apart.
std::shared_ptr<const vornacle_world::SpellCatalog> spells() {
    // Spell 100 has the 0x8 flag bit and a non-zero target type, and spell 300 is in school 1 with
    // a non-zero target type and no flag; these are the values normalisation reads.
    vornacle_dat::file_type::SpellTable table;
    vornacle_dat::file_type::SpellBase self;
    self.bitfield = 0x8;
    self.non_component_target_type = 1;
    self.school = 4;
    table.spells.emplace(100, self);
    vornacle_dat::file_type::SpellBase war;
    war.non_component_target_type = 5;
    war.school = 1;
    table.spells.emplace(300, war);
    return std::make_shared<const vornacle_world::SpellCatalog>(std::move(table));
}

// Spell 100 requested untargeted is aimed at the player; spell 300 requested on the player goes
// out untargeted; spell 300 on another object stays targeted; unknown spell 999 keeps its
// requested target.
TEST(CoreProgressionCommands, CastsAreNormalisedLoggedAndKeepTheCasterBusy) {
    struct Case {
        ClientCommand command;
        GameAction action;
        std::string line;
    };
    const Case cases[] = {
        {{C::CastUntargetedSpell{100}}, {GameAction::CastTargetedSpell{{kLocalPlayer, 100}}},
         ">>> Casting targeted spell 100 on 0x50000001"},
        {{C::CastTargetedSpell{kLocalPlayer.value, 300}}, {GameAction::CastUntargetedSpell{{300}}},
         ">>> Casting untargeted spell 300"},
        {{C::CastTargetedSpell{0x50000042, 300}}, {GameAction::CastTargetedSpell{{Guid{0x50000042}, 300}}},
         ">>> Casting targeted spell 300 on 0x50000042"},
        {{C::CastTargetedSpell{0x50000042, 999}}, {GameAction::CastTargetedSpell{{Guid{0x50000042}, 999}}},
         ">>> Casting targeted spell 999 on 0x50000042"},
    };
    for (const Case& c : cases) {
        RecordingClient client;
        // Normalisation compares the requested target with this guid, and the expected lines show
        // it as 0x50000001.
        client.runtime.world.player.guid = kLocalPlayer;
        client.runtime.world.spell_catalog = spells();
        LogCapture capture("vornacle_core::client::commands");
        ASSERT_TRUE(client.run(client.runtime.handle_command(c.command))) << c.line;
        EXPECT_EQ(client.take_actions(), std::vector{c.action}) << c.line;
        EXPECT_TRUE(capture.contains(kInfo, c.line)) << c.line;
        // Whatever form the cast takes, it leaves SpellCast as the pending operation.
        ASSERT_TRUE(client.runtime.active_busy_operation);
        EXPECT_EQ(client.runtime.active_busy_operation->operation, BusyOperationKind::SpellCast);
    }
}

// A pending Use refuses the cast: its line is still logged, nothing is sent, and the Use stays
// pending.
TEST(CoreProgressionCommands, CastWhileBusyLogsButSendsNothing) {
    RecordingClient client;
    ASSERT_TRUE(client.runtime.arm_busy_operation(BusyOperationKind::Use));
    LogCapture capture("vornacle_core::client::commands");
    ASSERT_TRUE(client.run(client.runtime.handle_command({C::CastUntargetedSpell{5}})));
    EXPECT_TRUE(capture.contains(kInfo, ">>> Casting untargeted spell 5"));
    EXPECT_TRUE(client.sent->empty());
    EXPECT_EQ(client.runtime.active_busy_operation->operation, BusyOperationKind::Use);
}

// Runs the same command twice on one client: first with sends failing, where the option stays off
// and no event fires, then with sends working, where the option is on and the event carries both
// option words.
TEST(CoreProgressionCommands, CharacterOptionChangesOnlyAfterItWasSent) {
    const auto option = CharacterOption::UseCraftingChanceOfSuccessDialog;
    RecordingClient client;
    client.fail_sends();
    EXPECT_FALSE(client.run(client.runtime.handle_command({C::SetCharacterOption{option, true}})));
    EXPECT_FALSE(client.runtime.world.player.character_option_enabled(option));
    EXPECT_TRUE(client.events().empty());

    // Sending is switched back on for the same client, so the second attempt starts from the
    // unchanged state the failure left behind.
    client.fail_sends(false);
    LogCapture capture("vornacle_core::client::commands");
    ASSERT_TRUE(client.run(client.runtime.handle_command({C::SetCharacterOption{option, true}})));
    EXPECT_EQ(client.take_actions(),
              (std::vector<GameAction>{{GameAction::SetSingleCharacterOption{{option, true}}}}));
    EXPECT_TRUE(client.runtime.world.player.character_option_enabled(option));
    EXPECT_TRUE(capture.contains(kInfo, ">>> Setting character option UseCraftingChanceOfSuccessDialog to true"));
    const auto& player = client.runtime.world.player;
    EXPECT_EQ(client.events(), (std::vector{V{V::PlayerOptionsUpdated{player.options1, player.options2}}}));
}

// Before the entity exists the request is only logged; after add_entity, one DebugSnapshot event
// carries a copy with that guid; nothing is ever sent.
TEST(CoreProgressionCommands, DebugSnapshotCopiesAVisibleObjectAndSendsNothing) {
    RecordingClient client;
    LogCapture capture("vornacle_core::client::commands");
    ASSERT_TRUE(client.run(client.runtime.handle_command({C::RequestDebugSnapshot{Guid{0x0000ABCD}}})));
    EXPECT_TRUE(capture.contains(kInfo, ">>> Client requested Debug Snapshot for 0000ABCD"));
    EXPECT_TRUE(client.events().empty());

    vornacle_world::Entity entity;
    entity.guid = Guid{0x0000ABCD};
    client.runtime.world.add_entity(entity);
    ASSERT_TRUE(client.run(client.runtime.handle_command({C::RequestDebugSnapshot{Guid{0x0000ABCD}}})));
    const auto events = client.events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(std::get<V::DebugSnapshot>(events[0].value).entity->guid, Guid{0x0000ABCD});
    EXPECT_TRUE(client.sent->empty());
}

}  // namespace
}  // namespace vornacle_core::client
