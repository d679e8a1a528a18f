/*
 * Drives chat and social commands through a RecordingClient's runtime and checks what each one
 * sends, logs and emits. Each test builds a client, runs runtime.handle_command inside client.run,
 * and then inspects the recorded game actions or room-chat messages, the captured records of the
 * commands logger, and the view events. Room-chat tests first turn on use_quorin_chat and install
 * a room table built by rooms(). Party tests install the fellowship built by raid_bus().
 */
#include <gtest/gtest.h>

#include "vornacle_core/client/testing/local_player.hpp"

#include "vornacle_common/testing/log_capture.hpp"
#include "vornacle_core/client/testing/recording_client.hpp"

namespace vornacle_core::client {
namespace {

using vornacle_common::Guid;
using vornacle_common::testing::LogCapture;
using vornacle_protocol::ChatChannel;
using vornacle_protocol::GameAction;
using vornacle_protocol::GameMessage;
using vornacle_protocol::QuorinChatChannel;
using vornacle_protocol::QuorinChatPayload;
using testing::RecordingClient;
using C = ClientCommand;
using K = ChatChannelKind;
using V = ClientViewEvent;

using vornacle_common::testing::kInfo;
// Warning level, for the promotion refusals.
constexpr auto kWarn = spdlog::level::warn;
using testing::kLocalPlayer;

using testing::Sends;

// Table-driven: each case names a command, the single action it must send and the info line it
// must log. Edge payloads are included, such as guid 0 for uninvite and an empty player name for
// revoke, which log "0x00000000" and an empty name.
TEST(CoreChatCommands, EachCommandLogsAndSendsItsAction) {
    const Sends cases[] = {
        {"say", {C::Say{"hello"}}, {GameAction::Talk{{"hello"}}}, ">>> You say: \"hello\""},
        {"tell", {C::Tell{"Bestie", "psst"}}, {GameAction::Tell{{"psst", "Bestie"}}}, ">>> You tell Bestie, \"psst\""},
        {"emote", {C::Emote{"dances"}}, {GameAction::Emote{{"dances"}}}, ">>> You emote: \"dances\""},
        {"lifestone", {C::RecallToLifestone{}}, {GameAction::TeleToLifestone{}}, ">>> Recalling to lifestone"},
        {"arena", {C::TeleportToPklArena{}}, {GameAction::TeleToPklArena{}}, ">>> Teleporting to PKL arena"},
        {"market", {C::TeleportToMarketplace{}}, {GameAction::TeleToMarketPlace{}}, ">>> Teleporting to marketplace"},
        {"mansion", {C::RecallToAllegianceHousing{}}, {GameAction::TeleToMansion{}},
         ">>> Recalling to allegiance housing"},
        {"swear", {C::SwearAllegiance{0x50000042}}, {GameAction::SwearAllegiance{{Guid{0x50000042}}}},
         ">>> Swearing allegiance to 0x50000042"},
        {"unswear", {C::Unswear{0x50000042}}, {GameAction::BreakAllegiance{{Guid{0x50000042}}}},
         ">>> Breaking allegiance from 0x50000042"},
        {"suicide", {C::Suicide{}}, {GameAction::Suicide{}}, ">>> Initiating suicide"},
        {"pk lite", {C::EnterPkLite{}}, {GameAction::EnterPkLite{}}, ">>> Entering PK Lite"},
        {"ping", {C::Ping{}}, {GameAction::PingRequest{}}, ">>> Sending Ping"},
        {"subscribe", {C::SetFellowshipUpdatesSubscribed{true}}, {GameAction::FellowshipUpdateRequest{{true}}},
         ">>> Setting fellowship update subscription to true"},
        {"create party", {C::CreateParty{"Raid Bus"}}, {GameAction::FellowshipCreate{{"Raid Bus", false}}},
         ">>> Creating party: \"Raid Bus\""},
        {"invite", {C::InviteToParty{0x50000042}}, {GameAction::FellowshipRecruit{{Guid{0x50000042}}}},
         ">>> Inviting 0x50000042 to party"},
        {"leave", {C::LeaveParty{}}, {GameAction::FellowshipQuit{{false}}}, ">>> Leaving party"},
        {"uninvite", {C::UninviteFromParty{0}}, {GameAction::FellowshipDismiss{{Guid{0}}}},
         ">>> Removing 0x00000000 from party"},
        {"permit", {C::PermitCorpseLoot{"Bestie"}}, {GameAction::AddPlayerPermission{{"Bestie"}}},
         ">>> Permitting Bestie to loot corpse"},
        {"revoke", {C::RevokeCorpseLoot{""}}, {GameAction::RemovePlayerPermission{{""}}},
         ">>> Revoking corpse permission from "},
    };
    // A fresh client and log capture per case keep actions and records from leaking between cases.
    // Each case must succeed, send exactly its one action, log its line and emit no view events.
    for (const Sends& c : cases) {
        RecordingClient client;
        LogCapture capture("vornacle_core::client::commands");
        ASSERT_TRUE(client.run(client.runtime.handle_command(c.command))) << c.name;
        EXPECT_EQ(client.take_actions(), std::vector{c.action}) << c.name;
        EXPECT_TRUE(capture.contains(kInfo, c.line)) << c.name;
        EXPECT_TRUE(client.events().empty()) << c.name;
    }
}

// Neither teleport has a state check, so both are sent even while only Connected or already
// Disconnected.
TEST(CoreChatCommands, CommandsWithoutAPhaseRuleSendInEveryPhase) {
    for (ClientState state : {ClientState{ClientState::Connected{}}, ClientState{ClientState::Disconnected{}}}) {
        RecordingClient client(state);
        ASSERT_TRUE(client.run(client.runtime.handle_command({C::TeleportToPklArena{}})));
        ASSERT_TRUE(client.run(client.runtime.handle_command({C::TeleportToMarketplace{}})));
        EXPECT_EQ(client.take_actions(),
                  (std::vector<GameAction>{{GameAction::TeleToPklArena{}}, {GameAction::TeleToMarketPlace{}}}));
    }
}

// The subscription is the one command here guarded by the InWorld state. Outside the world it
// writes no bytes and logs nothing, since the guard comes before the log line.
TEST(CoreChatCommands, FellowshipSubscriptionNeedsTheWorld) {
    RecordingClient client(ClientState{ClientState::Connected{}});
    LogCapture capture("vornacle_core::client::commands");
    ASSERT_TRUE(client.run(client.runtime.handle_command({C::SetFellowshipUpdatesSubscribed{true}})));
    EXPECT_EQ(client.runtime.session.bytes_out, 0u);
    EXPECT_TRUE(capture.records().empty());
}

// The share flag comes from the character option, not the command; the empty party name is sent
// unchanged.
TEST(CoreChatCommands, PartyCreationSharesExperienceByTheCharacterOption) {
    RecordingClient client;
    client.runtime.world.player.set_character_option_enabled(
        vornacle_common::CharacterOption::ShareFellowshipExpAndLuminance, true);
    ASSERT_TRUE(client.run(client.runtime.handle_command({C::CreateParty{""}})));
    EXPECT_EQ(client.take_actions(), (std::vector<GameAction>{{GameAction::FellowshipCreate{{"", true}}}}));
}

// A failing send makes handle_command fail and produces no ActionResult event. Only the
// no-transport refusal in channel_chat reports through the view.
TEST(CoreChatCommands, AFailedSendIsTheCommandsErrorWithoutAnActionResult) {
    RecordingClient client;
    client.fail_sends();
    EXPECT_FALSE(client.run(client.runtime.handle_command({C::Say{"hello"}})));
    EXPECT_TRUE(client.events().empty());
}

// --- channels ---

vornacle_protocol::SetQuorinChatChannelsEventData rooms(bool with_allegiance) {
    vornacle_protocol::SetQuorinChatChannelsEventData table;
    if (with_allegiance) table.allegiance = QuorinChatChannel::Allegiance;
    table.general = QuorinChatChannel::General;
    table.trade = QuorinChatChannel::Trade;
    table.lfg = QuorinChatChannel::Lfg;
    table.roleplay = QuorinChatChannel::Roleplay;
    table.olthoi = QuorinChatChannel::Olthoi;
    return table;
}

// Checks the fixed envelope of a send-to-room request and returns its payload. EXPECT rather than
// ASSERT lets the helper return a reference while still reporting mismatches; std::get still
// throws if the message is not room chat.
const QuorinChatPayload::RequestSendToRoomById& room_request(const GameMessage& message) {
    const auto& data = std::get<GameMessage::QuorinChat>(message.value).data;
    EXPECT_EQ(data.blob_type, vornacle_protocol::QuorinChatBlobType::RequestBinary);
    EXPECT_EQ(data.dispatch_type, vornacle_protocol::QuorinChatDispatchType::SendToRoomById);
    EXPECT_EQ((std::array{data.target_type, data.target_id, data.transport_type, data.transport_id, data.cookie}),
              (std::array<std::uint32_t, 5>{1, 0, 0, 0, 0}));
    return std::get<QuorinChatPayload::RequestSendToRoomById>(data.payload.value);
}

// With room chat on and every room but society present, each kind goes to its room with the
// matching chat type number. Trade is sent twice so the context id can be seen advancing per line.
TEST(CoreChatCommands, ChannelChatGoesToTheRoomWhenRoomChatIsOn) {
    RecordingClient client;
    client.runtime.world.player.guid = kLocalPlayer;
    client.runtime.use_quorin_chat = true;
    client.runtime.quorin_channels = rooms(true);
    LogCapture capture("vornacle_core::client::commands");

    struct Case {
        ChatChannelKind kind;
        QuorinChatChannel room;
        std::uint32_t chat_type;
    };
    const Case cases[] = {
        {K::Trade, QuorinChatChannel::Trade, 3},       {K::Trade, QuorinChatChannel::Trade, 3},
        {K::Allegiance, QuorinChatChannel::Allegiance, 1}, {K::General, QuorinChatChannel::General, 2},
        {K::Lfg, QuorinChatChannel::Lfg, 4},           {K::Roleplay, QuorinChatChannel::Roleplay, 5},
        {K::Olthoi, QuorinChatChannel::Olthoi, 10},
    };
    // The runtime's counter starts at 1, so the first line carries context 1 and each later line
    // the next number.
    std::uint32_t context = 1;
    for (const Case& c : cases) {
        ASSERT_TRUE(client.run(client.runtime.handle_command({C::ChannelChat{c.kind, "wts sword"}})));
        const auto sent = client.take_messages();
        ASSERT_EQ(sent.size(), 1u);
        const auto& request = room_request(sent[0]);
        EXPECT_EQ(request.context_id, context++);
        EXPECT_EQ(request.room_id, c.room);
        EXPECT_EQ(request.message, "wts sword");
        EXPECT_EQ(request.extra_data_size, 12u);
        EXPECT_EQ(request.sender_id, kLocalPlayer.value);
        EXPECT_EQ(request.hresult, 0);
        // The chat type numbers here must agree with resolve_quorin_channel and with the
        // classification table in ChatChannelInfo::quorin.
        EXPECT_EQ(request.chat_type, vornacle_protocol::QuorinChatTypeId::from(c.chat_type));
    }
    EXPECT_TRUE(capture.contains(kInfo, ">>> You send Trade: \"wts sword\""));
    EXPECT_TRUE(client.events().empty());
}

// Covers kinds that cannot use a room: kinds with only a legacy bit are sent on that bit even with
// room chat on. Allegiance falls back when room chat is off or its room is missing. Trade with
// room chat off, Society without its room, and Unknown are refused.
TEST(CoreChatCommands, ChannelChatFallsBackToLegacyBitsOrIsRefused) {
    struct Case {
        const char* name;
        bool room_chat;
        bool allegiance_room;
        ChatChannelKind kind;
        std::optional<ChatChannel> legacy;  // none: refused
    };
    const Case cases[] = {
        {"fellowship", false, false, K::Fellowship, ChatChannel::Fellow},
        {"vassals", true, true, K::Vassals, ChatChannel::Vassals},
        {"patron", false, false, K::Patron, ChatChannel::Patron},
        {"monarch", false, false, K::Monarch, ChatChannel::Monarch},
        {"covassals", false, false, K::CoVassals, ChatChannel::CoVassals},
        {"allegiance without rooms", false, true, K::Allegiance, ChatChannel::AllegianceBroadcast},
        {"allegiance without its room", true, false, K::Allegiance, ChatChannel::AllegianceBroadcast},
        {"trade without rooms", false, true, K::Trade, std::nullopt},
        {"society without its room", true, true, K::Society, std::nullopt},
        {"unknown", true, true, K::Unknown, std::nullopt},
    };
    for (const Case& c : cases) {
        RecordingClient client;
        client.runtime.use_quorin_chat = c.room_chat;
        client.runtime.quorin_channels = rooms(c.allegiance_room);
        ASSERT_TRUE(client.run(client.runtime.handle_command({C::ChannelChat{c.kind, "hi"}}))) << c.name;
        // A legacy case must send exactly one ChatChannel action and emit nothing.
        if (c.legacy) {
            EXPECT_EQ(client.take_actions(), (std::vector<GameAction>{{GameAction::ChatChannel{{*c.legacy, "hi"}}}}))
                << c.name;
            EXPECT_TRUE(client.events().empty()) << c.name;
        } else {
            EXPECT_TRUE(client.sent->empty()) << c.name;
            EXPECT_EQ(client.events(),
                      (std::vector{V{V::ActionResult{
                          ActionResultSource::Client,
                          {ActionResultReason::General{
                              fmt::format("No supported chat transport is available for {}.", c.kind)}}}}}))
                << c.name;
        }
        // Neither the legacy path nor a refusal touches the room request counter, so it stays at
        // its starting value of 1.
        EXPECT_EQ(client.runtime.quorin_request_counter, 1u) << c.name;
    }
}

// Starting at 0xFFFFFFFF, the first line uses that context and wraps the counter to 1, skipping 0,
// even though its send fails. The next line then goes out with context 1 and leaves the counter at
// 2.
TEST(CoreChatCommands, RoomRequestCounterSkipsZeroAndAdvancesOnFailure) {
    RecordingClient client;
    client.runtime.use_quorin_chat = true;
    client.runtime.quorin_channels = rooms(false);
    client.runtime.quorin_request_counter = 0xFFFFFFFF;
    client.fail_sends();
    EXPECT_FALSE(client.run(client.runtime.handle_command({C::ChannelChat{K::General, "a"}})));
    EXPECT_EQ(client.runtime.quorin_request_counter, 1u);
    client.fail_sends(false);
    ASSERT_TRUE(client.run(client.runtime.handle_command({C::ChannelChat{K::General, "b"}})));
    EXPECT_EQ(room_request(client.take_messages().at(0)).context_id, 1u);
    EXPECT_EQ(client.runtime.quorin_request_counter, 2u);
}

// A 0x8000-character line is rejected by the wire text type before anything is sent. The error
// carries the added context so the cause is visible in its string.
TEST(CoreChatCommands, RoomLineTooLongForTheWireIsAnError) {
    RecordingClient client;
    client.runtime.use_quorin_chat = true;
    client.runtime.quorin_channels = rooms(false);
    const auto result =
        client.run(client.runtime.handle_command({C::ChannelChat{K::General, std::string(0x8000, 'x')}}));
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().to_string().find("room chat line cannot be sent"), std::string::npos)
        << result.error().to_string();
    EXPECT_TRUE(client.sent->empty());
    // The counter still advanced, and the next line that fits goes out.
    EXPECT_EQ(client.runtime.quorin_request_counter, 2u);
    // A 1000-character line fits and is sent as one message.
    ASSERT_TRUE(client.run(client.runtime.handle_command({C::ChannelChat{K::General, std::string(1000, 'x')}})));
    EXPECT_EQ(client.take_messages().size(), 1u);
}

// --- the party ---

vornacle_world::FellowshipState raid_bus() {
    vornacle_world::FellowshipState f;
    f.name = "Raid Bus";
    f.leader_guid = kLocalPlayer;
    f.share_xp = true;
    f.open = true;
    f.is_locked = true;
    vornacle_world::FellowshipMemberState me;
    me.guid = kLocalPlayer;
    me.name = "Player";
    me.level = 12;
    me.current_health = 170;
    me.max_health = 180;
    me.current_stamina = 140;
    me.max_stamina = 150;
    me.current_mana = 110;
    me.max_mana = 120;
    me.share_loot = true;
    vornacle_world::FellowshipMemberState bestie = me;
    bestie.guid = Guid{0x50000042};
    bestie.name = "Bestie";
    bestie.level = 18;
    bestie.current_health = 215;
    bestie.max_health = 220;
    bestie.current_stamina = 150;
    bestie.max_stamina = 160;
    bestie.current_mana = 130;
    bestie.max_mana = 140;
    f.members = {me, bestie};
    f.departed_members = {{Guid{0x50000099}, 5}};
    f.locks = {{"Leader Lock"}};
    return f;
}

// Wraps each string as a LogLine view event, to compare with what ShowPartyStatus emits.
std::vector<V> log_lines(std::initializer_list<const char*> lines) {
    std::vector<V> out;
    for (const char* line : lines) out.push_back(V{V::LogLine{line}});
    return out;
}

// First without a fellowship, which gives the single line. Then with raid_bus, which gives every
// line kind: the header, the sharing flags, the leader and you tags, the departed count and the
// lock line.
TEST(CoreChatCommands, PartyStatusLines) {
    RecordingClient client;
    client.runtime.world.player.guid = kLocalPlayer;
    ASSERT_TRUE(client.run(client.runtime.handle_command({C::ShowPartyStatus{}})));
    EXPECT_EQ(client.events(), log_lines({"Not currently in a party."}));

    client.runtime.world.fellowship = raid_bus();
    ASSERT_TRUE(client.run(client.runtime.handle_command({C::ShowPartyStatus{}})));
    EXPECT_EQ(client.events(), log_lines({
                                   "Party: Raid Bus | Leader: Player | Members: 2",
                                   "Sharing: XP on | Even off | Open on | Locked on",
                                   "- Player [leader] [you] L12 H 170/180 S 140/150 M 110/120 Loot on",
                                   "- Bestie L18 H 215/220 S 150/160 M 130/140 Loot on",
                                   "Departed members tracked: 1",
                                   "Locks: Leader Lock",
                               }));
    // The status report is local only and sends nothing.
    EXPECT_TRUE(client.sent->empty());

    // Unnamed, leaderless, nobody gone and no locks; two locks join with a comma.
    auto& f = *client.runtime.world.fellowship;
    f.name.clear();
    f.leader_guid = Guid{0x50000077};
    f.share_xp = f.open = f.is_locked = false;
    f.even_share = true;
    f.members.pop_back();
    f.members[0].share_loot = false;
    f.departed_members.clear();
    f.locks = {{"A"}, {"B"}};
    // Called directly, bypassing the command path, to check the fallback text for an empty name
    // and a leader who is not a member, and the comma join of two locks.
    EXPECT_EQ(client.runtime.format_party_status_lines(),
              (std::vector<std::string>{"Party: (unknown) | Leader: Unknown | Members: 1",
                                        "Sharing: XP off | Even on | Open off | Locked off",
                                        "- Player [you] L12 H 170/180 S 140/150 M 110/120 Loot off", "Locks: A, B"}));
}

// Three steps on one client: no fellowship, then a guid outside the fellowship, both of which warn
// and send nothing, then a real member, which is promoted and logged by name.
TEST(CoreChatCommands, PromotionOnlyOfAFellowshipMember) {
    RecordingClient client;
    LogCapture capture("vornacle_core::client::commands");
    ASSERT_TRUE(client.run(client.runtime.handle_command({C::PromotePartyLeader{0x50000042}})));
    EXPECT_TRUE(capture.contains(kWarn, ">>> Ignoring promote request because there is no active fellowship"));

    client.runtime.world.fellowship = raid_bus();
    ASSERT_TRUE(client.run(client.runtime.handle_command({C::PromotePartyLeader{0x50000043}})));
    EXPECT_TRUE(capture.contains(
        kWarn, ">>> Ignoring promote request for 0x50000043 because the player is not in the fellowship"));
    EXPECT_TRUE(client.sent->empty());

    ASSERT_TRUE(client.run(client.runtime.handle_command({C::PromotePartyLeader{0x50000042}})));
    EXPECT_EQ(client.take_actions(),
              std::vector<GameAction>{{GameAction::FellowshipAssignNewLeader{{Guid{0x50000042}}}}});
    EXPECT_TRUE(capture.contains(kInfo, ">>> Promoting Bestie to party leader"));
    // A successful promotion emits no view events.
    EXPECT_TRUE(client.events().empty());
}

}  // namespace
}  // namespace vornacle_core::client
