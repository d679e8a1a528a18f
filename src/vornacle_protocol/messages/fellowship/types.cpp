/*
 * Encodes and decodes the fellowship records to and from the wire. A full update holds three
 * tables: members, departed members and locks. Each table starts with a 16-bit entry count, capped
 * at kMaxHashedEntries, and a 16-bit bucket count. Members and departed members are written sorted
 * by bucket_order on their guid, and locks are written in the order held. Unpack reads every table
 * back through read_hashed_table_count and keeps the wire order without sorting, so a round trip
 * can reorder members. Each unpack returns nullopt as soon as a length check or a nested read
 * fails.
 */
#include "vornacle_protocol/messages/fellowship/types.hpp"

#include <algorithm>

namespace vornacle_protocol {
namespace {

// The bucket counts go into each table's header and set the sort order; unpack does not compare
// them against these constants.
constexpr std::uint16_t kMemberBuckets = 16;
constexpr std::uint16_t kDepartedBuckets = 32;
constexpr std::uint16_t kLockBuckets = 32;
// Fixed part of a member: a 4-byte guid plus ten 32-bit words is 4 + 40 = 44 bytes, and the name
// follows.
constexpr std::size_t kMemberFixedSize = 44;

// Stable order by (key mod buckets, key), so output never depends on the list's order.
template <class T, class Key>
std::vector<const T*> bucket_order(const std::vector<T>& items, std::uint16_t buckets, Key key) {
    std::vector<const T*> order;
    order.reserve(items.size());
    for (const auto& item : items) order.push_back(&item);
    std::stable_sort(order.begin(), order.end(), [&](const T* a, const T* b) {
        const std::uint32_t ka = key(*a), kb = key(*b);
        // Sorting by bucket first and then by the full key breaks ties. With 16 buckets, guids
        // 0x50000002, 0x50000021 and 0x50000011 give buckets 2, 1 and 1, so the order is
        // 0x50000011, 0x50000021, 0x50000002. The returned pointers point into `items`, so they
        // must not be used after that vector changes.
        return std::pair(ka % buckets, ka) < std::pair(kb % buckets, kb);
    });
    // Truncating after the sort keeps the first entries in bucket order, which matches the capped
    // count that write_table_header writes.
    if (order.size() > kMaxHashedEntries) order.resize(kMaxHashedEntries);
    return order;
}

void write_table_header(Writer& w, std::size_t count, std::uint16_t buckets) {
    // The same cap is applied by every writer loop, so the count in the header always equals the
    // number of entries that follow it.
    w.scalar(static_cast<std::uint16_t>(std::min(count, kMaxHashedEntries)));
    w.scalar(buckets);
}

}  // namespace

// Values outside the four named ones, which a cast can still produce, fall through to a numeric
// form such as "FellowshipUpdateType(9)".
std::string to_string(FellowshipUpdateType type) {
    switch (type) {
        case FellowshipUpdateType::Undef: return "Undef";
        case FellowshipUpdateType::Full: return "Full";
        case FellowshipUpdateType::Stats: return "Stats";
        case FellowshipUpdateType::Vitals: return "Vitals";
    }
    return fmt::format("FellowshipUpdateType({})", static_cast<std::uint32_t>(type));
}

// The layout is the guid, the ten words in the order listed, then the name. unpack reads the same
// sequence, so any change must be made in both.
void FellowshipMemberData::pack(Writer& w) const {
    w.write(guid);
    for (std::uint32_t word : {cached_cp, cached_luminance, level, max_health, max_stamina, max_mana, current_health,
                               current_stamina, current_mana, share_loot}) {
        w.scalar(word);
    }
    write_string16(w, name);
}

std::optional<FellowshipMemberData> FellowshipMemberData::unpack(Reader& r) {
    // One up-front check for all 44 fixed bytes lets the reads below be dereferenced without
    // testing each one; the name is checked separately, after this.
    if (r.remaining() < kMemberFixedSize) return std::nullopt;
    FellowshipMemberData m;
    m.guid = *r.read<Guid>();
    for (std::uint32_t* word : {&m.cached_cp, &m.cached_luminance, &m.level, &m.max_health, &m.max_stamina,
                                &m.max_mana, &m.current_health, &m.current_stamina, &m.current_mana, &m.share_loot}) {
        *word = *r.scalar<std::uint32_t>();
    }
    // A name cut short makes the whole member fail, even though the fixed fields have already been
    // read.
    auto name = read_string16(r);
    if (!name) return std::nullopt;
    m.name = std::move(*name);
    return m;
}

void FellowshipFullUpdateEventData::pack(Writer& w) const {
    write_table_header(w, fellows.size(), kMemberBuckets);
    for (const auto* m : bucket_order(fellows, kMemberBuckets, [](const auto& m) { return m.guid.value; })) {
        m->pack(w);  // its guid is the table key
    }
    write_string16(w, fellowship_name);
    w.write(leader_guid);
    // Each flag takes a full 32-bit word, written as 0 or 1.
    for (bool flag : {share_xp, even_share, open, is_locked}) w.boolean<std::uint32_t>(flag);

    write_table_header(w, departed_members.size(), kDepartedBuckets);
    // With 32 buckets, guids 33 and 1 both fall in bucket 1, and the full key puts 1 before 33.
    for (const auto* d : bucket_order(departed_members, kDepartedBuckets, [](const auto& d) { return d.guid.value; })) {
        w.write(d->guid);
        w.scalar(d->departed_timestamp);
    }

    // Locks go out in the order held.
    write_table_header(w, fellowship_locks.size(), kLockBuckets);
    // The bound repeats the header's cap, so the number of lock entries matches the count written
    // just above.
    for (std::size_t i = 0; i < std::min(fellowship_locks.size(), kMaxHashedEntries); ++i) {
        write_string16(w, fellowship_locks[i].name);
        w.write(fellowship_locks[i].lock);
    }
}

std::optional<FellowshipFullUpdateEventData> FellowshipFullUpdateEventData::unpack(Reader& r) {
    FellowshipFullUpdateEventData f;
    // If the count can't be read, the whole record fails; the bucket count is not checked here.
    auto members = read_hashed_table_count(r);
    if (!members) return std::nullopt;
    // The second argument is 44, the smallest a member can take on the wire. Members are appended
    // in wire order and are not sorted back.
    f.fellows.reserve(r.reserve_bound(*members, kMemberFixedSize));
    for (std::size_t i = 0; i < *members; ++i) {
        auto m = r.read<FellowshipMemberData>();
        if (!m) return std::nullopt;
        f.fellows.push_back(std::move(*m));
    }

    auto name = read_string16(r);
    // 20 bytes covers the 4-byte leader guid and the four 32-bit flag words, so the dereferences
    // that follow are covered.
    if (!name || r.remaining() < 20) return std::nullopt;
    f.fellowship_name = std::move(*name);
    f.leader_guid = *r.read<Guid>();
    // Any nonzero word reads as true; for example, a stored 2 reads as true and is written back as
    // 1.
    for (bool* flag : {&f.share_xp, &f.even_share, &f.open, &f.is_locked}) *flag = *r.boolean<std::uint32_t>();

    auto departed = read_hashed_table_count(r);
    if (!departed) return std::nullopt;
    // 8 bytes per entry: a 4-byte guid and a 32-bit timestamp.
    f.departed_members.reserve(r.reserve_bound(*departed, 8));
    for (std::size_t i = 0; i < *departed; ++i) {
        // The check is repeated per entry because the count comes from the wire and may exceed the
        // bytes that are left.
        if (r.remaining() < 8) return std::nullopt;
        const Guid guid = *r.read<Guid>();
        f.departed_members.push_back({guid, *r.scalar<std::uint32_t>()});
    }

    auto locks = read_hashed_table_count(r);
    if (!locks) return std::nullopt;
    // 2 bytes for the lock name plus 20 for the lock's five 32-bit words.
    f.fellowship_locks.reserve(r.reserve_bound(*locks, 2 + 20));
    for (std::size_t i = 0; i < *locks; ++i) {
        auto lock_name = read_string16(r);
        if (!lock_name) return std::nullopt;
        auto lock = r.read<FellowshipLockData>();
        if (!lock) return std::nullopt;
        f.fellowship_locks.push_back({std::move(*lock_name), *lock});
    }
    return f;
}

void FellowshipUpdateFellowEventData::pack(Writer& w) const {
    fellow.pack(w);
    // The update type follows the member as a plain 32-bit word.
    w.scalar(static_cast<std::uint32_t>(update_type));
}

std::optional<FellowshipUpdateFellowEventData> FellowshipUpdateFellowEventData::unpack(Reader& r) {
    auto fellow = r.read<FellowshipMemberData>();
    if (!fellow) return std::nullopt;
    auto type = r.scalar<std::uint32_t>();
    // Only 0 through 3, the four enumerators, are accepted; a 4 makes the whole event fail.
    if (!type || *type > 3) return std::nullopt;
    return FellowshipUpdateFellowEventData{std::move(*fellow), static_cast<FellowshipUpdateType>(*type)};
}

}  // namespace vornacle_protocol
