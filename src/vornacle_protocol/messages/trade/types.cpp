/*
 * Writes and reads one line of a vendor offer: the u32 stack size, the item's guid, then the
 * description's other fields. unpack_fields reads those with the guid already in hand. A short
 * read at any step gives no value.
 */
#include "vornacle_protocol/messages/trade/types.hpp"

namespace vornacle_protocol {

void VendorItemEventData::pack(Writer& w) const {
    w.scalar(packed_stack_size);
    w.write(description.guid);
    description.pack_fields(w);
}

std::optional<VendorItemEventData> VendorItemEventData::unpack(Reader& r) {
    auto stack = r.scalar<std::uint32_t>();
    auto guid = stack ? r.read<Guid>() : std::nullopt;
    if (!guid) return std::nullopt;
    auto description = PublicWeenieDescription::unpack_fields(r, *guid);
    if (!description) return std::nullopt;
    return VendorItemEventData{*stack, std::move(*description)};
}

}  // namespace vornacle_protocol
