// Player stat updates and the player-create message.
//
// One record per stat kind serves both wire forms. The private form (about the
// player's own character) is `sequence` then the fields; the public form (about
// any creature) puts the object id right after `sequence`. Which form travels is
// the message's choice, so the record does not say: wrap it to pack or unpack it
// in one form,
//
//     w.write(PublicStatUpdate<UpdateVital>{vital});
//     auto update = r.read<PrivateStatUpdate<UpdateAttribute>>();   // ->update
//
// Reading the private form leaves the object id absent; writing it ignores the id.
// A public update is always built with its id.
#pragma once

#include <cassert>
#include <cstdint>
#include <optional>

#include "vornacle_common/describe.hpp"
#include "vornacle_protocol/codec.hpp"

namespace vornacle_protocol {

struct UpdateAttribute {
    std::uint8_t sequence = 0;
    std::optional<Guid> object_guid{};
    std::uint32_t attribute = 0;
    std::uint32_t ranks = 0;
    std::uint32_t start = 0;
    std::uint32_t xp = 0;

    static constexpr std::size_t kFieldsSize = 16;
    std::uint8_t* store_fields(std::uint8_t* at) const;
    void load_fields(const std::uint8_t* at);
    friend bool operator==(const UpdateAttribute&, const UpdateAttribute&) = default;
};
VORNACLE_DESCRIBE(UpdateAttribute, sequence, object_guid, attribute, ranks, start, xp)

// `ranks` and `adjust_pp` travel as their low 16 bits.
struct UpdateSkill {
    std::uint8_t sequence = 0;
    std::optional<Guid> object_guid{};
    std::uint32_t skill = 0;
    std::uint32_t ranks = 0;
    std::uint32_t adjust_pp = 0;
    std::uint32_t status = 0;
    std::uint32_t xp = 0;
    std::uint32_t init = 0;
    std::uint32_t resistance = 0;
    double last_used = 0;

    static constexpr std::size_t kFieldsSize = 32;
    std::uint8_t* store_fields(std::uint8_t* at) const;
    void load_fields(const std::uint8_t* at);
    friend bool operator==(const UpdateSkill&, const UpdateSkill&) = default;
};
VORNACLE_DESCRIBE(UpdateSkill, sequence, object_guid, skill, ranks, adjust_pp, status, xp, init, resistance, last_used)

struct UpdateSkillLevel {
    std::uint8_t sequence = 0;
    std::optional<Guid> guid{};
    std::uint32_t skill = 0;
    std::uint32_t ranks = 0;

    static constexpr std::size_t kFieldsSize = 8;
    std::uint8_t* store_fields(std::uint8_t* at) const;
    void load_fields(const std::uint8_t* at);
    friend bool operator==(const UpdateSkillLevel&, const UpdateSkillLevel&) = default;
};
VORNACLE_DESCRIBE(UpdateSkillLevel, sequence, guid, skill, ranks)

struct UpdateVital {
    std::uint8_t sequence = 0;
    std::optional<Guid> object_guid{};
    std::uint32_t vital = 0;
    std::uint32_t ranks = 0;
    std::uint32_t start = 0;
    std::uint32_t xp = 0;
    std::uint32_t current = 0;

    static constexpr std::size_t kFieldsSize = 20;
    std::uint8_t* store_fields(std::uint8_t* at) const;
    void load_fields(const std::uint8_t* at);
    friend bool operator==(const UpdateVital&, const UpdateVital&) = default;
};
VORNACLE_DESCRIBE(UpdateVital, sequence, object_guid, vital, ranks, start, xp, current)

// Only ever sent in the private form.
struct UpdateVitalCurrent {
    std::uint8_t sequence = 0;
    std::optional<Guid> object_guid{};
    std::uint32_t vital = 0;
    std::uint32_t current = 0;

