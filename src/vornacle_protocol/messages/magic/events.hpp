// Magic events: spell-book changes and the enchantment add, refresh, remove,
// dispel and purge events.
//
// The enchantment events carry `target` and `sequence` as copies of the game-event
// envelope's header. They are not part of the payload: `unpack(r, target, sequence)`
// reads the payload and fills the copies from the header the envelope has just read,
// and `pack` writes the payload alone (the envelope writes its own header).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "vornacle_common/describe.hpp"
#include "vornacle_protocol/codec.hpp"
#include "vornacle_protocol/record.hpp"
#include "vornacle_protocol/messages/magic/types.hpp"

namespace vornacle_protocol {

// --- Spell book (plain payloads) ---------------------------------------------

struct MagicUpdateSpellEventData {
    // Travels as the first u16 of a SpellPair, so the whole record is 4 bytes with no header.
    std::uint16_t spell_id = 0;
    std::uint16_t layer = 0;

    void pack(Writer& w) const;
    // Reads no envelope header, unlike the enchantment records below.
    static std::optional<MagicUpdateSpellEventData> unpack(Reader& r);
    friend bool operator==(const MagicUpdateSpellEventData&, const MagicUpdateSpellEventData&) = default;
};
VORNACLE_DESCRIBE(MagicUpdateSpellEventData, spell_id, layer)

struct MagicRemoveSpellEventData {
    // Same 4-byte layout and codec as the update record; the two differ only by type.
    std::uint16_t spell_id = 0;
    std::uint16_t layer = 0;

    void pack(Writer& w) const;
    static std::optional<MagicRemoveSpellEventData> unpack(Reader& r);
    friend bool operator==(const MagicRemoveSpellEventData&, const MagicRemoveSpellEventData&) = default;
};
VORNACLE_DESCRIBE(MagicRemoveSpellEventData, spell_id, layer)

// --- Enchantments (header copies) --------------------------------------------

struct MagicUpdateEnchantmentEventData {
    // Never on the wire: pack skips it and unpack copies it from its argument, so records that
    // differ only here pack to identical bytes yet compare unequal.
    Guid target{};
    std::uint32_t sequence = 0;
    // The whole payload; a record that fails to read yields no event.
    Enchantment enchantment{};

    void pack(Writer& w) const;
    static std::optional<MagicUpdateEnchantmentEventData> unpack(Reader& r, Guid target, std::uint32_t sequence);
    // Equality includes the header copies, so a round trip compares equal only when unpack is
    // given the same target and sequence.
    friend bool operator==(const MagicUpdateEnchantmentEventData&, const MagicUpdateEnchantmentEventData&) = default;
};
VORNACLE_DESCRIBE(MagicUpdateEnchantmentEventData, target, sequence, enchantment)

struct MagicUpdateMultipleEnchantmentsEventData {
    Guid target{};
    std::uint32_t sequence = 0;
    // Packed with write_counted and read back with Enchantment::kFixedSize bytes per entry.
    std::vector<Enchantment> enchantments{};

    void pack(Writer& w) const;
    static std::optional<MagicUpdateMultipleEnchantmentsEventData> unpack(Reader& r, Guid target,
                                                                          std::uint32_t sequence);
    friend bool operator==(const MagicUpdateMultipleEnchantmentsEventData&,
                           const MagicUpdateMultipleEnchantmentsEventData&) = default;
};
VORNACLE_DESCRIBE(MagicUpdateMultipleEnchantmentsEventData, target, sequence, enchantments)

struct MagicRemoveEnchantmentEventData {
    Guid target{};
    std::uint32_t sequence = 0;
    // Only these two fields come from the payload, 4 bytes in all.
    std::uint16_t spell_id = 0;
    std::uint16_t layer = 0;

