// The open trade and the vendor last approached, as the server's trade and vendor
// events describe them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vornacle_common/describe.hpp"
#include "vornacle_common/guid.hpp"
#include "vornacle_common/properties/storage.hpp"
#include "vornacle_protocol/messages/object/identify.hpp"
#include "vornacle_protocol/messages/trade/types.hpp"

namespace vornacle_world {

using vornacle_common::Guid;

struct TradeState {
    std::vector<Guid> self_items;  // arrival order
    Guid self_guid;
    bool self_accepted = false;
    std::vector<Guid> partner_items;
    Guid partner_side_guid;
    bool partner_accepted = false;
    std::uint64_t trade_stamp = 0;  // 0 at registration; echoed by the accept action
    Guid partner_guid;
    Guid initiator_guid;

    friend bool operator==(const TradeState&, const TradeState&) = default;
};
VORNACLE_DESCRIBE(TradeState, self_items, self_guid, self_accepted, partner_items, partner_side_guid, partner_accepted,
                  trade_stamp, partner_guid, initiator_guid)

// One item of a vendor's stock, with what identification has told about it.
struct CoreVendorItem {
    Guid guid;
    std::uint32_t wcid = 0;
    vornacle_common::WorldObjectProperties properties;
    std::optional<std::int32_t> stock;
    std::vector<std::uint32_t> spell_book;
    std::optional<vornacle_protocol::ArmorProfile> armor_profile;
    std::optional<vornacle_protocol::CreatureProfile> creature_profile;
    std::optional<vornacle_protocol::WeaponProfile> weapon_profile;
    std::optional<vornacle_protocol::HookProfile> hook_profile;
    std::optional<vornacle_protocol::ArmorLevels> armor_levels;
    std::optional<std::uint16_t> armor_highlight;
    std::optional<std::uint16_t> armor_color;
    std::optional<std::uint16_t> weapon_highlight;
    std::optional<std::uint16_t> weapon_color;
    std::optional<std::uint16_t> resist_highlight;
    std::optional<std::uint16_t> resist_color;

    // Properties from the item's description; no stock when the stack size's bit 23 is
    // set, else its low 24 bits.
    static CoreVendorItem from_protocol(const vornacle_protocol::VendorItemEventData& item);
    // As for a world object: merges a successful identification in; its success.
    bool apply_identify_response(const vornacle_protocol::IdentifyObjectResponseEventData& response);

    friend bool operator==(const CoreVendorItem&, const CoreVendorItem&) = default;
};
VORNACLE_DESCRIBE(CoreVendorItem, guid, wcid, properties, stock, spell_book, armor_profile, creature_profile,
                  weapon_profile, hook_profile, armor_levels, armor_highlight, armor_color, weapon_highlight,
                  weapon_color, resist_highlight, resist_color)

struct VendorState {
    std::vector<CoreVendorItem> items;  // message order
    std::string alternate_currency_name;
    Guid vendor_guid;
    float buy_multiplier = 0;
    float sell_multiplier = 0;
    std::uint32_t merchandise_item_types = 0;
    std::uint32_t alternate_currency_wcid = 0;
    std::uint32_t alternate_currency_amount = 0;

    friend bool operator==(const VendorState&, const VendorState&) = default;
};
VORNACLE_DESCRIBE(VendorState, items, alternate_currency_name, vendor_guid, buy_multiplier, sell_multiplier,
                  merchandise_item_types, alternate_currency_wcid, alternate_currency_amount)

}  // namespace vornacle_world
