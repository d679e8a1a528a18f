// The player description: the server's full account of the player's own character,
// sent once as it enters the world (game event 0x13).
//
// Its property tables land in a `WorldObjectProperties` through the store's raw-key
// entry points, so the store alone decides which keys are kept. The gameplay-options
// block near the end has no length on the wire: the reader finds where it ends by
// trying each 4-aligned offset until the inventory and equipment lists read cleanly to
// the exact end of the message. Offsets count from the start of the reader's slice,
// which begins with the message's opcode.
//
// `guid` and `sequence` are copies of the event envelope's header: `unpack` takes them
// as arguments and `pack` never writes them (nor `name` and `pos`, which are derived).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vornacle_common/character.hpp"
#include "vornacle_common/describe.hpp"
#include "vornacle_common/position.hpp"
#include "vornacle_common/properties/flat_map.hpp"
#include "vornacle_common/properties/storage.hpp"
#include "vornacle_protocol/codec.hpp"
#include "vornacle_protocol/messages/magic/types.hpp"
#include "vornacle_protocol/messages/player/shortcuts.hpp"
#include "vornacle_protocol/messages/player/skills.hpp"

namespace vornacle_protocol {

// One attribute (keys 1-6) or vital (keys 7-9); only vitals have `current`.
struct Attribute {
    std::uint32_t ranks = 0;
    std::uint32_t start = 0;
    std::uint32_t xp = 0;
    std::optional<std::uint32_t> current{};

    friend bool operator==(const Attribute&, const Attribute&) = default;
};
VORNACLE_DESCRIBE(Attribute, ranks, start, xp, current)

// A carried object and the kind of container it is (0 to 2).
struct InventoryEntry {
    Guid guid{};
    std::uint32_t container_type = 0;

    friend bool operator==(const InventoryEntry&, const InventoryEntry&) = default;
};
VORNACLE_DESCRIBE(InventoryEntry, guid, container_type)

struct EquippedObject {
    Guid guid{};
    std::uint32_t location = 0;
    std::uint32_t priority = 0;

    friend bool operator==(const EquippedObject&, const EquippedObject&) = default;
};
VORNACLE_DESCRIBE(EquippedObject, guid, location, priority)

// A spell component the player wants kept in stock.
struct DesiredComponent {
    std::uint32_t id = 0;
    std::uint32_t amount = 0;

    friend bool operator==(const DesiredComponent&, const DesiredComponent&) = default;
};
VORNACLE_DESCRIBE(DesiredComponent, id, amount)

struct PlayerDescriptionEventData {
    Guid guid{};
    std::uint32_t sequence = 0;
    std::string name = "Unknown";
    std::uint32_t wee_type = 0;
    std::optional<vornacle_common::WorldPosition> pos{};
    vornacle_common::WorldObjectProperties properties{};
    vornacle_common::FlatMap<std::uint32_t, vornacle_common::WorldPosition> positions{};
    vornacle_common::FlatMap<std::uint32_t, Attribute> attributes{};
    vornacle_common::FlatMap<std::uint32_t, CreatureSkill> skills{};
    std::vector<Enchantment> enchantments{};
    vornacle_common::FlatMap<std::uint32_t, float> spells{};
    bool has_health = false;
    vornacle_common::CharacterOptions1 options1{};
    vornacle_common::CharacterOptions2 options2{};
    std::vector<Shortcut> shortcuts{};
    std::vector<std::vector<std::uint32_t>> hotbar_spells{};
    std::vector<DesiredComponent> desired_comps{};
    std::uint32_t spellbook_filters = 0;
    Bytes gameplay_options{};
    std::vector<InventoryEntry> inventory{};
    std::vector<EquippedObject> equipped_objects{};

    void pack(Writer& w) const;
    // Reads the payload at the cursor; `target` and `sequence` are the envelope's.
    // No value, and the cursor unchanged, when the bytes run short or a value is refused.
    static std::optional<PlayerDescriptionEventData> unpack(Reader& r, Guid target, std::uint32_t sequence);
    // The same, decoded into `out`; on failure `out` is valid but unspecified.
    static bool unpack_into(Reader& r, PlayerDescriptionEventData& out, Guid target, std::uint32_t sequence);

    friend bool operator==(const PlayerDescriptionEventData&, const PlayerDescriptionEventData&) = default;
};
VORNACLE_DESCRIBE(PlayerDescriptionEventData, guid, sequence, name, wee_type, pos, properties, positions, attributes,
                  skills, enchantments, spells, has_health, options1, options2, shortcuts, hotbar_spells,
                  desired_comps, spellbook_filters, gameplay_options, inventory, equipped_objects)

// --- The closing lists -------------------------------------------------------

struct InventoryAndEquipped {
    std::vector<InventoryEntry> inventory{};
    std::vector<EquippedObject> equipped{};

    friend bool operator==(const InventoryAndEquipped&, const InventoryAndEquipped&) = default;
};

inline constexpr std::uint32_t kMaxDescribedObjects = 10000;

// Inventory count and entries, then equipped count and entries. Refuses a count above
// 10000 and a container type above 2. On success the cursor stands after the last entry.
std::optional<InventoryAndEquipped> unpack_inventory_and_equipped_strict(Reader& r);

struct GameplayOptionsEnd {
    InventoryAndEquipped lists{};
    std::size_t inventory_start = 0;  // where the inventory count begins
    std::size_t end = 0;              // always the message length

    friend bool operator==(const GameplayOptionsEnd&, const GameplayOptionsEnd&) = default;
};

// The earliest 4-aligned offset at or after `start` from which the strict lists read
// to exactly the end of `message`; no value when there is none.
std::optional<GameplayOptionsEnd> find_inventory_start_after_gameplay_options(std::span<const std::uint8_t> message,
                                                                               std::size_t start);

}  // namespace vornacle_protocol
