/*
 * Converts the server's fellowship messages into FellowshipState and edits the member list in
 * place. A full update rebuilds the whole state. upsert_member and member look up members by guid;
 * the sort after each change keeps the list in ascending guid order, which other code relies on
 * when it takes the front member.
 */
#include "vornacle_world/fellowship.hpp"

#include <algorithm>
#include <utility>

namespace vornacle_world {

namespace {

// The sort is stable, so a full update that lists one guid twice keeps both entries in the order
// they arrived.
void sort_by_guid(std::vector<FellowshipMemberState>& members) {
    std::stable_sort(members.begin(), members.end(),
                     [](const FellowshipMemberState& a, const FellowshipMemberState& b) { return a.guid < b.guid; });
}

}  // namespace

// The braces fill fields in declaration order, so a field added to FellowshipMemberState must go
// in the same place here. share_loot becomes true for any non-zero byte, for example 7.
FellowshipMemberState FellowshipMemberState::from_protocol(const vornacle_protocol::FellowshipMemberData& m) {
    return {m.guid,           m.name,          m.level,           m.cached_cp,
            m.cached_luminance, m.max_health,  m.max_stamina,     m.max_mana,
            m.current_health, m.current_stamina, m.current_mana,  m.share_loot != 0};
}

// Nothing from the previous state is kept. leader_guid is copied as sent, even when that guid is
// not among the members.
FellowshipState FellowshipState::from_full_update(const vornacle_protocol::FellowshipFullUpdateEventData& update) {
    FellowshipState state;
    state.name = update.fellowship_name;
    state.members.reserve(update.fellows.size());
    for (const auto& fellow : update.fellows) state.members.push_back(FellowshipMemberState::from_protocol(fellow));
    sort_by_guid(state.members);
    state.departed_members.reserve(update.departed_members.size());
    for (const auto& departed : update.departed_members) {
        state.departed_members.push_back({departed.guid, departed.departed_timestamp});
    }
    state.locks.reserve(update.fellowship_locks.size());
    for (const auto& entry : update.fellowship_locks) {
        const auto& lock = entry.lock;
        state.locks.push_back(
            {entry.name, lock.unknown_1, lock.unknown_2, lock.unknown_3, lock.timestamp, lock.sequence});
    }
    state.leader_guid = update.leader_guid;
    state.share_xp = update.share_xp;
    state.even_share = update.even_share;
    state.open = update.open;
    state.is_locked = update.is_locked;
    return state;
}

void FellowshipState::upsert_member(FellowshipMemberState m) {
    const auto same = std::find_if(members.begin(), members.end(),
                                   [&](const FellowshipMemberState& held) { return held.guid == m.guid; });
    if (same != members.end()) {
        *same = std::move(m);
    } else {
        members.push_back(std::move(m));
    }
    // Replacing an entry keeps its guid and so cannot break the order; the sort matters only after
    // push_back appends a new guid.
    sort_by_guid(members);
}

// Linear search despite the sorted list. The returned pointer points into members, and any later
// upsert, erase or sort makes it invalid or leaves it pointing at another member.
const FellowshipMemberState* FellowshipState::member(Guid guid) const {
    const auto it = std::find_if(members.begin(), members.end(),
                                 [&](const FellowshipMemberState& held) { return held.guid == guid; });
    return it == members.end() ? nullptr : &*it;
}

}  // namespace vornacle_world
