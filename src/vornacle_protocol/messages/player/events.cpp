// Reading and writing the player description.
#include "vornacle_protocol/messages/player/events.hpp"

#include <algorithm>
#include <bit>
#include <utility>

#include "vornacle_protocol/record.hpp"

namespace vornacle_protocol {
namespace {

using vornacle_common::WorldObjectProperties;
using vornacle_common::WorldPosition;

// Property flags: one bit per table present.
constexpr std::uint32_t kInts = 0x01;
constexpr std::uint32_t kBools = 0x02;
constexpr std::uint32_t kFloats = 0x04;
constexpr std::uint32_t kDids = 0x08;
constexpr std::uint32_t kStrings = 0x10;
constexpr std::uint32_t kPositions = 0x20;
constexpr std::uint32_t kIids = 0x40;
constexpr std::uint32_t kInt64s = 0x80;

// Vector flags.
constexpr std::uint32_t kAttributes = 0x001;
constexpr std::uint32_t kSkills = 0x002;
constexpr std::uint32_t kSpells = 0x100;
constexpr std::uint32_t kEnchantments = 0x200;

// Enchantment mask: three counted lists and one single record.
constexpr std::uint32_t kEnchantmentLists[] = {0x1, 0x2, 0x8};
constexpr std::uint32_t kSingleEnchantment = 0x4;

// Option flags.
constexpr std::uint32_t kShortcuts = 0x001;
constexpr std::uint32_t kOneSpellBar = 0x004;
constexpr std::uint32_t kDesiredComps = 0x008;
constexpr std::uint32_t kOptions2 = 0x040;
constexpr std::uint32_t kGameplayOptions = 0x200;
constexpr std::uint32_t kEightSpellBars = 0x400;

// Exactly this many bars selects the eight-bar form on writing, and reading then expects all
// eight.
constexpr std::size_t kSpellBarCount = 8;
// Attribute keys run 1 to 9 with mask bit key-1; keys from 7 on are vitals and carry a fourth
// word, current.
constexpr std::uint32_t kFirstVital = 7;
constexpr std::uint32_t kLastAttribute = 9;

// --- Reading ------------------------------------------------------------------

// One property table: each entry goes to the store's raw-key entry point in wire order,
// the table's map grown once for what the bytes can hold.
template <class V, class Map, class ReadValue, class Apply>
bool read_property_table(Reader& r, std::size_t min_value_size, Map& map, ReadValue&& read_value, Apply&& apply) {
    // min_value_size is the smallest encoded value for the table's type (4 for u32, bool and
    // string16, 8 for int64 and double) and is passed on with the reserve callback. The callback
    // only reserves, while apply fills the store.
    return read_hashed_table_each<V>(
        r, min_value_size, [&map](std::size_t n) { map.reserve(map.size() + n); }, read_value, apply);
}

// Tables are read in the fixed order ints, int64s, bools, floats, strings, dids, iids, positions.
// That is not the flag bit order but is the order write_properties emits. An unset flag skips its
// table, and the first failing table stops the chain.
bool read_properties(Reader& r, std::uint32_t flags, PlayerDescriptionEventData& d) {
    WorldObjectProperties& p = d.properties;
    // The tag argument only carries its type: scalar(std::int32_t{}) returns a reader of int32
    // words.
    const auto scalar = [](auto tag) { return [](Reader& in) { return in.scalar<decltype(tag)>(); }; };
    // Bools travel as u32 words.
    const auto truth = [](Reader& in) { return in.boolean<std::uint32_t>(); };
    const auto guid = [](Reader& in) { return in.read<Guid>(); };
    return (!(flags & kInts) || read_property_table<std::int32_t>(r, 4, p.ints, scalar(std::int32_t{}),
                                                                 [&](auto k, auto v) { p.apply_raw_int(k, v); })) &&
           (!(flags & kInt64s) || read_property_table<std::int64_t>(r, 8, p.int64s, scalar(std::int64_t{}),
                                                                   [&](auto k, auto v) { p.apply_raw_int64(k, v); })) &&
           (!(flags & kBools) ||
            read_property_table<bool>(r, 4, p.bools, truth, [&](auto k, auto v) { p.apply_raw_bool(k, v); })) &&
           (!(flags & kFloats) || read_property_table<double>(r, 8, p.floats, scalar(double{}),
                                                             [&](auto k, auto v) { p.apply_raw_float(k, v); })) &&
           (!(flags & kStrings) || read_property_table<std::string>(r, 4, p.strings, read_string16, [&](auto k, auto v) {
                p.apply_raw_string(k, std::move(v));
            })) &&
           (!(flags & kDids) || read_property_table<std::uint32_t>(r, 4, p.dids, scalar(std::uint32_t{}),
                                                                  [&](auto k, auto v) { p.apply_raw_did(k, v); })) &&
           (!(flags & kIids) ||
            read_property_table<Guid>(r, 4, p.iids, guid, [&](auto k, auto v) { p.apply_raw_iid(k, v); })) &&
           (!(flags & kPositions) || [&] {
               // Positions bypass the property store and land in d.positions as one whole table.
               auto positions = read_hashed_table<std::uint32_t, WorldPosition>(r);
               if (!positions) return false;
               d.positions.assign(std::move(*positions));
               return true;
           }());
}

bool read_attributes(Reader& r, vornacle_common::FlatMap<std::uint32_t, Attribute>& out) {
    const auto mask = r.scalar<std::uint32_t>();
    if (!mask) return false;
    // Only the low nine mask bits are counted; for example, mask 0x1C7 reserves 6 entries. Higher
    // bits are never read.
    out.reserve(static_cast<std::size_t>(std::popcount(*mask & ((1u << kLastAttribute) - 1))));
    // Keys are taken in ascending order, so the bytes must list values in that order.
    for (std::uint32_t key = 1; key <= kLastAttribute; ++key) {
        if (!(*mask & (1u << (key - 1)))) continue;
        const bool vital = key >= kFirstVital;
        // A per-entry size check keeps the three or four dereferenced reads from failing: a vital
        // needs 16 bytes, an attribute 12.
        if (r.remaining() < (vital ? 16u : 12u)) return false;
        Attribute a;
        a.ranks = *r.scalar<std::uint32_t>();
        a.start = *r.scalar<std::uint32_t>();
        a.xp = *r.scalar<std::uint32_t>();
        if (vital) a.current = *r.scalar<std::uint32_t>();
        out[key] = a;
    }
    return true;
}

// A u16 count and an ignored u16 bucket count, then records that carry their own key.
bool read_skills(Reader& r, vornacle_common::FlatMap<std::uint32_t, CreatureSkill>& out) {
    // Both u16 words must be present before they are dereferenced.
    if (r.remaining() < 4) return false;
    const auto count = *r.scalar<std::uint16_t>();
    r.scalar<std::uint16_t>();
    std::vector<std::pair<std::uint32_t, CreatureSkill>> skills;
    // Reservation goes through reserve_bound_for with the record's wire size rather than using the
    // count alone.
    skills.reserve(r.reserve_bound_for<std::pair<std::uint32_t, CreatureSkill>>(count, CreatureSkill::kWireSize));
    for (std::size_t i = 0; i < count; ++i) {
        auto skill = r.read<CreatureSkill>();
        if (!skill) return false;
        // The map key is taken from the skill record itself, not from separate table keys.
        skills.emplace_back(skill->sk_type, *skill);
    }
    out.assign(std::move(skills));
    return true;
}

bool read_enchantments(Reader& r, std::vector<Enchantment>& out) {
    // Lists are read in the order 0x1, 0x2, 0x8, and the single record under 0x4 comes after all
    // of them.
    const auto mask = r.scalar<std::uint32_t>();
    if (!mask) return false;
    for (const std::uint32_t list : kEnchantmentLists) {
        if (!(*mask & list)) continue;
        const auto count = r.scalar<std::uint32_t>();
        if (!count) return false;
        // out is appended to, not cleared; read_description resets it beforehand.
        out.reserve(out.size() + r.reserve_bound_for<Enchantment>(*count, Enchantment::kFixedSize));
        for (std::uint32_t i = 0; i < *count; ++i) {
            auto item = r.read<Enchantment>();
            if (!item) return false;
            out.push_back(*item);
        }
    }
    // The single record never fails the description: a short one is just absent.
    if (*mask & kSingleEnchantment) {
        if (auto single = r.read<Enchantment>()) out.push_back(*single);
    }
    return true;
}

bool read_spell_bars(Reader& r, std::uint32_t option_flags, std::vector<std::vector<std::uint32_t>>& out) {
    // The eight-bar form needs all eight counted bars, and any failing bar fails the description.
    if (option_flags & kEightSpellBars) {
        out.reserve(kSpellBarCount);
        for (std::size_t i = 0; i < kSpellBarCount; ++i) {
            auto bar = read_counted<std::uint32_t>(r, 4);
            if (!bar) return false;
            out.push_back(std::move(*bar));
        }
        return true;
    }
    // Without the eight-bar flag, one bar is read whenever four bytes remain, whether or not
    // kOneSpellBar is set. Fewer than four bytes leaves the list empty and is not a failure.
    if (r.remaining() < 4) return true;
    auto bar = read_counted<std::uint32_t>(r, 4);
    if (!bar) return false;
    out.push_back(std::move(*bar));
    return true;
}

bool read_desired_comps(Reader& r, std::vector<DesiredComponent>& out) {
    auto pairs = read_hashed_table<std::uint32_t, std::uint32_t>(r);
    if (!pairs) return false;
    out.reserve(pairs->size());
    // Pairs are copied in the order the table yields them.
    for (const auto& [id, amount] : *pairs) out.push_back({id, amount});
    return true;
}

bool read_description(Reader& r, Guid target, std::uint32_t sequence, PlayerDescriptionEventData& d) {
    // Resetting first keeps fields from an earlier use of the same object out of the result, which
    // matters because unpack_into reuses its target.
    d = PlayerDescriptionEventData{};
    d.guid = target;
    d.sequence = sequence;

    // This check covers the two dereferenced u32 reads that follow.
    if (r.remaining() < 8) return false;
    const auto property_flags = *r.scalar<std::uint32_t>();
    d.wee_type = *r.scalar<std::uint32_t>();
    if (!read_properties(r, property_flags, d)) return false;

    if (r.remaining() < 8) return false;
    const auto vector_flags = *r.scalar<std::uint32_t>();
    // has_health is a u32 truth word.
    d.has_health = *r.boolean<std::uint32_t>();
    if ((vector_flags & kAttributes) && !read_attributes(r, d.attributes)) return false;
    if ((vector_flags & kSkills) && !read_skills(r, d.skills)) return false;
    if (vector_flags & kSpells) {
        auto spells = read_hashed_table<std::uint32_t, float>(r);
        if (!spells) return false;
        d.spells.assign(std::move(*spells));
    }
    if ((vector_flags & kEnchantments) && !read_enchantments(r, d.enchantments)) return false;

    if (r.remaining() < 8) return false;
    const auto option_flags = *r.scalar<std::uint32_t>();
    d.options1 = *r.read<vornacle_common::CharacterOptions1>();
    if (option_flags & kShortcuts) {
        auto shortcuts = read_counted<Shortcut>(r, Shortcut::kWireSize);
        if (!shortcuts) return false;
        d.shortcuts = std::move(*shortcuts);
    }
    if (!read_spell_bars(r, option_flags, d.hotbar_spells)) return false;
    if ((option_flags & kDesiredComps) && !read_desired_comps(r, d.desired_comps)) return false;
    // A missing filters word is tolerated and reads as 0.
    d.spellbook_filters = r.scalar<std::uint32_t>().value_or(0);
    if (option_flags & kOptions2) {
        auto options2 = r.read<vornacle_common::CharacterOptions2>();
        if (!options2) return false;
        d.options2 = *options2;
    }

    // The gameplay options block carries no length. Its end is found by scanning for a place where
    // the inventory and equipped lists fit exactly up to the message end, and the bytes before
    // that place are kept raw.
    if (option_flags & kGameplayOptions) {
        auto found = find_inventory_start_after_gameplay_options(r.data(), r.cursor());
        if (!found) return false;
        const auto block = r.data().subspan(r.cursor(), found->inventory_start - r.cursor());
        d.gameplay_options.assign(block.begin(), block.end());
        d.inventory = std::move(found->lists.inventory);
        d.equipped_objects = std::move(found->lists.equipped);
        // found->end is the message end, so the whole remaining input is consumed.
        r.set_cursor(found->end);
    } else {
        auto lists = unpack_inventory_and_equipped_strict(r);
        if (!lists) return false;
        d.inventory = std::move(lists->inventory);
        d.equipped_objects = std::move(lists->equipped);
    }

    // name and pos are derived copies: the Name string property and position key 1.
    if (const auto* name = d.properties.strings.get(vornacle_common::PropertyString::Name)) d.name = *name;
    if (const auto it = d.positions.find(1); it != d.positions.end()) d.pos = it->second;
    return true;
}

// --- Writing ------------------------------------------------------------------

// Entries ordered as a hashed table of `buckets` orders them: by (key mod buckets, key).
template <class Map>
std::vector<const typename Map::value_type*> hashed_order(const Map& map, std::uint32_t buckets) {
    std::vector<const typename Map::value_type*> entries;
    entries.reserve(map.size());
    for (const auto& entry : map) entries.push_back(&entry);
    // With 32 buckets, keys 33, 2 and 1 sort as 1, 33, 2, from the pairs (1,1), (1,33), (2,2).
    std::sort(entries.begin(), entries.end(), [buckets](const auto* a, const auto* b) {
        return std::pair(a->first % buckets, a->first) < std::pair(b->first % buckets, b->first);
    });
    // Cutting after the sort drops the entries that come last in hashed order.
    if (entries.size() > kMaxHashedEntries) entries.resize(kMaxHashedEntries);
    return entries;
}

void write_properties(Writer& w, const PlayerDescriptionEventData& d) {
    const WorldObjectProperties& p = d.properties;
    // Each flag follows from a non-empty table, so an empty table is never announced and never
    // written.
    std::uint32_t flags = 0;
    if (!p.ints.empty()) flags |= kInts;
    if (!p.int64s.empty()) flags |= kInt64s;
    if (!p.bools.empty()) flags |= kBools;
    if (!p.floats.empty()) flags |= kFloats;
    if (!p.strings.empty()) flags |= kStrings;
    if (!p.dids.empty()) flags |= kDids;
    if (!p.iids.empty()) flags |= kIids;
    if (!d.positions.empty()) flags |= kPositions;
    w.scalar(flags);
    w.scalar(d.wee_type);

    // Bucket counts (64 for ints and int64s, 32 for most, 16 for positions) only order the entries
    // on the wire. The writes follow the same table order read_properties expects.
    if (flags & kInts) write_hashed_table(w, p.ints.map(), 64);
    if (flags & kInt64s) write_hashed_table(w, p.int64s.map(), 64);
    if (flags & kBools) {
        write_hashed_table(w, p.bools.map(), 32, [](Writer& out, bool v) { out.boolean<std::uint32_t>(v); });
    }
    if (flags & kFloats) write_hashed_table(w, p.floats.map(), 32);
    if (flags & kStrings) {
        write_hashed_table(w, p.strings.map(), 32, [](Writer& out, const std::string& v) { write_string16(out, v); });
    }
    if (flags & kDids) write_hashed_table(w, p.dids.map(), 32);
    if (flags & kIids) write_hashed_table(w, p.iids.map(), 32);
    if (flags & kPositions) write_hashed_table(w, d.positions, 16);
}

void write_attributes(Writer& w, const vornacle_common::FlatMap<std::uint32_t, Attribute>& attributes) {
    // Only keys 1-9 have a mask bit; nothing else can be expressed.
    std::uint32_t mask = 0;
    for (const auto& [key, a] : attributes) {
        // Keys outside 1-9 are dropped from both the mask and the values.
        if (key >= 1 && key <= kLastAttribute) mask |= 1u << (key - 1);
    }
    w.scalar(mask);
    // read_attributes assigns values by ascending key, so this loop's iteration order must match
    // that.
    for (const auto& [key, a] : attributes) {
        if (key < 1 || key > kLastAttribute) continue;
        w.scalar(a.ranks);
        w.scalar(a.start);
        w.scalar(a.xp);
        // A vital without current writes 0, which reads back as an engaged 0.
        if (key >= kFirstVital) w.scalar(a.current.value_or(0));
    }
}

}  // namespace

bool PlayerDescriptionEventData::unpack_into(Reader& r, PlayerDescriptionEventData& out, Guid target,
                                             std::uint32_t sequence) {
    const std::size_t start = r.cursor();
    // On failure the cursor goes back to start, and out may hold part of a description.
    if (read_description(r, target, sequence, out)) return true;
    r.set_cursor(start);
    return false;
}

std::optional<PlayerDescriptionEventData> PlayerDescriptionEventData::unpack(Reader& r, Guid target,
                                                                           std::uint32_t sequence) {
    return read_in_place<PlayerDescriptionEventData>(
        [&](PlayerDescriptionEventData& out) { return unpack_into(r, out, target, sequence); });
}

void PlayerDescriptionEventData::pack(Writer& w) const {
    write_properties(w, *this);

    std::uint32_t vector_flags = 0;
    if (!attributes.empty()) vector_flags |= kAttributes;
    if (!skills.empty()) vector_flags |= kSkills;
    if (!spells.empty()) vector_flags |= kSpells;
    if (!enchantments.empty()) vector_flags |= kEnchantments;
    w.scalar(vector_flags);
    w.boolean<std::uint32_t>(has_health);
    if (vector_flags & kAttributes) write_attributes(w, attributes);
    if (vector_flags & kSkills) {
        // Skills go out in 32-bucket hashed order after a u16 count and the bucket count 32. The
        // reader skips that bucket count and takes each key from the record.
        const auto entries = hashed_order(skills, 32);
        w.scalar(static_cast<std::uint16_t>(entries.size()));
        w.scalar(std::uint16_t{32});
        for (const auto* entry : entries) w.write(entry->second);
    }
    if (vector_flags & kSpells) write_hashed_table(w, spells, 64);
    if (vector_flags & kEnchantments) {
        // Every enchantment goes in the first counted list, so the description reads back whole.
        w.scalar(kEnchantmentLists[0]);
        write_counted(w, enchantments);
    }

    // kOptions2 is always set, so options2 is always written below and always read back.
    std::uint32_t option_flags = kOptions2;
    if (!shortcuts.empty()) option_flags |= kShortcuts;
    // Exactly eight bars uses the eight-bar form. Any other non-empty number writes only the first
    // bar, so three bars lose the second and third.
    if (hotbar_spells.size() == kSpellBarCount) {
        option_flags |= kEightSpellBars;
    } else if (!hotbar_spells.empty()) {
        option_flags |= kOneSpellBar;
    }
    if (!desired_comps.empty()) option_flags |= kDesiredComps;
    if (!gameplay_options.empty()) option_flags |= kGameplayOptions;
    w.scalar(option_flags);
    w.write(options1);
    if (option_flags & kShortcuts) write_counted(w, shortcuts);
    if (option_flags & kEightSpellBars) {
        for (const auto& bar : hotbar_spells) write_counted(w, bar);
    } else if (option_flags & kOneSpellBar) {
        write_counted(w, hotbar_spells.front());
    } else {
        // With no bars a zero count still goes out, and the reader's one-bar path takes it as a
        // single empty bar.
        w.scalar(std::uint32_t{0});
    }
    if (option_flags & kDesiredComps) {
        // Desired components go in list order, capped at kMaxHashedEntries, with a fixed bucket
        // count of 32.
        const std::size_t count = std::min(desired_comps.size(), kMaxHashedEntries);
        w.scalar(static_cast<std::uint16_t>(count));
        w.scalar(std::uint16_t{32});
        for (std::size_t i = 0; i < count; ++i) {
            w.scalar(desired_comps[i].id);
            w.scalar(desired_comps[i].amount);
        }
    }
    // spellbook_filters and options2 are written unconditionally, matching the reader's filters
    // word and the always-set kOptions2.
    w.scalar(spellbook_filters);
    w.write(options2);
    // These raw bytes have no length, so when present the reader finds their end only by scanning
    // for the inventory lists.
    w.bytes(gameplay_options);

    // Entry sizes here, 8 and 12 bytes, are the sizes the reader's counts and scan assume.
    w.scalar(static_cast<std::uint32_t>(inventory.size()));
    for (const auto& item : inventory) {
        w.write(item.guid);
        w.scalar(item.container_type);
    }
    w.scalar(static_cast<std::uint32_t>(equipped_objects.size()));
    for (const auto& item : equipped_objects) {
        w.write(item.guid);
        w.scalar(item.location);
        w.scalar(item.priority);
    }
}

namespace {

std::optional<InventoryAndEquipped> read_inventory_and_equipped(Reader& r) {
    InventoryAndEquipped lists;
    const auto inventory_count = r.scalar<std::uint32_t>();
    // Counts above kMaxDescribedObjects are refused before any reservation.
    if (!inventory_count || *inventory_count > kMaxDescribedObjects) return std::nullopt;
    lists.inventory.reserve(r.reserve_bound_for<InventoryEntry>(*inventory_count, 8));
    for (std::uint32_t i = 0; i < *inventory_count; ++i) {
        // Each entry's size is checked first so the dereferenced reads cannot fail.
        if (r.remaining() < 8) return std::nullopt;
        InventoryEntry entry{*r.read<Guid>(), *r.scalar<std::uint32_t>()};
        // A container type above 2 refuses the whole lists.
        if (entry.container_type > 2) return std::nullopt;
        lists.inventory.push_back(entry);
    }
    const auto equipped_count = r.scalar<std::uint32_t>();
    if (!equipped_count || *equipped_count > kMaxDescribedObjects) return std::nullopt;
    lists.equipped.reserve(r.reserve_bound_for<EquippedObject>(*equipped_count, 12));
    for (std::uint32_t i = 0; i < *equipped_count; ++i) {
        if (r.remaining() < 12) return std::nullopt;
        EquippedObject entry;
        entry.guid = *r.read<Guid>();
        entry.location = *r.scalar<std::uint32_t>();
        entry.priority = *r.scalar<std::uint32_t>();
        lists.equipped.push_back(entry);
    }
    return lists;
}

}  // namespace

std::optional<InventoryAndEquipped> unpack_inventory_and_equipped_strict(Reader& r) {
    const std::size_t start = r.cursor();
    auto lists = read_inventory_and_equipped(r);
    // Restoring the cursor on failure lets the caller, or the scan, carry on from the same place.
    if (!lists) r.set_cursor(start);
    return lists;
}

std::optional<GameplayOptionsEnd> find_inventory_start_after_gameplay_options(std::span<const std::uint8_t> message,
                                                                               std::size_t start) {
    const std::size_t end = message.size();
    // Two count words need at least 8 bytes after start.
    if (start > end || end - start < 8) return std::nullopt;
    // Candidates are 4-aligned: start 13 rounds up to 16, and start 16 stays at 16.
    const std::size_t first = (start + 3) & ~std::size_t{3};
    for (std::size_t candidate = first; candidate + 8 <= end; candidate += 4) {
        // The counts alone say where the lists would end; only a candidate that lands
        // exactly on the end is worth reading entry by entry.
        Reader counts(message, candidate);
        // The loop bound guarantees 8 bytes at candidate, so this read cannot fail.
        const auto inventory_count = *counts.scalar<std::uint32_t>();
        if (inventory_count > kMaxDescribedObjects) continue;
        // Worked case: candidate 16 with an inventory count of 2 puts the equipped count at 16 + 4
        // + 16 = 36.
        const std::size_t equipped_at = candidate + 4 + std::size_t{8} * inventory_count;
        if (equipped_at + 4 > end) continue;
        counts.set_cursor(equipped_at);
        const auto equipped_count = *counts.scalar<std::uint32_t>();
        // Continuing that case, an equipped count of 1 fits only if the message is exactly 36 + 4
        // + 12 = 52 bytes.
        if (equipped_count > kMaxDescribedObjects || equipped_at + 4 + std::size_t{12} * equipped_count != end) continue;

        Reader r(message, candidate);
        auto lists = unpack_inventory_and_equipped_strict(r);
        // The full read also checks container types. The first candidate that passes wins, so the
        // earliest fitting position ends the gameplay block.
        if (lists && r.cursor() == end) return GameplayOptionsEnd{std::move(*lists), candidate, end};
    }
    return std::nullopt;
}

}  // namespace vornacle_protocol
