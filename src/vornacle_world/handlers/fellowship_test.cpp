/*
 * Tests the fellowship handler on a synthetic WorldState whose player guid is kPlayer. Helpers
 * build the protocol events and the expected WorldEvents. Each test feeds events through
 * handle_event and checks the held fellowship and the exact list of events, in order.
 * FellowshipWorld::handle also asserts that each event is accepted.
 */
#include "vornacle_world/handlers/fellowship.hpp"

#include <gtest/gtest.h>

#include "vornacle_world/testing/shared.hpp"

#include "vornacle_world/world_state.hpp"

namespace vornacle_world::handlers::fellowship {
namespace {

using vornacle_protocol::FellowshipMemberData;
using vornacle_protocol::GameEvent;
using Activity = vornacle_world::FellowshipActivity;

using vornacle_world::testing::kPlayer;
// The tests rely on kPlayer sorting below both kAlly and kLeader: it is expected at
// members.front() and to take the lead.
constexpr Guid kAlly{0x50000002};
constexpr Guid kLeader{0x50000009};

FellowshipMemberData fellow(Guid guid, std::string name, std::uint32_t level = 10) {
    FellowshipMemberData m;
    m.guid = guid;
    m.name = std::move(name);
    m.level = level;
    m.share_loot = 7;  // any non-zero value shares
    return m;
}

// Every full update built here is named "Wayfarers", shares xp, and carries one departed member
// and one lock; only the fellows and the leader vary.
GameEvent full_update(std::vector<FellowshipMemberData> fellows, Guid leader) {
    vornacle_protocol::FellowshipFullUpdateEventData e;
    e.fellows = std::move(fellows);
    e.fellowship_name = "Wayfarers";
    e.leader_guid = leader;
    e.share_xp = true;
    e.departed_members = {{Guid{0x50000077}, 1234}};
    e.fellowship_locks = {{"Vault", {1, 2, 3, 4, 5}}};
    return {GameEvent::FellowshipFullUpdate{e}};
}

GameEvent member_update(FellowshipMemberData m) {
    // update_member reads only the fellow record, so the update type chosen here does not affect
    // the outcome.
    return {GameEvent::FellowshipUpdateFellow{{std::move(m), vornacle_protocol::FellowshipUpdateType::Stats}}};
}

WorldEvent activity(Activity a) { return {WorldEvent::FellowshipActivity{std::move(a)}}; }
// Copies the fellowship at the time of the call, so it must be built after the handle it checks.
WorldEvent state_of(const WorldState& world) { return {WorldEvent::FellowshipStateUpdated{world.fellowship}}; }
WorldEvent no_state() { return {WorldEvent::FellowshipStateUpdated{std::nullopt}}; }

struct FellowshipWorld {
    WorldState world = WorldState::synthetic();
    FellowshipWorld() { world.player.guid = kPlayer; }

