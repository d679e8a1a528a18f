/*
 * Packs and unpacks the three wield records that carry an equip mask. Each unpack reads its fields
 * in wire order and stops at the first one that is short, so no later field is read once one
 * fails. Pack writes the same fields in the same order, with the mask as held.
 */
#include "vornacle_protocol/messages/inventory/types.hpp"

namespace vornacle_protocol {
namespace {

// The wield records keep bits 0-30 of the mask read.
std::optional<EquipMask> read_slot_mask(Reader& r) {
    auto bits = r.scalar<std::uint32_t>();
    if (!bits) return std::nullopt;
    // An all-ones word 0xFFFFFFFF comes back as 0x7FFFFFFF; the write side keeps bit 31.
    return EquipMask::from_bits(*bits & 0x7FFFFFFFu);
}

}  // namespace

void GetAndWieldItemActionData::pack(Writer& w) const {
    w.write(item_guid);
    w.write(equip_mask);
}

std::optional<GetAndWieldItemActionData> GetAndWieldItemActionData::unpack(Reader& r) {
    auto guid = r.read<Guid>();
    auto mask = guid ? read_slot_mask(r) : std::nullopt;
    if (!mask) return std::nullopt;
    return GetAndWieldItemActionData{*guid, *mask};
}

void StackableSplitToWieldActionData::pack(Writer& w) const {
    w.write(stack_guid);
    w.write(equip_mask);
    w.scalar(amount);
}

std::optional<StackableSplitToWieldActionData> StackableSplitToWieldActionData::unpack(Reader& r) {
    auto guid = r.read<Guid>();
    auto mask = guid ? read_slot_mask(r) : std::nullopt;
    // The signed amount is read only once both guid and mask have succeeded.
    auto amount = mask ? r.scalar<std::int32_t>() : std::nullopt;
    if (!amount) return std::nullopt;
    return StackableSplitToWieldActionData{*guid, *mask, *amount};
}

void WieldObjectEventData::pack(Writer& w) const {
    w.write(object_guid);
    w.write(equip_mask);
}

std::optional<WieldObjectEventData> WieldObjectEventData::unpack(Reader& r) {
    auto guid = r.read<Guid>();
    auto mask = guid ? read_slot_mask(r) : std::nullopt;
    if (!mask) return std::nullopt;
    return WieldObjectEventData{*guid, *mask};
}

}  // namespace vornacle_protocol
