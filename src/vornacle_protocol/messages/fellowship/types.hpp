// Fellowship records: the group that shares experience and loot. Actions create,
// leave, recruit into and lead it; events carry the whole fellowship or one change.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vornacle_protocol/record.hpp"

namespace vornacle_protocol {

// One member: 44 fixed bytes, then the name. In a member table the guid is the key.
struct FellowshipMemberData {
    // In the full update, this value is the key that bucket_order sorts on.
    Guid guid;
    std::uint32_t cached_cp = 0;
    std::uint32_t cached_luminance = 0;
    std::uint32_t level = 0;
    std::uint32_t max_health = 0;
    std::uint32_t max_stamina = 0;
    std::uint32_t max_mana = 0;
    std::uint32_t current_health = 0;
    std::uint32_t current_stamina = 0;
    std::uint32_t current_mana = 0;
    // This is kept as a raw 32-bit word rather than a bool, and packed as a full word.
    std::uint32_t share_loot = 0;
    // Written after the 44 fixed bytes with write_string16.
    std::string name;

    void pack(Writer& w) const;
    static std::optional<FellowshipMemberData> unpack(Reader& r);
    // Compares every field, including the name; the tests rely on it to check round trips.
    friend bool operator==(const FellowshipMemberData&, const FellowshipMemberData&) = default;
};
VORNACLE_DESCRIBE(FellowshipMemberData, guid, cached_cp, cached_luminance, level, max_health, max_stamina, max_mana,
                  current_health, current_stamina, current_mana, share_loot, name)

VORNACLE_WIRE_RECORD(FellowshipLockData, (std::uint32_t, unknown_1), (std::uint32_t, unknown_2),
                     (std::uint32_t, unknown_3), (std::uint32_t, timestamp), (std::uint32_t, sequence));

// In the full update, lock entries go out in the order held and are not bucket-sorted like
// members.
struct FellowshipLockEntryData {
    std::string name;
    // On the wire this is five 32-bit words, or 20 bytes, which is the figure unpack uses for its
    // reservation bound.
    FellowshipLockData lock;

    friend bool operator==(const FellowshipLockEntryData&, const FellowshipLockEntryData&) = default;
};
VORNACLE_DESCRIBE(FellowshipLockEntryData, name, lock)

struct FellowshipDepartedMemberData {
    Guid guid;
    // Written right after the guid, so each departed entry takes 8 bytes.
    std::uint32_t departed_timestamp = 0;

    friend bool operator==(const FellowshipDepartedMemberData&, const FellowshipDepartedMemberData&) = default;
};
VORNACLE_DESCRIBE(FellowshipDepartedMemberData, guid, departed_timestamp)

enum class FellowshipUpdateType : std::uint32_t { Undef = 0, Full = 1, Stats = 2, Vitals = 3 };
// Never fails: an unnamed value gets a numeric form.
std::string to_string(FellowshipUpdateType type);

// --- Actions -------------------------------------------------------------------

VORNACLE_WIRE_RECORD(FellowshipCreateActionData, (std::string, name), (Bool32, share_xp));
// A Bool32 is one 32-bit word, low byte first; a true disband packs as 1, 0, 0, 0.
VORNACLE_WIRE_RECORD(FellowshipQuitActionData, (Bool32, disband));
VORNACLE_WIRE_RECORD(FellowshipDismissActionData, (Guid, player_guid));
VORNACLE_WIRE_RECORD(FellowshipRecruitActionData, (Guid, player_guid));
VORNACLE_WIRE_RECORD(FellowshipUpdateRequestActionData, (Bool32, panel_open));
VORNACLE_WIRE_RECORD(FellowshipAssignNewLeaderActionData, (Guid, new_leader_guid));

// --- Events --------------------------------------------------------------------

struct FellowshipFullUpdateEventData {
    // pack writes these in bucket order, but unpack keeps the order they arrive in. Comparing a
    // round-tripped record with its source therefore fails unless the source was already in bucket
    // order.
    std::vector<FellowshipMemberData> fellows;
    std::string fellowship_name;
    Guid leader_guid;
    // Each of the four flags is written as its own 32-bit word, in the order share_xp, even_share,
    // open, is_locked.
    bool share_xp = false;
    bool even_share = false;
    bool open = false;
    bool is_locked = false;
    // Bucket-sorted by guid on write, just like `fellows`.
    std::vector<FellowshipDepartedMemberData> departed_members;
    // Kept in the order held, so these survive a round trip unchanged.
    std::vector<FellowshipLockEntryData> fellowship_locks;

    void pack(Writer& w) const;
    static std::optional<FellowshipFullUpdateEventData> unpack(Reader& r);
    friend bool operator==(const FellowshipFullUpdateEventData&, const FellowshipFullUpdateEventData&) = default;
};
VORNACLE_DESCRIBE(FellowshipFullUpdateEventData, fellows, fellowship_name, leader_guid, share_xp, even_share, open,
                  is_locked, departed_members, fellowship_locks)

struct FellowshipUpdateFellowEventData {
    FellowshipMemberData fellow;
    // Undef is 0; unpack takes any value from 0 to 3.
    FellowshipUpdateType update_type = FellowshipUpdateType::Undef;

    void pack(Writer& w) const;
    // An update type above 3 is rejected.
    static std::optional<FellowshipUpdateFellowEventData> unpack(Reader& r);
    friend bool operator==(const FellowshipUpdateFellowEventData&, const FellowshipUpdateFellowEventData&) = default;
};
VORNACLE_DESCRIBE(FellowshipUpdateFellowEventData, fellow, update_type)

VORNACLE_WIRE_RECORD(FellowshipQuitEventData, (Guid, player_guid));
VORNACLE_WIRE_RECORD(FellowshipDismissEventData, (Guid, player_guid));

}  // namespace vornacle_protocol
