// The public weenie description: the item-and-object part of an object description
// that every client may see (name, class, icon, item type and about thirty optional
// properties), and the house-access record it may carry. It ends every object
// description and describes each vendor item.
//
// The enclosing record writes the object's guid itself, just before these fields:
//
//     w.write(desc.guid);
//     desc.pack_fields(w);
//     ...
//     auto guid = r.read<Guid>();
//     auto desc = PublicWeenieDescription::unpack_fields(r, *guid);
//
// Optional fields are present exactly when their flag bit was set on reading. The
// wire carries many of them narrower than their field (u8, u16): writing keeps the
// low bits, reading widens with zeros. A record meant for the wire keeps its flags and
// its values consistent; an absent selected value is written as 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/ranges.h>

#include "vornacle_common/describe.hpp"
#include "vornacle_common/properties/object.hpp"
#include "vornacle_protocol/codec.hpp"

namespace vornacle_protocol {

using vornacle_common::ObjectDescriptionFlag;
using vornacle_common::WeenieHeaderFlag;
using vornacle_common::WeenieHeaderFlag2;

// Who may enter a house. Versions up to 0xFFFF carry no bitmask and monarch and say
// "open" by being version 1; later versions carry both and never `open_house`.
struct HouseRestrictionsData {
    std::uint32_t version = 0;
    std::optional<std::uint32_t> bitmask;
    std::optional<Guid> monarch_id;
    std::optional<bool> open_house;
    // A power of two or 0, carried as a code in the top byte of the count word.
    std::uint32_t bucket_count = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> entries;

    // At most this many entries fit the 24-bit count; the writer writes no more.
    static constexpr std::size_t kMaxEntries = 0xFFFFFF;

    void pack(Writer& w) const;
    static std::optional<HouseRestrictionsData> unpack(Reader& r);
    friend bool operator==(const HouseRestrictionsData&, const HouseRestrictionsData&) = default;
};
VORNACLE_DESCRIBE(HouseRestrictionsData, version, bitmask, monarch_id, open_house, bucket_count, entries)

struct PublicWeenieDescription {
    Guid guid;
    WeenieHeaderFlag weenie_flags;
    std::optional<std::string> name;
    std::uint32_t wcid = 0;
    std::uint32_t icon_id = 0;
    std::uint32_t item_type = 0;
    ObjectDescriptionFlag obj_desc_flags;
    // Read only when `obj_desc_flags` has INCLUDES_SECOND_HEADER; 0 otherwise.
    WeenieHeaderFlag2 weenie_flags2;
    std::optional<HouseRestrictionsData> house_restrictions;
    std::optional<std::string> plural_name;
    std::optional<std::uint32_t> items_capacity;
    std::optional<std::uint32_t> containers_capacity;
    std::optional<std::uint32_t> value;
    std::optional<std::uint32_t> usable;
    std::optional<float> use_radius;
    std::optional<Guid> monarch;
    std::optional<std::uint32_t> ui_effects;
    std::optional<std::uint32_t> ammo_type;
    std::optional<std::uint32_t> combat_use;
    std::optional<std::uint32_t> structure;
    std::optional<std::uint32_t> max_structure;
    std::optional<std::uint32_t> stack_size;
    std::optional<std::uint32_t> max_stack_size;
    std::optional<Guid> container_id;
    std::optional<Guid> wielder_id;
    std::optional<std::uint32_t> valid_locations;
    std::optional<std::uint32_t> currently_wielded_location;
    std::optional<std::uint32_t> priority;
    std::optional<std::uint32_t> target_type;
    std::optional<std::uint32_t> radar_blip_color;
    std::optional<std::uint32_t> burden;
    std::optional<std::uint32_t> spell;
    std::optional<std::uint32_t> radar_behavior;
    std::optional<float> workmanship;
    std::optional<Guid> house_owner;
    std::optional<std::uint32_t> pscript;
    std::optional<std::uint32_t> hook_type;
    std::optional<std::uint32_t> hook_item_types;
    std::optional<std::uint32_t> icon_overlay;
    std::optional<std::uint32_t> material_type;
    std::optional<std::uint32_t> icon_underlay;
    std::optional<std::uint32_t> cooldown;
    std::optional<double> cooldown_duration;
    std::optional<Guid> pet_owner;

    // Everything after the guid, ending 4-byte aligned.
    void pack_fields(Writer& w) const;
    // Everything after the guid, which the caller has read; the cursor stays where it
    // was when the description fails.
    static std::optional<PublicWeenieDescription> unpack_fields(Reader& r, Guid guid);
    // The same into `out`, reusing the storage it holds; on failure `out` is valid but
    // unspecified and the cursor is where it was.
    static bool unpack_fields_into(Reader& r, Guid guid, PublicWeenieDescription& out);

    friend bool operator==(const PublicWeenieDescription&, const PublicWeenieDescription&) = default;
};
VORNACLE_DESCRIBE(PublicWeenieDescription, guid, weenie_flags, name, wcid, icon_id, item_type, obj_desc_flags,
                  weenie_flags2, house_restrictions, plural_name, items_capacity, containers_capacity, value, usable,
                  use_radius, monarch, ui_effects, ammo_type, combat_use, structure, max_structure, stack_size,
                  max_stack_size, container_id, wielder_id, valid_locations, currently_wielded_location, priority,
                  target_type, radar_blip_color, burden, spell, radar_behavior, workmanship, house_owner, pscript,
                  hook_type, hook_item_types, icon_overlay, material_type, icon_underlay, cooldown, cooldown_duration,
                  pet_owner)

}  // namespace vornacle_protocol