    static constexpr std::size_t kFieldsSize = 8;
    std::uint8_t* store_fields(std::uint8_t* at) const;
    void load_fields(const std::uint8_t* at);
    friend bool operator==(const UpdateVitalCurrent&, const UpdateVitalCurrent&) = default;
};
VORNACLE_DESCRIBE(UpdateVitalCurrent, sequence, object_guid, vital, current)

// --- The two wire forms ------------------------------------------------------

enum class StatForm { Private, Public };

// Where a stat update keeps its object id.
template <class T>
inline constexpr auto stat_object_id = &T::object_guid;
template <>
inline constexpr auto stat_object_id<UpdateSkillLevel> = &UpdateSkillLevel::guid;

// The fields after `sequence` and the object id take `kFieldsSize` bytes: `store_fields(at)`
// stores them at `at` and returns where the next value goes, and `load_fields(at)` loads them
// into the record where it lives, so a whole update is one piece, written or read, and is
// read with no record returned and copied.
template <class T>
concept StatUpdateRecord = requires(const T& u, T& out, std::uint8_t* at) {
    { u.store_fields(at) } -> std::same_as<std::uint8_t*>;
    T::kFieldsSize;
    out.load_fields(at);
    { u.sequence } -> std::convertible_to<std::uint8_t>;
};

// A stat update seen in one wire form: the codec record the message envelope reads and writes.
template <StatUpdateRecord T, StatForm Form>
struct StatUpdateIn {
    T update;

    // The sequence, and the id of a public update, ahead of the fields.
    static constexpr std::size_t kHead = Form == StatForm::Public ? 5 : 1;

    // One piece: the sequence, the id of a public update, the fields.
    void pack(Writer& w) const {
        w.fixed(kHead + T::kFieldsSize, [this](std::uint8_t* at) {
            at = detail::store(at, update.sequence);
            // A public update without an id is a producer error; it goes out as id 0 rather than undefined.
            if constexpr (Form == StatForm::Public) at = Codec<Guid>::store(at, (update.*stat_object_id<T>).value_or(Guid{}));
            [[maybe_unused]] const std::uint8_t* end = update.store_fields(at);
            assert(end == at + T::kFieldsSize);  // the size a record states is the size it stores
        });
    }

    static std::optional<StatUpdateIn> unpack(Reader& r) {
        return read_in_place<StatUpdateIn>([&](StatUpdateIn& in) { return unpack_into(r, in.update); });
    }

    // Decodes straight into the record where it lives, its length checked once; on failure
    // `out` and the cursor are unchanged.
    static bool unpack_into(Reader& r, T& out) {
        const std::uint8_t* at = r.take(kHead + T::kFieldsSize);
        if (at == nullptr) return false;
        out.sequence = at[0];
        if constexpr (Form == StatForm::Public) {
            out.*stat_object_id<T> = Guid{detail::load<std::uint32_t>(at + 1)};
        } else {
            out.*stat_object_id<T> = std::nullopt;
        }
        out.load_fields(at + kHead);
        return true;
    }

    friend bool operator==(const StatUpdateIn&, const StatUpdateIn&) = default;
};

template <StatUpdateRecord T>
using PrivateStatUpdate = StatUpdateIn<T, StatForm::Private>;
template <StatUpdateRecord T>
using PublicStatUpdate = StatUpdateIn<T, StatForm::Public>;

template <StatUpdateRecord T, StatForm Form>
void describe_to(::vornacle_common::DebugWriter& d, const StatUpdateIn<T, Form>& v) {
    d.value(v.update);
}

// --- Player create -----------------------------------------------------------

// The object id of the player's character.
struct PlayerCreateData {
    Guid guid{};

    void pack(Writer& w) const;
    static std::optional<PlayerCreateData> unpack(Reader& r);
    friend bool operator==(const PlayerCreateData&, const PlayerCreateData&) = default;
};
VORNACLE_DESCRIBE(PlayerCreateData, guid)

}  // namespace vornacle_protocol
