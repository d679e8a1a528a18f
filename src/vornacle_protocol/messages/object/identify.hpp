// Identifying an object: the client's request (action 0xC8) and the server's answer
// (event 0xC9), whose flags word says which sections follow: property tables, a spell
// list, armor, creature, weapon and hook profiles, enchantment highlight pairs and armor
// levels. Also the mana query (action 0x263) and its answer (event 0x264).
//
// Sections come in a fixed order that is not bit order. Reading fills a section's field
// exactly when its flag is set; writing puts the tables and the spell list when their
// flag is set, and each profile, pair and the armor levels whenever the record holds
// them, so a response meant for the wire sets each flag exactly when it holds the section.
// The property tables are read into `properties` through the store's raw-key entry
// points: keys outside their set, zero data ids and empty texts leave no entry.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "vornacle_common/describe.hpp"
#include "vornacle_common/flag_set.hpp"
#include "vornacle_common/properties/inventory.hpp"
#include "vornacle_common/properties/storage.hpp"
#include "vornacle_protocol/codec.hpp"
#include "vornacle_protocol/fields.hpp"

namespace vornacle_protocol {

#define VORNACLE_IDENTIFY_RESPONSE_FLAGS(X)                                                                        \
    X(NONE, 0x0)                                                                                                   \
    X(INT_STATS_TABLE, 0x1) X(BOOL_STATS_TABLE, 0x2) X(FLOAT_STATS_TABLE, 0x4) X(STRING_STATS_TABLE, 0x8)          \
    X(SPELL_BOOK, 0x10) X(WEAPON_PROFILE, 0x20) X(HOOK_PROFILE, 0x40) X(ARMOR_PROFILE, 0x80)                       \
    X(CREATURE_PROFILE, 0x100) X(ARMOR_ENCHANTMENT_BITFIELD, 0x200) X(RESIST_ENCHANTMENT_BITFIELD, 0x400)          \
    X(WEAPON_ENCHANTMENT_BITFIELD, 0x800) X(DID_STATS_TABLE, 0x1000) X(INT64_STATS_TABLE, 0x2000)                  \
    X(ARMOR_LEVELS, 0x4000)

VORNACLE_FLAG_SET(IdentifyResponseFlags, std::uint32_t, VORNACLE_IDENTIFY_RESPONSE_FLAGS);

#define VORNACLE_CREATURE_PROFILE_FLAGS(X) \
    X(HAS_BUFFS_DEBUFFS, 0x1) X(UNKNOWN1, 0x2) X(UNKNOWN2, 0x4) X(SHOW_ATTRIBUTES, 0x8)

VORNACLE_FLAG_SET(CreatureProfileFlags, std::uint32_t, VORNACLE_CREATURE_PROFILE_FLAGS);

// 32 bytes.
struct ArmorProfile {
    float slashing = 0;
    float piercing = 0;
    float bludgeoning = 0;
    float cold = 0;
    float fire = 0;
    float acid = 0;
    float nether = 0;
    float lightning = 0;

    template <class Io, class Self>
    static bool fields(Io& io, Self& d) {
        return io(wire::f32, d.slashing) && io(wire::f32, d.piercing) && io(wire::f32, d.bludgeoning) &&
               io(wire::f32, d.cold) && io(wire::f32, d.fire) && io(wire::f32, d.acid) && io(wire::f32, d.nether) &&
               io(wire::f32, d.lightning);
    }
    VORNACLE_FIELD_RECORD(ArmorProfile)
};
VORNACLE_DESCRIBE(ArmorProfile, slashing, piercing, bludgeoning, cold, fire, acid, nether, lightning)

// 60 bytes.
struct WeaponProfile {
    std::uint32_t damage_type = 0;
    std::uint32_t weapon_time = 0;
    std::uint32_t weapon_skill = 0;
    std::uint32_t damage = 0;
    double damage_variance = 0;
    double damage_mod = 0;
    double weapon_length = 0;
    double max_velocity = 0;
    double weapon_offense = 0;
    std::uint32_t max_velocity_estimated = 0;

    template <class Io, class Self>
    static bool fields(Io& io, Self& d) {
        return io(wire::u32, d.damage_type) && io(wire::u32, d.weapon_time) && io(wire::u32, d.weapon_skill) &&
               io(wire::u32, d.damage) && io(wire::f64, d.damage_variance) && io(wire::f64, d.damage_mod) &&
               io(wire::f64, d.weapon_length) && io(wire::f64, d.max_velocity) && io(wire::f64, d.weapon_offense) &&
               io(wire::u32, d.max_velocity_estimated);
    }
    VORNACLE_FIELD_RECORD(WeaponProfile)
};
VORNACLE_DESCRIBE(WeaponProfile, damage_type, weapon_time, weapon_skill, damage, damage_variance, damage_mod,
                  weapon_length, max_velocity, weapon_offense, max_velocity_estimated)

// 12 bytes. Reading keeps only the slot bits EquipMask defines (bit 31 is cleared).
struct HookProfile {
    std::uint32_t flags = 0;
    vornacle_common::EquipMask valid_locations;
    std::uint32_t ammo_type = 0;

    void pack(Writer& w) const;
    static std::optional<HookProfile> unpack(Reader& r);
    friend bool operator==(const HookProfile&, const HookProfile&) = default;
};
VORNACLE_DESCRIBE(HookProfile, flags, valid_locations, ammo_type)

// 36 bytes.
struct ArmorLevels {
    std::uint32_t head = 0;
    std::uint32_t chest = 0;
    std::uint32_t abdomen = 0;
    std::uint32_t upper_arm = 0;
    std::uint32_t lower_arm = 0;
    std::uint32_t hand = 0;
    std::uint32_t upper_leg = 0;
    std::uint32_t lower_leg = 0;
    std::uint32_t foot = 0;

