// The player's fellowship as the server's fellowship events describe it, and the
// activity reports that changes to it produce.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "vornacle_common/describe.hpp"
#include "vornacle_common/guid.hpp"
#include "vornacle_protocol/messages/fellowship/types.hpp"

namespace vornacle_world {

using vornacle_common::Guid;

// Fields must stay in the order that from_protocol's brace list fills them.
struct FellowshipMemberState {
    Guid guid;
    std::string name;
    std::uint32_t level = 0;
    std::uint32_t cached_cp = 0;
    std::uint32_t cached_luminance = 0;
    std::uint32_t max_health = 0;
    std::uint32_t max_stamina = 0;
    std::uint32_t max_mana = 0;
    std::uint32_t current_health = 0;
    std::uint32_t current_stamina = 0;
    std::uint32_t current_mana = 0;
    // True when the protocol's share_loot byte is non-zero.
    bool share_loot = false;

    static FellowshipMemberState from_protocol(const vornacle_protocol::FellowshipMemberData& member);

    // The defaulted equality compares every field. The tests rely on it when they compare whole
    // event lists that carry a FellowshipState.
    friend bool operator==(const FellowshipMemberState&, const FellowshipMemberState&) = default;
};
// Lists each field by name for the debug form; keep it in step with the fields above.
VORNACLE_DESCRIBE(FellowshipMemberState, guid, name, level, cached_cp, cached_luminance, max_health, max_stamina,
                  max_mana, current_health, current_stamina, current_mana, share_loot)

struct FellowshipDepartedMember {
    Guid guid;
    // Copied unchanged from the full update's departed member entry.
    std::uint32_t departed_timestamp = 0;
    friend bool operator==(const FellowshipDepartedMember&, const FellowshipDepartedMember&) = default;
};
VORNACLE_DESCRIBE(FellowshipDepartedMember, guid, departed_timestamp)

struct FellowshipLockEntryState {
    std::string name;
    // Copied unchanged from the protocol lock in from_full_update, together with timestamp and
    // sequence; nothing here reads them.
    std::uint32_t unknown_1 = 0;
    std::uint32_t unknown_2 = 0;
    std::uint32_t unknown_3 = 0;
    std::uint32_t timestamp = 0;
    std::uint32_t sequence = 0;
    friend bool operator==(const FellowshipLockEntryState&, const FellowshipLockEntryState&) = default;
};
VORNACLE_DESCRIBE(FellowshipLockEntryState, name, unknown_1, unknown_2, unknown_3, timestamp, sequence)

struct FellowshipState {
    std::string name;
    // The order comes from from_full_update and upsert_member. apply_member_departure removes
    // entries without reordering the rest and then hands the lead to front(), the lowest guid.
    std::vector<FellowshipMemberState> members;  // ascending guid
    std::vector<FellowshipDepartedMember> departed_members;
    std::vector<FellowshipLockEntryState> locks;
    // Guid{} when the state was created by a lone member update, or when the last member left
    // while leading.
    Guid leader_guid;
    bool share_xp = false;
    bool even_share = false;
    bool open = false;
    bool is_locked = false;

    // The whole fellowship as a full update describes it, members sorted by guid.
    static FellowshipState from_full_update(const vornacle_protocol::FellowshipFullUpdateEventData& update);
    // Replaces the member of the same guid, or adds it; members stay sorted by guid.
    void upsert_member(FellowshipMemberState member);
    // Null when no member has this guid. This is a linear search, and the pointer is invalid after
    // any change to members.
    const FellowshipMemberState* member(Guid guid) const;

    friend bool operator==(const FellowshipState&, const FellowshipState&) = default;
};
VORNACLE_DESCRIBE(FellowshipState, name, members, departed_members, locks, leader_guid, share_xp, even_share, open,
                  is_locked)

// What happened to the player's fellowship.
struct FellowshipActivity {
    // Each alternative is one change the handlers report before the new state. Joined and
    // Dismissed/Left concern the player; the Member* alternatives concern someone else.
    struct Joined {
        std::string fellowship_name;
        friend bool operator==(const Joined&, const Joined&) = default;
    };
    struct MemberJoined {
        std::string member_name;
        friend bool operator==(const MemberJoined&, const MemberJoined&) = default;
    };
    struct Left {
        friend bool operator==(const Left&, const Left&) = default;
    };
    struct MemberLeft {
        std::string member_name;  // "0x" and the guid when no member record had it
        friend bool operator==(const MemberLeft&, const MemberLeft&) = default;
    };
    struct Dismissed {
        friend bool operator==(const Dismissed&, const Dismissed&) = default;
    };
    struct MemberDismissed {
        std::string member_name;
        friend bool operator==(const MemberDismissed&, const MemberDismissed&) = default;
    };
    struct Disbanded {
        // nullopt when a disband arrives while no fellowship is held.
        std::optional<std::string> fellowship_name;
        friend bool operator==(const Disbanded&, const Disbanded&) = default;
    };

    // A default-constructed activity holds Joined, because a variant defaults to its first
    // alternative.
    std::variant<Joined, MemberJoined, Left, MemberLeft, Dismissed, MemberDismissed, Disbanded> value;
    friend bool operator==(const FellowshipActivity&, const FellowshipActivity&) = default;
};
VORNACLE_DESCRIBE(FellowshipActivity::Joined, fellowship_name)
VORNACLE_DESCRIBE(FellowshipActivity::MemberJoined, member_name)
VORNACLE_DESCRIBE_EMPTY(FellowshipActivity::Left)
VORNACLE_DESCRIBE(FellowshipActivity::MemberLeft, member_name)
VORNACLE_DESCRIBE_EMPTY(FellowshipActivity::Dismissed)
VORNACLE_DESCRIBE(FellowshipActivity::MemberDismissed, member_name)
VORNACLE_DESCRIBE(FellowshipActivity::Disbanded, fellowship_name)
template <::vornacle_common::DebugWriterOf W>
void describe_to(W& d, const FellowshipActivity& v) { d.value(v.value); }

}  // namespace vornacle_world
