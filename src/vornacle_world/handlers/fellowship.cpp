/*
 * Applies fellowship game events to WorldState::fellowship and adds events to the caller's list.
 * Every change pushes a FellowshipActivity when the player would notice it, followed by a
 * FellowshipStateUpdated that copies the fellowship as it stands after the change. handle_event
 * picks the step by event type. apply_member_departure is also public, so code outside this
 * handler can remove a member through the same rules.
 */
#include "vornacle_world/handlers/fellowship.hpp"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "vornacle_common/overloaded.hpp"
#include "vornacle_world/world_state.hpp"

namespace vornacle_world::handlers::fellowship {

namespace {

using vornacle_common::Guid;
using vornacle_protocol::GameEvent;
using Activity = vornacle_world::FellowshipActivity;

void report(WorldEvents& events, Activity activity) {
    // Built in place: moving a finished event in trips GCC 12's maybe-uninitialized at -O3.
    events.push_back(WorldEvent{WorldEvent::Value{std::in_place_type<WorldEvent::FellowshipActivity>, std::move(activity)}});
}

// Copies the optional fellowship by value, so it must run after the change. When no fellowship
// remains, the event carries nullopt.
void report_state(const WorldState& world, WorldEvents& events) {
    events.push_back({WorldEvent::FellowshipStateUpdated{world.fellowship}});
}

void full_update(WorldState& world, const vornacle_protocol::FellowshipFullUpdateEventData& update,
                 WorldEvents& events) {
    // Read before the assignment; afterwards it would always be true.
    const bool was_held = world.fellowship.has_value();
    world.fellowship = FellowshipState::from_full_update(update);
    // Joined is reported only when no fellowship was held and the new one lists the player. A
    // second full update therefore reports state alone.
    if (!was_held && world.fellowship->member(world.player.guid)) {
        report(events, {Activity::Joined{world.fellowship->name}});
    }
    report_state(world, events);
}

void disband(WorldState& world, WorldEvents& events) {
    std::optional<std::string> name;
    // The name is moved out just before reset, which discards the rest of the state anyway.
    if (world.fellowship) name = std::move(world.fellowship->name);
    world.fellowship.reset();
    // Reported even when no fellowship was held, with a nullopt name; a second disband gives
    // Disbanded{nullopt}.
    report(events, {Activity::Disbanded{std::move(name)}});
    report_state(world, events);
}

void update_member(WorldState& world, const vornacle_protocol::FellowshipUpdateFellowEventData& update,
                   WorldEvents& events) {
    FellowshipMemberState member = FellowshipMemberState::from_protocol(update.fellow);
    const Guid guid = member.guid;
    // Copied before member is moved into the list, because the report below still needs it.
    std::string member_name = member.name;
    bool joined = true;
    if (world.fellowship) {
        // Checked before upsert; after it, the guid would always be found.
        joined = world.fellowship->member(guid) == nullptr;
        world.fellowship->upsert_member(std::move(member));
    } else {
        // With no fellowship held, one is created with an empty name and a default leader. A
        // single member needs no sort.
        world.fellowship = FellowshipState{};
        world.fellowship->members.push_back(std::move(member));
    }
    if (joined) {
        if (guid == world.player.guid) {
            // When no full update has named the fellowship, the name is empty: Joined{""}.
            report(events, {Activity::Joined{world.fellowship->name}});
        } else {
            report(events, {Activity::MemberJoined{std::move(member_name)}});
        }
    }
    report_state(world, events);
}

}  // namespace

void apply_member_departure(WorldState& world, Guid guid, bool dismissed, WorldEvents& events) {
    const FellowshipMemberState* known = world.fellowship ? world.fellowship->member(guid) : nullptr;
    // The name is copied before erase_if, because erasing invalidates known. A guid no member
    // holds becomes eight upper-case hex digits, for example 0x5000ABCD.
    std::string name = known ? known->name : fmt::format("0x{:08X}", guid.value);

    if (world.fellowship) {
        auto& members = world.fellowship->members;
        std::erase_if(members, [&](const FellowshipMemberState& m) { return m.guid == guid; });
        if (world.fellowship->leader_guid == guid) {
            // The list is kept in ascending guid order, so front() hands the lead to the lowest
            // remaining guid. Guid{} when no one is left.
            world.fellowship->leader_guid = members.empty() ? Guid{} : members.front().guid;
        }
    }

    Activity activity;
    if (guid == world.player.guid) {
        // The player's own departure drops the fellowship whether or not one was held, and the
        // activity is reported either way.
        world.fellowship.reset();
        activity = dismissed ? Activity{Activity::Dismissed{}} : Activity{Activity::Left{}};
    } else {
        activity = dismissed ? Activity{Activity::MemberDismissed{std::move(name)}}
                             : Activity{Activity::MemberLeft{std::move(name)}};
        // The last other member leaving empties the list, and the fellowship ends with it.
        if (world.fellowship && world.fellowship->members.empty()) world.fellowship.reset();
    }
    report(events, std::move(activity));
    report_state(world, events);
}

// Returns true for the seven fellowship events and false for any other event, which this handler
// leaves untouched and reports nothing for.
bool handle_event(WorldState& world, const vornacle_protocol::GameEventMessage& message, WorldEvents& events) {
    return std::visit(vornacle_common::overloaded{
                          [&](const GameEvent::FellowshipFullUpdate& e) {
                              full_update(world, e.data, events);
                              return true;
                          },
                          [&](const GameEvent::FellowshipDisband&) {
                              disband(world, events);
                              return true;
                          },
                          [&](const GameEvent::FellowshipUpdateFellow& e) {
                              update_member(world, e.data, events);
                              return true;
                          },
                          [&](const GameEvent::FellowshipQuit& e) {
                              apply_member_departure(world, e.data.player_guid, false, events);
                              return true;
                          },
                          [&](const GameEvent::FellowshipDismiss& e) {
                              apply_member_departure(world, e.data.player_guid, true, events);
                              return true;
                          },
                          [](const GameEvent::FellowshipFellowUpdateDone&) { return true; },
                          [](const GameEvent::FellowshipFellowStatsDone&) { return true; },
                          [](const auto&) { return false; },
                      },
                      message.event.value);
}

}  // namespace vornacle_world::handlers::fellowship