    template <class Io, class Self>
    static bool fields(Io& io, Self& d) {
        return io(wire::u32, d.head) && io(wire::u32, d.chest) && io(wire::u32, d.abdomen) &&
               io(wire::u32, d.upper_arm) && io(wire::u32, d.lower_arm) && io(wire::u32, d.hand) &&
               io(wire::u32, d.upper_leg) && io(wire::u32, d.lower_leg) && io(wire::u32, d.foot);
    }
    VORNACLE_FIELD_RECORD(ArmorLevels)
};
VORNACLE_DESCRIBE(ArmorLevels, head, chest, abdomen, upper_arm, lower_arm, hand, upper_leg, lower_leg, foot)

// 40 bytes.
struct CreatureAttributes {
    std::uint32_t strength = 0;
    std::uint32_t endurance = 0;
    std::uint32_t quickness = 0;
    std::uint32_t coordination = 0;
    std::uint32_t focus = 0;
    std::uint32_t self_attr = 0;
    std::uint32_t stamina = 0;
    std::uint32_t mana = 0;
    std::uint32_t stamina_max = 0;
    std::uint32_t mana_max = 0;

    template <class Io, class Self>
    static bool fields(Io& io, Self& d) {
        return io(wire::u32, d.strength) && io(wire::u32, d.endurance) && io(wire::u32, d.quickness) &&
               io(wire::u32, d.coordination) && io(wire::u32, d.focus) && io(wire::u32, d.self_attr) &&
               io(wire::u32, d.stamina) && io(wire::u32, d.mana) && io(wire::u32, d.stamina_max) &&
               io(wire::u32, d.mana_max);
    }
    VORNACLE_FIELD_RECORD(CreatureAttributes)
};
VORNACLE_DESCRIBE(CreatureAttributes, strength, endurance, quickness, coordination, focus, self_attr, stamina, mana,
                  stamina_max, mana_max)

// 4 bytes.
struct CreatureBuffs {
    std::uint16_t highlights = 0;
    std::uint16_t colors = 0;

    template <class Io, class Self>
    static bool fields(Io& io, Self& d) {
        return io(wire::u16, d.highlights) && io(wire::u16, d.colors);
    }
    VORNACLE_FIELD_RECORD(CreatureBuffs)
};
VORNACLE_DESCRIBE(CreatureBuffs, highlights, colors)

// 12 bytes, then the attributes (SHOW_ATTRIBUTES) and the buffs (HAS_BUFFS_DEBUFFS):
// 12, 52, 16 or 56 bytes. Written whenever held, read exactly when flagged.
struct CreatureProfile {
    CreatureProfileFlags flags;
    std::uint32_t health = 0;
    std::uint32_t health_max = 0;
    std::optional<CreatureAttributes> attributes;
    std::optional<CreatureBuffs> buffs;

    void pack(Writer& w) const;
    static std::optional<CreatureProfile> unpack(Reader& r);
    friend bool operator==(const CreatureProfile&, const CreatureProfile&) = default;
};
VORNACLE_DESCRIBE(CreatureProfile, flags, health, health_max, attributes, buffs)

struct IdentifyObjectResponseEventData {
    Guid object_guid;
    // As received, unnamed bits included.
    IdentifyResponseFlags flags;
    bool success = false;
    vornacle_common::WorldObjectProperties properties;
    std::vector<std::uint32_t> spell_book;
    std::optional<ArmorProfile> armor_profile;
    std::optional<CreatureProfile> creature_profile;
    std::optional<WeaponProfile> weapon_profile;
    std::optional<HookProfile> hook_profile;
    std::optional<std::uint16_t> armor_highlight;
    std::optional<std::uint16_t> armor_color;
    std::optional<std::uint16_t> weapon_highlight;
    std::optional<std::uint16_t> weapon_color;
    std::optional<std::uint16_t> resist_highlight;
    std::optional<std::uint16_t> resist_color;
    std::optional<ArmorLevels> armor_levels;

    void pack(Writer& w) const;
    static std::optional<IdentifyObjectResponseEventData> unpack(Reader& r);
    friend bool operator==(const IdentifyObjectResponseEventData&, const IdentifyObjectResponseEventData&) = default;
};
VORNACLE_DESCRIBE(IdentifyObjectResponseEventData, object_guid, flags, success, properties, spell_book, armor_profile,
                  creature_profile, weapon_profile, hook_profile, armor_highlight, armor_color, weapon_highlight,
                  weapon_color, resist_highlight, resist_color, armor_levels)

struct QueryItemManaResponseEventData {
    float mana = 0;
    std::uint32_t success = 0;

    template <class Io, class Self>
    static bool fields(Io& io, Self& d) {
        return io(wire::f32, d.mana) && io(wire::u32, d.success);
    }
    VORNACLE_FIELD_RECORD(QueryItemManaResponseEventData)
};
VORNACLE_DESCRIBE(QueryItemManaResponseEventData, mana, success)

struct IdentifyObjectActionData {
    Guid guid;

    template <class Io, class Self>
    static bool fields(Io& io, Self& d) {
        return io(wire::u32, d.guid);
    }
    VORNACLE_FIELD_RECORD(IdentifyObjectActionData)
};
VORNACLE_DESCRIBE(IdentifyObjectActionData, guid)

struct QueryItemManaActionData {
    Guid target_guid;

    template <class Io, class Self>
    static bool fields(Io& io, Self& d) {
        return io(wire::u32, d.target_guid);
    }
    VORNACLE_FIELD_RECORD(QueryItemManaActionData)
};
VORNACLE_DESCRIBE(QueryItemManaActionData, target_guid)

}  // namespace vornacle_protocol
