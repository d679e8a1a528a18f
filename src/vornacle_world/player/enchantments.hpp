// The player's enchantment list: keeping it as the server's magic events change it, and
// choosing which enchantments count when several affect the same stat.
//
// Of the enchantments that match a kind and key, one per spell category counts. The
// winners come out in ascending category, the order in which callers combine them, so a
// float product of several winners is the same on every run.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "vornacle_protocol/messages/magic/types.hpp"

namespace vornacle_world::magic {

using vornacle_protocol::Enchantment;

// Bits of an enchantment's `stat_mod_type`.
namespace kind {
inline constexpr std::uint32_t kAttribute = 0x1;
inline constexpr std::uint32_t kVital = 0x2;
inline constexpr std::uint32_t kFloat = 0x8;
inline constexpr std::uint32_t kSkill = 0x10;
inline constexpr std::uint32_t kBodyArmorValue = 0x80;
inline constexpr std::uint32_t kSingleStat = 0x1000;
inline constexpr std::uint32_t kMultiplicative = 0x4000;
inline constexpr std::uint32_t kAdditive = 0x8000;
inline constexpr std::uint32_t kVitae = 0x800000;
inline constexpr std::uint32_t kBeneficial = 0x2000000;
}  // namespace kind

// The masks the world model combines enchantments under.
namespace mask {
inline constexpr std::uint32_t kAttributeMultiplier = kind::kMultiplicative | kind::kAttribute;  // 0x4001
inline constexpr std::uint32_t kAttributeBonus = kind::kAdditive | kind::kAttribute;             // 0x8001
inline constexpr std::uint32_t kVitalMultiplier = kind::kMultiplicative | kind::kVital;          // 0x4002
inline constexpr std::uint32_t kVitalBonus = kind::kAdditive | kind::kVital;                     // 0x8002
inline constexpr std::uint32_t kSkillMultiplier = kind::kMultiplicative | kind::kSkill;          // 0x4010
inline constexpr std::uint32_t kSkillBonus = kind::kAdditive | kind::kSkill;                     // 0x8010
inline constexpr std::uint32_t kResistance = kind::kMultiplicative | kind::kSingleStat | kind::kFloat;  // 0x5008
inline constexpr std::uint32_t kArmorMultiplier = kind::kMultiplicative | kind::kBodyArmorValue;  // 0x4080
inline constexpr std::uint32_t kArmorBonus = kind::kAdditive | kind::kBodyArmorValue;             // 0x8080
inline constexpr std::uint32_t kVitae = kind::kVitae | kind::kMultiplicative;                     // 0x804000
}  // namespace mask

// Which enchantments are candidates: every bit of `mask` set in `stat_mod_type`, and
// `stat_mod_key` equal to `key` unless `any_key`.
struct EnchantmentFilter {
    std::uint32_t mask = 0;
    std::uint32_t key = 0;
    bool any_key = false;

    constexpr bool matches(const Enchantment& e) const {
        return (e.stat_mod_type & mask) == mask && (any_key || e.stat_mod_key == key);
    }
};

// True when a later candidate `c` of the same category displaces the current winner `w`:
// higher power; at equal power the one with a spell set, between two with sets the higher
// spell id, between two without the later start. A full tie keeps the earlier entry.
constexpr bool displaces(const Enchantment& c, const Enchantment& w) {
    if (c.power_level != w.power_level) return c.power_level > w.power_level;
    const bool c_set = c.spell_set_id.has_value();
    if (c_set != w.spell_set_id.has_value()) return c_set;
    if (c_set) return c.spell_id > w.spell_id;
    return c.start_time > w.start_time;
}

namespace detail {

// One pass over the list per category: no storage, for lists with very many categories.
template <class Fn>
void for_each_top_enchantment_by_rescan(std::span<const Enchantment> list, EnchantmentFilter filter, Fn& fn) {
    std::uint32_t lowest = 0;  // categories below this one are done
    for (;;) {
        const Enchantment* winner = nullptr;
        for (const auto& e : list) {
            if (e.spell_category < lowest || !filter.matches(e)) continue;
            if (winner == nullptr || e.spell_category < winner->spell_category) {
                winner = &e;
            } else if (e.spell_category == winner->spell_category && displaces(e, *winner)) {
                winner = &e;
            }
        }
        if (winner == nullptr) return;
        fn(*winner);
        lowest = std::uint32_t{winner->spell_category} + 1;
    }
}

}  // namespace detail

// Calls `fn(const Enchantment&)` once per spell category that has a candidate, with that
// category's winner, in ascending category. Allocates nothing.
template <class Fn>
void for_each_top_enchantment(std::span<const Enchantment> list, EnchantmentFilter filter, Fn&& fn) {
    // One pass keeping the winners on the stack; a stat rarely has more than a few categories.
    constexpr std::size_t kInline = 16;
    std::array<const Enchantment*, kInline> winners;
    std::size_t count = 0;
    for (const auto& e : list) {
        if (!filter.matches(e)) continue;
        std::size_t i = 0;
        while (i < count && winners[i]->spell_category != e.spell_category) ++i;
        if (i < count) {
            if (displaces(e, *winners[i])) winners[i] = &e;
        } else if (count < kInline) {
            winners[count++] = &e;
        } else {
            detail::for_each_top_enchantment_by_rescan(list, filter, fn);
            return;
        }
    }
    // Few entries: an insertion sort by category.
    for (std::size_t i = 1; i < count; ++i) {
        for (std::size_t j = i; j > 0 && winners[j - 1]->spell_category > winners[j]->spell_category; --j) {
            std::swap(winners[j - 1], winners[j]);
        }
    }
    for (std::size_t i = 0; i < count; ++i) fn(*winners[i]);
}

// The winners, one per category, in ascending category.
std::vector<const Enchantment*> get_top_enchantments(std::span<const Enchantment> list, std::uint32_t mask,
                                                     std::uint32_t key, bool any_key);

// Product of the winners' values (1 when none) and sum of them (0 when none).
float top_enchantment_product(std::span<const Enchantment> list, EnchantmentFilter filter);
float top_enchantment_sum(std::span<const Enchantment> list, EnchantmentFilter filter);

// round(M * base + A) with the armor enchantments over any key, saturated to i32 (NaN gives 0).
std::int32_t get_enchanted_armor(std::int32_t base, std::span<const Enchantment> list);

// --- The list operations ----------------------------------------------------
// The player state applies these for the server's magic events; each keeps arrival order.

// Replaces the first entry with the same (spell id, layer) in place, else appends.
void upsert_enchantment(std::vector<Enchantment>& list, const Enchantment& enchantment);
// Removes every entry with that (spell id, layer).
void remove_enchantment(std::vector<Enchantment>& list, std::uint16_t spell_id, std::uint16_t layer);
// Bad only: keeps beneficial and vitae entries; otherwise keeps only vitae entries.
void purge_enchantments(std::vector<Enchantment>& list, bool bad_only);

}  // namespace vornacle_world::magic
