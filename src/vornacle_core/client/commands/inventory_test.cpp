/*
 * Tests how the client runtime turns inventory, trade, book, use, buy, sell, salvage and wield
 * commands into outgoing game actions. Each test builds a RecordingClient, runs `handle_command`
 * through `client.run`, and then checks four things: the game actions recorded by `take_actions`,
 * the info lines caught by a LogCapture on the commands logger, the view events, and the
 * busy-operation state. Use, use-with, buy and sell arm a single pending busy operation before
 * sending, and a further busy request made while one is pending sends nothing. Wield commands
 * first send moves of conflicting equipped items to the player's pack, then the wield action, and
 * stop at the first failed send.
 */
#include <gtest/gtest.h>

#include "vornacle_core/client/testing/local_player.hpp"

#include "vornacle_common/testing/log_capture.hpp"
#include "vornacle_core/client/testing/recording_client.hpp"

namespace vornacle_core::client {
namespace {

using vornacle_common::EquipMask;
using vornacle_common::Guid;
using vornacle_common::testing::LogCapture;
using vornacle_protocol::GameAction;
using vornacle_protocol::ItemProfileActionData;
using testing::RecordingClient;
using C = ClientCommand;
using V = ClientViewEvent;

using vornacle_common::testing::kInfo;
using testing::kLocalPlayer;
// The hex values of these two guids appear literally in the expected log lines (0x80000010 and
// 0x80000020), so changing them means changing those strings too.
constexpr Guid kItem{0x80000010};
constexpr Guid kOther{0x80000020};

// One table row: a command, the single action it must send, and either the info line it logs or
// none when the command must log nothing at all.
struct SendsOrSilent {
    const char* name;
    ClientCommand command;
    GameAction action;
    std::optional<std::string> line;  // none: the command logs nothing
};

// Every command here sends exactly one action, logs its line or nothing, arms no busy operation
// and emits no view events.
TEST(CoreInventoryCommands, EachCommandLogsAndSendsItsAction) {
    // The salvage command carries plain numbers {1, 2}; the sent action must hold them as this
    // guid list, and the log counts them as "2 item(s)".
    vornacle_protocol::GuidList salvaged{Guid{1}, Guid{2}};
    // Rows worth noting: "get" puts the item into the local player at slot 0; "give" sends the
    // target before the item, logs amount 0xFFFFFFFF unsigned as 4294967295 but sends it as -1;
    // "split" logs amount 0 as "(0x)"; "add to trade" sends a trailing 0; the trade rows log
    // nothing; accepting with no cached trade sends empty data.
    const SendsOrSilent cases[] = {
        {"identify", {C::Identify{kItem}}, {GameAction::IdentifyObject{{kItem}}}, ">>> Identifying: 0x80000010"},
        {"health", {C::QueryHealth{0x50000042}}, {GameAction::QueryHealth{{Guid{0x50000042}}}},
         ">>> Querying health for: 0x50000042"},
        {"drop", {C::DropItem{kItem}}, {GameAction::DropItem{{kItem}}}, ">>> Dropping: 0x80000010"},
        {"get", {C::GetItem{kItem}}, {GameAction::PutItemInContainer{{kItem, kLocalPlayer, 0}}}, ">>> Getting: 0x80000010"},
        {"stack", {C::StackItem{kItem, kOther, 5}}, {GameAction::StackableMerge{{kItem, kOther, 5}}},
         ">>> Stacking 0x80000010 (5x) onto 0x80000020"},
        {"split", {C::SplitToContainer{kItem, kOther, 0}}, {GameAction::StackableSplitToContainer{{kItem, kOther, 0, 0}}},
         ">>> Splitting 0x80000010 (0x) to container 0x80000020"},
        {"move", {C::MoveItem{kItem, kOther, 3}}, {GameAction::PutItemInContainer{{kItem, kOther, 3}}},
         ">>> Moving item 0x80000010 to container 0x80000020 (slot 3)"},
        {"give", {C::GiveItem{kItem, kOther, 0xFFFFFFFF}}, {GameAction::GiveObjectRequest{{kOther, kItem, -1}}},
         ">>> Giving item 0x80000010 to target 0x80000020 (amount 4294967295)"},
        {"open trade", {C::OpenTrade{0x50000042}}, {GameAction::OpenTradeNegotiations{{Guid{0x50000042}}}}, {}},
        {"close trade", {C::CloseTrade{}}, {GameAction::CloseTradeNegotiations{}}, {}},
        {"decline", {C::DeclineTrade{}}, {GameAction::DeclineTrade{}}, {}},
        {"reset", {C::ResetTrade{}}, {GameAction::ResetTrade{}}, {}},
        {"add to trade", {C::AddToTrade{0x80000010}}, {GameAction::AddToTrade{{kItem, 0}}}, {}},
        {"close container", {C::CloseContainer{kOther}}, {GameAction::NoLongerViewingContents{{kOther}}},
         ">>> Closing container: 0x80000020"},
        {"salvage", {C::Salvage{kItem, {1, 2}}}, {GameAction::SalvageItemsWith{{kItem, salvaged}}},
         ">>> Salvaging 2 item(s) with 0x80000010"},
        {"accept without trade", {C::AcceptTrade{}}, {GameAction::AcceptTrade{{}}}, {}},
    };
    // Each row gets a fresh client, so recorded actions, events and busy state cannot leak from
    // one row into the next.
    for (const SendsOrSilent& c : cases) {
        RecordingClient client(ClientState{ClientState::Connected{}});  // no phase rule here
        // The "get" row expects kLocalPlayer as the destination container, so the player guid must
        // be set before the command runs.
        client.runtime.world.player.guid = kLocalPlayer;
        // The capture is created per row, so a silent row can require the whole record list to be
        // empty rather than only a missing line.
        LogCapture capture("vornacle_core::client::commands");
        // ASSERT stops the whole test at the first failing row; the streamed name identifies which
        // row it was.
        ASSERT_TRUE(client.run(client.runtime.handle_command(c.command))) << c.name;
        EXPECT_EQ(client.take_actions(), std::vector{c.action}) << c.name;
        if (c.line) {
            EXPECT_TRUE(capture.contains(kInfo, *c.line)) << c.name;
        } else {
            EXPECT_TRUE(capture.records().empty()) << c.name;
        }
        // None of these commands is a busy operation, so none may leave one armed.
        EXPECT_FALSE(client.runtime.active_busy_operation) << c.name;
        EXPECT_TRUE(client.events().empty()) << c.name;
    }
}

// With a trade cached, AcceptTrade copies the partner guid and trade stamp (77 becomes 77.0 in the
// action) and the local player as initiator into the request, while the cached trade itself stays
// as it was.
TEST(CoreInventoryCommands, AcceptTradeEchoesTheCachedTrade) {
    RecordingClient client;
    vornacle_world::TradeState trade;
    trade.partner_guid = Guid{0x50000042};
    trade.initiator_guid = kLocalPlayer;
    trade.trade_stamp = 77;
    trade.partner_accepted = true;
    trade.self_accepted = false;
    client.runtime.world.trade = trade;
    ASSERT_TRUE(client.run(client.runtime.handle_command({C::AcceptTrade{}})));
    EXPECT_EQ(client.take_actions(),
              (std::vector<GameAction>{{GameAction::AcceptTrade{{Guid{0x50000042}, 77.0, 1, kLocalPlayer, 1, 1}}}}));
    EXPECT_EQ(client.runtime.world.trade, trade);  // the server's answer changes it, not the request
}

// The page index is unsigned in the command but a signed 32-bit value on the wire: 2147483648 is
// one past the i32 maximum and is refused with an error, while 2147483647 is the largest index
// accepted.
TEST(CoreInventoryCommands, BookPageMustFitTheSignedWireField) {
    RecordingClient client;
    const auto too_far = client.run(client.runtime.handle_command({C::ReadBookPage{kItem, 2147483648u}}));
    ASSERT_FALSE(too_far);
    EXPECT_EQ(too_far.error().to_string(), "book page index 2147483648 exceeds i32 wire range");
    // The range check runs before anything is sent, so the refused request records nothing.
    EXPECT_TRUE(client.sent->empty());

    // The capture starts after the refused call, so only the accepted read's line is looked for.
    LogCapture capture("vornacle_core::client::commands");
    ASSERT_TRUE(client.run(client.runtime.handle_command({C::ReadBookPage{kItem, 2147483647u}})));
    EXPECT_EQ(client.take_actions(), (std::vector<GameAction>{{GameAction::BookPageData{{kItem, 2147483647}}}}));
    EXPECT_TRUE(capture.contains(kInfo, ">>> Reading book page 2147483647 from 0x80000010"));
}

// Each busy command sends its action, arms its own kind and emits exactly one BusyOperationUpdated
// event; a Sell issued while that operation is pending is refused.
TEST(CoreInventoryCommands, BusyCommandsArmFirstAndAreRefusedWhileOneIsPending) {
    // These two entries must reach the Buy and Sell actions unchanged and in the same order.
    const std::vector<ItemProfileActionData> items{{2, kItem}, {1, kOther}};
    struct Case {
        const char* name;
        ClientCommand command;
        BusyOperationKind kind;
        GameAction action;
    };
    const Case cases[] = {
        {"use", {C::Use{kItem}}, BusyOperationKind::Use, {GameAction::Use{{kItem}}}},
        {"use with", {C::UseWithTarget{kItem, kOther}}, BusyOperationKind::UseWithTarget,
         {GameAction::UseWithTarget{{kItem, kOther}}}},
        {"buy", {C::Buy{Guid{0x70000001}, items}}, BusyOperationKind::Buy,
         {GameAction::Buy{{Guid{0x70000001}, {items.begin(), items.end()}}}}},
        {"sell", {C::Sell{Guid{0x70000001}, items}}, BusyOperationKind::Sell,
         {GameAction::Sell{{Guid{0x70000001}, {items.begin(), items.end()}}}}},
    };
    for (const Case& c : cases) {
        RecordingClient client;
        ASSERT_TRUE(client.run(client.runtime.handle_command(c.command))) << c.name;
        EXPECT_EQ(client.take_actions(), std::vector{c.action}) << c.name;
        ASSERT_TRUE(client.runtime.active_busy_operation) << c.name;
        EXPECT_EQ(client.runtime.active_busy_operation->operation, c.kind) << c.name;
        EXPECT_EQ(client.events(), std::vector{V{V::BusyOperationUpdated{c.kind}}}) << c.name;

        // A second busy request while the first is pending: nothing goes out.
        const auto bytes = client.runtime.session.bytes_out;
        ASSERT_TRUE(client.run(client.runtime.handle_command({C::Sell{Guid{0x70000001}, items}}))) << c.name;
        EXPECT_EQ(client.runtime.session.bytes_out, bytes) << c.name;
        // The refused Sell must not replace the pending kind with its own.
        EXPECT_EQ(client.runtime.active_busy_operation->operation, c.kind) << c.name;
    }
}

// A Use refused because a SpellCast is pending still logs its ">>> Using" line, writes exactly one
// record under the vornacle_core::client logger, and sends nothing.
TEST(CoreInventoryCommands, RefusedUseHasStillLoggedItsLine) {
    RecordingClient client;
    // Arming directly puts a pending operation in place without sending anything, so the next busy
    // command finds it occupied.
    ASSERT_TRUE(client.runtime.arm_busy_operation(BusyOperationKind::SpellCast));
    LogCapture commands("vornacle_core::client::commands");
    LogCapture busy("vornacle_core::client");
    ASSERT_TRUE(client.run(client.runtime.handle_command({C::Use{kItem}})));
    EXPECT_TRUE(commands.contains(kInfo, ">>> Using: 0x80000010"));
    EXPECT_EQ(busy.records().size(), 1u);
    EXPECT_TRUE(client.sent->empty());
}

// The busy operation is armed before the send, so when the send fails the call returns an error
// and the Use stays pending.
TEST(CoreInventoryCommands, FailedBusySendLeavesTheOperationPending) {
    RecordingClient client;
    client.fail_sends();
    EXPECT_FALSE(client.run(client.runtime.handle_command({C::Use{kItem}})));
    ASSERT_TRUE(client.runtime.active_busy_operation);
    EXPECT_EQ(client.runtime.active_busy_operation->operation, BusyOperationKind::Use);
}

// Salvage is not a busy command: it sends even while a Use is pending, and it leaves that Use in
// place.
TEST(CoreInventoryCommands, SalvageArmsNoBusyOperation) {
    RecordingClient client;
    ASSERT_TRUE(client.runtime.arm_busy_operation(BusyOperationKind::Use));
    ASSERT_TRUE(client.run(client.runtime.handle_command({C::Salvage{kItem, {}}})));
    EXPECT_EQ(client.take_actions().size(), 1u);
    EXPECT_EQ(client.runtime.active_busy_operation->operation, BusyOperationKind::Use);
}

// --- wielding ---

struct Armory : RecordingClient {
    // kSword shares kItem's value, which the expected log line spells as 0x80000010.
    static constexpr Guid kSword{0x80000010};
    static constexpr Guid kOldSword{0x80000011};
    static constexpr Guid kShield{0x80000012};

