// Trade and vendor records: the player-to-player trade window, the vendor's offer
// when the player approaches it, and the buy and sell requests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vornacle_protocol/errors.hpp"
#include "vornacle_protocol/messages/object/public_weenie_description.hpp"
#include "vornacle_protocol/record.hpp"

namespace vornacle_protocol {

// --- Trade window --------------------------------------------------------------

VORNACLE_WIRE_RECORD(OpenTradeNegotiationsActionData, (Guid, trade_partner_guid));
VORNACLE_WIRE_RECORD(AddToTradeActionData, (Guid, item_guid), (std::uint32_t, trade_slot));
VORNACLE_WIRE_RECORD(AcceptTradeActionData, (Guid, partner_guid), (double, trade_stamp), (std::uint32_t, trade_status),
                     (Guid, initiator_guid), (std::uint32_t, initiator_accepts), (std::uint32_t, partner_accepts));
VORNACLE_WIRE_RECORD(RegisterTradeEventData, (Guid, initiator), (Guid, partner), (std::uint64_t, unknown));
VORNACLE_WIRE_RECORD(OpenTradeEventData, (Guid, partner_guid));
VORNACLE_WIRE_RECORD(CloseTradeEventData, (std::uint32_t, reason));
VORNACLE_WIRE_RECORD(AddToTradeEventData, (Guid, object_guid), (std::uint32_t, trade_side), (std::uint32_t, slot));
VORNACLE_WIRE_RECORD(AcceptTradeEventData, (Guid, who_accepted));
VORNACLE_WIRE_RECORD(DeclineTradeEventData, (Guid, who_declined));
VORNACLE_WIRE_RECORD(ResetTradeEventData, (Guid, who_reset));
VORNACLE_WIRE_RECORD(TradeFailureEventData, (Guid, object_guid), (WeenieError, reason));

// --- Vendor --------------------------------------------------------------------

// One line of a buy or sell request.
VORNACLE_WIRE_RECORD(ItemProfileActionData, (std::int32_t, amount), (Guid, object_guid));

using ItemProfileList = CountedList<ItemProfileActionData, 8>;

// Buy and sell share a layout but are distinct requests.
VORNACLE_WIRE_RECORD(BuyActionData, (Guid, vendor_guid), (ItemProfileList, items));
VORNACLE_WIRE_RECORD(SellActionData, (Guid, vendor_guid), (ItemProfileList, items));

// One item of a vendor's offer: the stack size, then the item's public description
// (its guid, then the description's own fields).
struct VendorItemEventData {
    std::uint32_t packed_stack_size = 0;
    PublicWeenieDescription description;

    void pack(Writer& w) const;
    static std::optional<VendorItemEventData> unpack(Reader& r);
    friend bool operator==(const VendorItemEventData&, const VendorItemEventData&) = default;
};
VORNACLE_DESCRIBE(VendorItemEventData, packed_stack_size, description)

using VendorItemList = CountedList<VendorItemEventData, 8>;

VORNACLE_WIRE_RECORD(ApproachVendorEventData, (Guid, vendor_guid), (std::uint32_t, merchandise_item_types),
                     (std::uint32_t, merchandise_min_value), (std::uint32_t, merchandise_max_value),
                     (std::uint32_t, deal_magical_items), (float, buy_multiplier), (float, sell_multiplier),
                     (std::uint32_t, alternate_currency_wcid), (std::uint32_t, alternate_currency_amount),
                     (std::string, alternate_currency_name), (VendorItemList, items));

}  // namespace vornacle_protocol
