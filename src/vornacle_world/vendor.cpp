/*
 * Builds one vendor stock item from its protocol event: properties, guid and wcid come from the
 * item's description, the stock count is unpacked from the packed stack size, and all six
 * highlight and color fields start at zero. Identification responses go to the shared identify
 * code.
 */
#include "vornacle_world/vendor.hpp"

#include "vornacle_world/hydration.hpp"
#include "vornacle_world/identify.hpp"

namespace vornacle_world {

namespace {

constexpr std::uint32_t kStockUnlimitedBit = 1u << 23;
constexpr std::uint32_t kStockMask = 0x00FFFFFFu;

}  // namespace

CoreVendorItem CoreVendorItem::from_protocol(const vornacle_protocol::VendorItemEventData& item) {
    CoreVendorItem out;
    hydrate_from_pwd(out.properties, item.description);
    out.guid = item.description.guid;
    out.wcid = item.description.wcid;
    // Example: 0x00800005 has bit 23 set and leaves stock empty; 0x00000005 gives stock 5.
    if ((item.packed_stack_size & kStockUnlimitedBit) == 0) {
        out.stock = static_cast<std::int32_t>(item.packed_stack_size & kStockMask);
    }
    out.armor_highlight = 0;
    out.armor_color = 0;
    out.weapon_highlight = 0;
    out.weapon_color = 0;
    out.resist_highlight = 0;
    out.resist_color = 0;
    return out;
}

bool CoreVendorItem::apply_identify_response(const vornacle_protocol::IdentifyObjectResponseEventData& response) {
    return identify::apply_identify_response(*this, response);
}

}  // namespace vornacle_world