    // Packs the spell pair only, leaving the header to the envelope.
    void pack(Writer& w) const;
    static std::optional<MagicRemoveEnchantmentEventData> unpack(Reader& r, Guid target, std::uint32_t sequence);
    friend bool operator==(const MagicRemoveEnchantmentEventData&, const MagicRemoveEnchantmentEventData&) = default;
};
VORNACLE_DESCRIBE(MagicRemoveEnchantmentEventData, target, sequence, spell_id, layer)

struct MagicRemoveMultipleEnchantmentsEventData {
    Guid target{};
    std::uint32_t sequence = 0;
    // Each pair is 4 bytes; a failed list read drops the whole record.
    std::vector<SpellPair> spells{};

    void pack(Writer& w) const;
    // Cannot return a partial list: the seed list is replaced only when every entry is read.
    static std::optional<MagicRemoveMultipleEnchantmentsEventData> unpack(Reader& r, Guid target,
                                                                          std::uint32_t sequence);
    friend bool operator==(const MagicRemoveMultipleEnchantmentsEventData&,
                           const MagicRemoveMultipleEnchantmentsEventData&) = default;
};
VORNACLE_DESCRIBE(MagicRemoveMultipleEnchantmentsEventData, target, sequence, spells)

struct MagicDispelEnchantmentEventData {
    Guid target{};
    std::uint32_t sequence = 0;
    // Same layout as removal; only the record type differs.
    std::uint16_t spell_id = 0;
    std::uint16_t layer = 0;

    void pack(Writer& w) const;
    // Seeded with the header copies, then only the spell pair is read.
    static std::optional<MagicDispelEnchantmentEventData> unpack(Reader& r, Guid target, std::uint32_t sequence);
    friend bool operator==(const MagicDispelEnchantmentEventData&, const MagicDispelEnchantmentEventData&) = default;
};
VORNACLE_DESCRIBE(MagicDispelEnchantmentEventData, target, sequence, spell_id, layer)

struct MagicDispelMultipleEnchantmentsEventData {
    Guid target{};
    std::uint32_t sequence = 0;
    // Read the same way as the remove-multiple list.
    std::vector<SpellPair> spells{};

    void pack(Writer& w) const;
    static std::optional<MagicDispelMultipleEnchantmentsEventData> unpack(Reader& r, Guid target,
                                                                          std::uint32_t sequence);
    friend bool operator==(const MagicDispelMultipleEnchantmentsEventData&,
                           const MagicDispelMultipleEnchantmentsEventData&) = default;
};
VORNACLE_DESCRIBE(MagicDispelMultipleEnchantmentsEventData, target, sequence, spells)

// The purges have no payload bytes: only the header copies.
struct MagicPurgeEnchantmentsEventData {
    // With no payload, both fields come only from the envelope header.
    Guid target{};
    std::uint32_t sequence = 0;

    // Writes nothing, so packing gives an empty payload.
    void pack(Writer&) const {}
    // Reads nothing and cannot fail; any bytes left in the reader stay unread.
    static std::optional<MagicPurgeEnchantmentsEventData> unpack(Reader&, Guid target, std::uint32_t sequence) {
        return MagicPurgeEnchantmentsEventData{target, sequence};
    }
    friend bool operator==(const MagicPurgeEnchantmentsEventData&, const MagicPurgeEnchantmentsEventData&) = default;
};
VORNACLE_DESCRIBE(MagicPurgeEnchantmentsEventData, target, sequence)

struct MagicPurgeBadEnchantmentsEventData {
    Guid target{};
    std::uint32_t sequence = 0;

    void pack(Writer&) const {}
    // Like the purge above: always succeeds and consumes no bytes.
    static std::optional<MagicPurgeBadEnchantmentsEventData> unpack(Reader&, Guid target, std::uint32_t sequence) {
        return MagicPurgeBadEnchantmentsEventData{target, sequence};
    }
    friend bool operator==(const MagicPurgeBadEnchantmentsEventData&,
                           const MagicPurgeBadEnchantmentsEventData&) = default;
};
VORNACLE_DESCRIBE(MagicPurgeBadEnchantmentsEventData, target, sequence)

}  // namespace vornacle_protocol
