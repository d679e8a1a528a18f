// Inventory records: picking up, wielding, dropping, giving, moving, merging,
// splitting and salvaging items, and the server's answers about where items went.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "vornacle_common/properties/inventory.hpp"
#include "vornacle_protocol/errors.hpp"
#include "vornacle_protocol/record.hpp"

namespace vornacle_protocol {

using vornacle_common::EquipMask;

// Equip masks of the wield records are read with bit 31 cleared and written as held.
struct GetAndWieldItemActionData {
    Guid item_guid;
    // Because only unpack clears bit 31, a mask built with that bit set packs to bytes that do not
    // unpack to an equal record.
    EquipMask equip_mask;

    void pack(Writer& w) const;
    static std::optional<GetAndWieldItemActionData> unpack(Reader& r);
    // Defaulted equality compares every field, which the tests rely on for round trips.
    friend bool operator==(const GetAndWieldItemActionData&, const GetAndWieldItemActionData&) = default;
};
VORNACLE_DESCRIBE(GetAndWieldItemActionData, item_guid, equip_mask)

struct StackableSplitToWieldActionData {
    Guid stack_guid;
    EquipMask equip_mask;
    // Packed as a signed 32-bit word after the 8 bytes of guid and mask, so the record is 12 bytes
    // long.
    std::int32_t amount = 0;

    void pack(Writer& w) const;
    static std::optional<StackableSplitToWieldActionData> unpack(Reader& r);
    friend bool operator==(const StackableSplitToWieldActionData&, const StackableSplitToWieldActionData&) = default;
};
VORNACLE_DESCRIBE(StackableSplitToWieldActionData, stack_guid, equip_mask, amount)

struct WieldObjectEventData {
    Guid object_guid;
    EquipMask equip_mask;

    void pack(Writer& w) const;
    static std::optional<WieldObjectEventData> unpack(Reader& r);
    friend bool operator==(const WieldObjectEventData&, const WieldObjectEventData&) = default;
};
VORNACLE_DESCRIBE(WieldObjectEventData, object_guid, equip_mask)

// --- Actions -------------------------------------------------------------------

VORNACLE_WIRE_RECORD(PutItemInContainerActionData, (Guid, item_guid), (Guid, container_guid), (std::uint32_t, placement));
VORNACLE_WIRE_RECORD(DropItemActionData, (Guid, item_guid));
VORNACLE_WIRE_RECORD(StackableMergeActionData, (Guid, merge_from_guid), (Guid, merge_to_guid), (std::int32_t, amount));
VORNACLE_WIRE_RECORD(StackableSplitToContainerActionData, (Guid, stack_guid), (Guid, container_guid), (std::int32_t, place),
                     (std::int32_t, amount));
VORNACLE_WIRE_RECORD(StackableSplitTo3DActionData, (Guid, stack_guid), (std::int32_t, amount));
VORNACLE_WIRE_RECORD(GiveObjectRequestActionData, (Guid, target_guid), (Guid, item_guid), (std::int32_t, amount));
VORNACLE_WIRE_RECORD(NoLongerViewingContentsActionData, (Guid, container_guid));

using GuidList = CountedList<Guid, 4>;
VORNACLE_WIRE_RECORD(SalvageItemsWithActionData, (Guid, tool_guid), (GuidList, items));

// --- Events and messages -------------------------------------------------------

VORNACLE_WIRE_RECORD(ViewContentsEventItem, (Guid, guid), (std::uint32_t, container_type));
VORNACLE_WIRE_RECORD(InventoryPutObjInContainerEventData, (Guid, item_guid), (Guid, container_guid), (std::uint32_t, slot),
                     (std::uint32_t, container_type));
VORNACLE_WIRE_RECORD(CloseGroundContainerEventData, (Guid, container_guid));
// A code with no named enumerator is kept as read and packs back to the same four bytes, rather
// than becoming None.
VORNACLE_WIRE_RECORD(InventoryServerSaveFailedEventData, (Guid, item_guid), (WeenieError, error));
VORNACLE_WIRE_RECORD(InventoryPutObjectIn3DEventData, (Guid, object_guid));
VORNACLE_WIRE_RECORD(InventoryRemoveObjectData, (Guid, object_guid));
// 13 bytes: the sequence byte, then three unaligned words.
VORNACLE_WIRE_RECORD(SetStackSizeData, (std::uint8_t, sequence), (Guid, object_guid), (std::uint32_t, stack_size),
                     (std::uint32_t, value));

using ViewContentsList = CountedList<ViewContentsEventItem, 8>;
// Container guid, then a u32 count, then 8-byte items; a count of 3 with only two items behind it
// fails.
VORNACLE_WIRE_RECORD(ViewContentsEventData, (Guid, container), (ViewContentsList, items));

}  // namespace vornacle_protocol
