// Trade and vendor records: the player-to-player trade window, the vendor's offer
// when the player approaches it, and the buy and sell requests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vornacle_protocol/errors.hpp"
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

}  // namespace vornacle_protocol
