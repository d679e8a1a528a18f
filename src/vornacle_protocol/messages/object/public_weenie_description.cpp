/*
 * Encodes and decodes the public weenie description and the house-restrictions record it may
 * carry. One template, weenie_fields, lists every field in wire order together with the flag that
 * selects it. pack_fields drives that list with a FieldWriter and unpack_fields_into drives it
 * with a resetting FieldReader, so a single list defines both directions. The house-restrictions
 * record has its own pack and unpack, and its layout depends on its version word. A failed
 * description read puts the cursor back where it started.
 */
#include "vornacle_protocol/messages/object/public_weenie_description.hpp"

#include <algorithm>
#include <bit>

#include "vornacle_protocol/fields.hpp"

namespace vornacle_protocol {

namespace {

// From this version on the count word's top byte carries no bucket code.
constexpr std::uint32_t kUncodedBucketsVersion = 0x10000002;
// The entry count sits in the low 24 bits of the count word and the bucket code in the top byte,
// so a word of 0x04000002 means 2 entries with code 4.
constexpr std::uint32_t kCountMask = 0xFFFFFF;

// Versions above 0xFFFF put a bitmask word and a monarch guid before the count word. Version
// 0x10000 has them and version 1 does not.
bool has_owner_words(std::uint32_t version) { return version > 0xFFFF; }

// Each io call takes a wire format, an optional presence flag and a member, and the && chain stops
// at the first call that fails. Left-to-right evaluation matters when reading: weenie_flags and
// obj_desc_flags are decoded before any later call asks has() or second_header(), because those
// lambdas read the members only when they are called.
template <class Io, class D>
bool weenie_fields(Io& io, D& d) {
    using W = WeenieHeaderFlag;
    using W2 = WeenieHeaderFlag2;
    // This reads d.weenie_flags at call time, so when reading it sees the word that the first io
    // call has just decoded.
    const auto has = [&d](W::Flag flag) { return d.weenie_flags.contains(flag); };
    // When reading, obj_desc_flags is filled by the io call just before weenie_flags2, so this
    // check uses the value read from the wire.
    const auto second_header = [&d] { return d.obj_desc_flags.contains(ObjectDescriptionFlag::INCLUDES_SECOND_HEADER); };
    // Without the word that announces them, second-header bits select nothing, when
    // writing as when reading.
    const auto has2 = [&](W2::Flag flag) { return second_header() && d.weenie_flags2.contains(flag); };

    // The header; a name or id that cannot be read does not end the description.
    return io(wire::u32, d.weenie_flags) && io(wire::lenient(wire::string16), d.name) &&
           io(wire::packed_class_id, d.wcid) && io(wire::packed_id(kIconIdBase), d.icon_id) &&
           io(wire::u32, d.item_type) && io(wire::u32, d.obj_desc_flags) && io.align4() &&
           io(wire::u32, second_header(), d.weenie_flags2) &&
           // The optional fields, in wire order (not bit order).
           io(wire::lenient(wire::string16), has(W::PLURAL_NAME), d.plural_name) &&
           io(wire::u8, has(W::ITEMS_CAPACITY), d.items_capacity) &&
           io(wire::u8, has(W::CONTAINERS_CAPACITY), d.containers_capacity) &&
           io(wire::u16, has(W::AMMO_TYPE), d.ammo_type) &&
           io(wire::u32, has(W::VALUE), d.value) &&        
           io(wire::u32, has(W::USABLE), d.usable) &&      
           io(wire::f32, has(W::USE_RADIUS), d.use_radius) &&
           io(wire::u32, has(W::TARGET_TYPE), d.target_type) &&
           io(wire::u32, has(W::UI_EFFECTS), d.ui_effects) &&
           io(wire::u8, has(W::COMBAT_USE), d.combat_use) &&
           io(wire::u16, has(W::STRUCTURE), d.structure) &&
           io(wire::u16, has(W::MAX_STRUCTURE), d.max_structure) &&
           io(wire::u16, has(W::STACK_SIZE), d.stack_size) &&
           io(wire::u16, has(W::MAX_STACK_SIZE), d.max_stack_size) &&
           io(wire::u32, has(W::CONTAINER), d.container_id) &&
           io(wire::u32, has(W::WIELDER), d.wielder_id) &&
           io(wire::u32, has(W::VALID_LOCATIONS), d.valid_locations) &&
           io(wire::u32, has(W::CURRENTLY_WIELDED_LOCATION), d.currently_wielded_location) &&
           io(wire::u32, has(W::PRIORITY), d.priority) &&
           io(wire::u8, has(W::RADAR_BLIP_COLOR), d.radar_blip_color) &&
           io(wire::u8, has(W::RADAR_BEHAVIOR), d.radar_behavior) &&
           io(wire::u16, has(W::PSCRIPT), d.pscript) &&
           io(wire::f32, has(W::WORKMANSHIP), d.workmanship) &&
           io(wire::u16, has(W::BURDEN), d.burden) &&
           io(wire::u16, has(W::SPELL), d.spell) &&  
           io(wire::u32, has(W::HOUSE_OWNER), d.house_owner) &&
           io(wire::record, has(W::HOUSE_RESTRICTIONS), d.house_restrictions) &&
           io(wire::u32, has(W::HOOK_ITEM_TYPES), d.hook_item_types) &&
           io(wire::u32, has(W::MONARCH), d.monarch) &&
           io(wire::u16, has(W::HOOK_TYPE), d.hook_type) &&
           io(wire::packed_id(kIconIdBase), has(W::ICON_OVERLAY), d.icon_overlay) &&
           io(wire::packed_id(kIconIdBase), has2(W2::ICON_UNDERLAY), d.icon_underlay) &&
           io(wire::u32, has(W::MATERIAL_TYPE), d.material_type) &&
           io(wire::u32, has2(W2::COOLDOWN), d.cooldown) &&
           io(wire::f64, has2(W2::COOLDOWN_DURATION), d.cooldown_duration) &&
           io(wire::u32, has2(W2::PET_OWNER), d.pet_owner) && io.align4();
}

}  // namespace

// The layout is the version word, then the owner words if the version calls for them, then the
// count word, then two u32 words per entry. Missing owner values are written as 0 and a default
// Guid.
void HouseRestrictionsData::pack(Writer& w) const {
    w.scalar(version);
    if (has_owner_words(version)) {
        w.scalar(bitmask.value_or(0));
        w.write(monarch_id.value_or(Guid{}));
    }
    // Entries beyond kMaxEntries are dropped so that the count fits in the 24 bits below the code.
    const std::size_t count = std::min(entries.size(), kMaxEntries);
    std::uint32_t code = 0;
    // The code is the trailing-zero count plus one, so bucket_count 8 gives 3 + 1 = 4. A
    // bucket_count of 0 and versions from kUncodedBucketsVersion on both leave the top byte at 0.
    if (version < kUncodedBucketsVersion && bucket_count != 0) code = std::countr_zero(bucket_count) + 1;
    // With 2 entries and code 4 this writes 0x04000002.
    w.scalar(static_cast<std::uint32_t>(count) | code << 24);
    for (std::size_t i = 0; i < count; ++i) {
        w.scalar(entries[i].first);
        w.scalar(entries[i].second);
    }
}

std::optional<HouseRestrictionsData> HouseRestrictionsData::unpack(Reader& r) {
    HouseRestrictionsData d;
    auto version = r.scalar<std::uint32_t>();
    // If even the version word is missing, nothing is returned.
    if (!version) return std::nullopt;
    d.version = *version;
    if (has_owner_words(d.version)) {
        auto bitmask = r.scalar<std::uint32_t>();
        auto monarch = r.read<Guid>();
        // Both owner words must be read; if either is missing the record fails.
        if (!bitmask || !monarch) return std::nullopt;
        d.bitmask = *bitmask;
        d.monarch_id = *monarch;
    } else {
        // Old versions carry no owner words, and only version 1 means an open house. Any other old
        // version sets open_house to false, while bitmask and monarch_id stay empty.
        d.open_house = d.version == 1;
    }
    auto word = r.scalar<std::uint32_t>();
    if (!word) return std::nullopt;
    const std::uint32_t count = *word & kCountMask;
    const std::uint32_t code = *word >> 24;
    // This undoes the encoding: code 4 gives 1 << 3 = 8. The % 32 keeps the shift below 32 for
    // top-byte codes from 33 to 255.
    if (d.version < kUncodedBucketsVersion && code != 0) d.bucket_count = 1u << ((code - 1) % 32);
    // Each entry is 8 bytes. The check is done in 64 bits and fails before any entry is read,
    // which is what makes the unchecked dereferences in the loop below hold.
    if (std::uint64_t{count} * 8 > r.remaining()) return std::nullopt;
    d.entries.reserve(r.reserve_bound(count, 8));
    for (std::uint32_t i = 0; i < count; ++i) {
        // The first word is read into a local so that the two reads happen in wire order. The
        // order in which function arguments are evaluated is unspecified.
        const auto first = *r.scalar<std::uint32_t>();
        d.entries.emplace_back(first, *r.scalar<std::uint32_t>());
    }
    return d;
}

// The bool from the field list is not used when writing.
void PublicWeenieDescription::pack_fields(Writer& w) const {
    FieldWriter io(w);
    weenie_fields(io, *this);
    io.close();
}

bool PublicWeenieDescription::unpack_fields_into(Reader& r, Guid guid, PublicWeenieDescription& out) {
    // A failed read restores this position, so the caller sees the cursor right after the guid it
    // read itself.
    const std::size_t start = r.cursor();
    out.guid = guid;
    // The list covers every member but the guid, so resetting what it does not select
    // leaves nothing of an earlier value behind.
    FieldReader<Unselected::Reset> io(r);
    // Unselected members are reset, so a successful read over an earlier record keeps none of its
    // old values.
    if (weenie_fields(io, out)) return true;
    r.set_cursor(start);
    return false;
}

// The record is built through read_in_place, with unpack_fields_into doing the decoding and
// reporting success.
std::optional<PublicWeenieDescription> PublicWeenieDescription::unpack_fields(Reader& r, Guid guid) {
    return read_in_place<PublicWeenieDescription>(
        [&](PublicWeenieDescription& out) { return unpack_fields_into(r, guid, out); });
}

}  // namespace vornacle_protocol