    // The player starts with the old sword in the melee slot and a shield in the shield slot; the
    // wield tests check which of these gets moved away.
    Armory() {
        runtime.world.player.guid = kLocalPlayer;
        runtime.world.player.equipped = {{kOldSword, EquipMask::MELEE_WEAPON}, {kShield, EquipMask::SHIELD}};
    }
    // Registers a world entity whose ValidLocations int property holds the mask bits, cast to
    // int32 because property ints are signed; wield resolution reports this as item_mask in its
    // log line.
    void item(Guid guid, EquipMask valid_locations) {
        vornacle_world::Entity entity;
        entity.guid = guid;
        entity.properties.ints.insert_or_assign(vornacle_common::PropertyInt::ValidLocations,
                                                static_cast<std::int32_t>(valid_locations.bits()));
        runtime.world.add_entity(entity);
    }
};

// The clearing move the wield tests expect: the item goes into the local player at slot 0.
GameAction to_pack(Guid item) { return GameAction{GameAction::PutItemInContainer{{item, kLocalPlayer, 0}}}; }

// Wielding a melee weapon in the main hand first moves the old sword to the pack, then sends
// GetAndWieldItem with the item's mask; the shield stays where it is.
TEST(CoreInventoryCommands, WieldMovesConflictingEquipmentAwayFirst) {
    Armory a;
    a.item(Armory::kSword, EquipMask::MELEE_WEAPON);
    LogCapture capture("vornacle_core::client::commands");
    ASSERT_TRUE(a.run(a.runtime.handle_command({C::GetAndWieldItem{Armory::kSword, TargetSlot{TargetSlot::MainHand{}}}})));
    EXPECT_EQ(a.take_actions(),
              (std::vector<GameAction>{to_pack(Armory::kOldSword),
                                       {GameAction::GetAndWieldItem{{Armory::kSword, EquipMask::MELEE_WEAPON}}}}));
    const auto records = capture.records();
    // Exactly two lines are expected: the mask resolution first, then the wield.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].text,
              "Resolving equip/unequip masks for item_mask=EquipMask(MELEE_WEAPON), target=Some(MainHand)");
    EXPECT_EQ(records[1].text, ">>> Getting and wielding item 0x80000010 in slot MainHand");
}

// Split-to-wield with no slot resolves the way wielding does: a two-handed item displaces only the
// shield here, and the split amount 3 appears in both the action and the log.
TEST(CoreInventoryCommands, SplitToWieldResolvesLikeWielding) {
    Armory a;
    a.item(Armory::kSword, EquipMask::TWO_HANDED);
    LogCapture capture("vornacle_core::client::commands");
    ASSERT_TRUE(a.run(a.runtime.handle_command({C::SplitToWield{Armory::kSword, 3, std::nullopt}})));
    EXPECT_EQ(a.take_actions(),
              (std::vector<GameAction>{to_pack(Armory::kShield),
                                       {GameAction::StackableSplitToWield{{Armory::kSword, EquipMask::TWO_HANDED, 3}}}}));
    EXPECT_TRUE(capture.contains(kInfo, ">>> Splitting 0x80000010 (3x) to wield in EquipMask(EquipMask(TWO_HANDED))"));
}

// With no entity for the guid the item mask is empty, so nothing is cleared and the wield is sent
// with an empty mask.
TEST(CoreInventoryCommands, WieldOfAnUnknownItemWithoutSlotMovesNothing) {
    Armory a;
    ASSERT_TRUE(a.run(a.runtime.handle_command({C::GetAndWieldItem{Guid{0x80000099}, std::nullopt}})));
    EXPECT_EQ(a.take_actions(),
              (std::vector<GameAction>{{GameAction::GetAndWieldItem{{Guid{0x80000099}, EquipMask{}}}}}));
}

// With sends failing, the first clearing move fails, so the wield never goes out and only the
// resolution line is logged.
TEST(CoreInventoryCommands, FailedClearingSendStopsTheWield) {
    Armory a;
    a.item(Armory::kSword, EquipMask::MELEE_WEAPON);
    a.fail_sends();
    LogCapture capture("vornacle_core::client::commands");
    EXPECT_FALSE(a.run(a.runtime.handle_command({C::GetAndWieldItem{Armory::kSword, TargetSlot{TargetSlot::MainHand{}}}})));
    EXPECT_EQ(capture.records().size(), 1u);  // only the resolution line
    EXPECT_TRUE(a.sent->empty());
}

}  // namespace
}  // namespace vornacle_core::client