    WorldEvents handle(const GameEvent& event) {
        WorldEvents events;
        // Fails the test if a fellowship event is declined; undeclined events are tested
        // separately at the end.
        EXPECT_TRUE(handle_event(world, vornacle_protocol::GameEventMessage{Guid{}, 0, event}, events));
        return events;
    }
};

TEST(WorldFellowship, FullUpdateJoinsOnceAndKeepsMembersSortedByGuid) {
    FellowshipWorld f;
    auto events = f.handle(full_update({fellow(kLeader, "Lead"), fellow(kPlayer, "Me")}, kLeader));
    ASSERT_TRUE(f.world.fellowship.has_value());
    const FellowshipState& held = *f.world.fellowship;
    // The player is among the members and no fellowship was held before, so Joined precedes the
    // state.
    EXPECT_EQ(events, (WorldEvents{activity({Activity::Joined{"Wayfarers"}}), state_of(f.world)}));
    ASSERT_EQ(held.members.size(), 2u);
    // kPlayer was given second but is sorted first.
    EXPECT_EQ(held.members[0].guid, kPlayer);
    EXPECT_TRUE(held.members[0].share_loot);
    EXPECT_EQ(held.leader_guid, kLeader);
    EXPECT_TRUE(held.share_xp);
    EXPECT_EQ(held.departed_members, (std::vector<FellowshipDepartedMember>{{Guid{0x50000077}, 1234}}));
    EXPECT_EQ(held.locks, (std::vector<FellowshipLockEntryState>{{"Vault", 1, 2, 3, 4, 5}}));

    events = f.handle(full_update({fellow(kPlayer, "Me")}, kPlayer));
    // A fellowship is already held, so this update reports only the new state, not Joined again.
    EXPECT_EQ(events, WorldEvents{state_of(f.world)});
}

TEST(WorldFellowship, MemberUpdatesAddOrReplaceAndCreateANamelessFellowshipWhenNoneIsHeld) {
    FellowshipWorld f;
    auto events = f.handle(member_update(fellow(kAlly, "Ally")));
    ASSERT_TRUE(f.world.fellowship.has_value());
    EXPECT_EQ(f.world.fellowship->name, "");
    // No full update has run, so the fellowship has no name and no leader.
    EXPECT_EQ(f.world.fellowship->leader_guid, Guid{});
    EXPECT_EQ(events, (WorldEvents{activity({Activity::MemberJoined{"Ally"}}), state_of(f.world)}));

    events = f.handle(member_update(fellow(kAlly, "Ally", 20)));  // already listed
    EXPECT_EQ(events, WorldEvents{state_of(f.world)});
    EXPECT_EQ(f.world.fellowship->members.size(), 1u);
    EXPECT_EQ(f.world.fellowship->members[0].level, 20u);

    events = f.handle(member_update(fellow(kPlayer, "Me")));
    // The player joining a nameless fellowship reports Joined with an empty name.
    EXPECT_EQ(events, (WorldEvents{activity({Activity::Joined{""}}), state_of(f.world)}));
    EXPECT_EQ(f.world.fellowship->members.front().guid, kPlayer);
}

TEST(WorldFellowship, DeparturesReportWhoLeftAndHandTheLeadToTheLowestGuid) {
    FellowshipWorld f;
    f.handle(full_update({fellow(kLeader, "Lead"), fellow(kAlly, "Ally"), fellow(kPlayer, "Me")}, kLeader));

    // The leader quits. Sorted members are kPlayer then kAlly, so the lead passes to kPlayer.
    auto events = f.handle({GameEvent::FellowshipQuit{{kLeader}}});
    EXPECT_EQ(f.world.fellowship->leader_guid, kPlayer);
    EXPECT_EQ(events, (WorldEvents{activity({Activity::MemberLeft{"Lead"}}), state_of(f.world)}));

    events = f.handle({GameEvent::FellowshipDismiss{{Guid{0x5000ABCD}}}});  // never a member
    EXPECT_EQ(events, (WorldEvents{activity({Activity::MemberDismissed{"0x5000ABCD"}}), state_of(f.world)}));

    // The player being dismissed drops the fellowship, so the state event carries nullopt.
    events = f.handle({GameEvent::FellowshipDismiss{{kPlayer}}});
    EXPECT_FALSE(f.world.fellowship.has_value());
    EXPECT_EQ(events, (WorldEvents{activity({Activity::Dismissed{}}), no_state()}));

    events = f.handle({GameEvent::FellowshipQuit{{kPlayer}}});  // without a fellowship it still reports
    EXPECT_EQ(events, (WorldEvents{activity({Activity::Left{}}), no_state()}));
}

TEST(WorldFellowship, TheLastMemberLeavingOrADisbandEndsTheFellowship) {
    FellowshipWorld f;
    f.handle(member_update(fellow(kAlly, "Ally")));
    // The player was never listed, so kAlly is the only member; removing it empties the list and
    // ends the fellowship.
    auto events = f.handle({GameEvent::FellowshipQuit{{kAlly}}});
    EXPECT_FALSE(f.world.fellowship.has_value());
    EXPECT_EQ(events, (WorldEvents{activity({Activity::MemberLeft{"Ally"}}), no_state()}));

    f.handle(full_update({fellow(kPlayer, "Me")}, kPlayer));
    // The name is taken from the held fellowship before it is dropped.
    events = f.handle({GameEvent::FellowshipDisband{}});
    EXPECT_EQ(events, (WorldEvents{activity({Activity::Disbanded{"Wayfarers"}}), no_state()}));
    // Nothing is held now, so the disband carries no name.
    events = f.handle({GameEvent::FellowshipDisband{}});
    EXPECT_EQ(events, (WorldEvents{activity({Activity::Disbanded{std::nullopt}}), no_state()}));
}

TEST(WorldFellowship, DoneMarkersAreAcceptedSilentlyAndOtherEventsDeclined) {
    FellowshipWorld f;
    EXPECT_TRUE(f.handle({GameEvent::FellowshipFellowUpdateDone{}}).empty());
    EXPECT_TRUE(f.handle({GameEvent::FellowshipFellowStatsDone{}}).empty());
    WorldEvents events;
    // A non-fellowship event is declined and adds nothing to the list.
    EXPECT_FALSE(handle_event(f.world, {Guid{}, 0, {GameEvent::ClearTradeAcceptance{}}}, events));
    EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace vornacle_world::handlers::fellowship
