// The property store of one world object and the single-property updates applied to it.
//
// Every change, whether from a single-property message or a table in a player description
// or identify response, goes through one `PropertyUpdate` and `WorldObjectProperties::apply`,
// so the removal rules and the handling of unknown raw keys are the same for every source:
//
//     WorldObjectProperties props;
//     props.apply_raw_int(25, 10);      // stored under PropertyInt::Level
//     props.apply_raw_int(391, 10);     // not a PropertyInt: dropped
//     props.apply(PropertyUpdate{PropertyUpdate::String{PropertyString::Name, ""}});  // removes Name
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "vornacle_common/describe.hpp"
#include "vornacle_common/guid.hpp"
#include "vornacle_common/properties/flat_map.hpp"
#include "vornacle_common/properties/property_keys.hpp"
#include "vornacle_common/properties/table_arena.hpp"

namespace vornacle_common {

// An ordered map from property key to value; iterates in ascending key number. One sorted
// vector per table, kept in its store's arena while that has room, else on the heap.
template <class K, class V>
class PropertyMap : public FlatMap<K, V, ArenaVector<std::pair<K, V>>> {
    using Base = FlatMap<K, V, ArenaVector<std::pair<K, V>>>;

public:
    using Base::Base;
    PropertyMap() = default;
    explicit PropertyMap(TableArena* arena) : Base(std::in_place, arena) {}

    // The entries as a plain ordered map.
    const Base& map() const { return *this; }

private:
    friend struct WorldObjectProperties;
};

template <class K, class V>
void describe_to(DebugWriter& d, const PropertyMap<K, V>& map) {
    d.raw("PropertyMap(");
    d.value(map.map());
    d.raw(")");
}

// One change to one property: a typed key, or a raw key that is not (or was not found
// to be) in its enumeration. Raw kinds are checked again when applied and never stored
// under a key outside the valid set.
struct PropertyUpdate {
    struct Int {
        PropertyInt key;
        std::int32_t value;
        friend bool operator==(const Int&, const Int&) = default;
    };
    struct Int64 {
        PropertyInt64 key;
        std::int64_t value;
        friend bool operator==(const Int64&, const Int64&) = default;
    };
    struct Bool {
        PropertyBool key;
        bool value;
        friend bool operator==(const Bool&, const Bool&) = default;
    };
    struct Float {
        PropertyFloat key;
        double value;
        friend bool operator==(const Float&, const Float&) = default;
    };
    struct String {
        PropertyString key;
        std::string value;
        friend bool operator==(const String&, const String&) = default;
    };
    struct DataId {
        PropertyDataId key;
        std::uint32_t value;
        friend bool operator==(const DataId&, const DataId&) = default;
    };
    struct InstanceId {
        PropertyInstanceId key;
        Guid value;
        friend bool operator==(const InstanceId&, const InstanceId&) = default;
    };
    struct UnknownInt {
        std::uint32_t key;
        std::int32_t value;
        friend bool operator==(const UnknownInt&, const UnknownInt&) = default;
    };
    struct UnknownInt64 {
        std::uint32_t key;
        std::int64_t value;
        friend bool operator==(const UnknownInt64&, const UnknownInt64&) = default;
    };
    struct UnknownBool {
        std::uint32_t key;
        bool value;
        friend bool operator==(const UnknownBool&, const UnknownBool&) = default;
    };
    struct UnknownFloat {
        std::uint32_t key;
        double value;
        friend bool operator==(const UnknownFloat&, const UnknownFloat&) = default;
    };
    struct UnknownString {
        std::uint32_t key;
        std::string value;
        friend bool operator==(const UnknownString&, const UnknownString&) = default;
    };
    struct UnknownDataId {
        std::uint32_t key;
        std::uint32_t value;
        friend bool operator==(const UnknownDataId&, const UnknownDataId&) = default;
    };
    struct UnknownInstanceId {
        std::uint32_t key;
        Guid value;
        friend bool operator==(const UnknownInstanceId&, const UnknownInstanceId&) = default;
    };

    using Value = std::variant<Int, Int64, Bool, Float, String, DataId, InstanceId, UnknownInt, UnknownInt64,
                               UnknownBool, UnknownFloat, UnknownString, UnknownDataId, UnknownInstanceId>;
    Value value;

    // The typed kind when the raw key is in its enumeration's valid set, else the raw kind.
    static PropertyUpdate try_from_raw_int(std::uint32_t key, std::int32_t value);
    static PropertyUpdate try_from_raw_bool(std::uint32_t key, bool value);
    static PropertyUpdate try_from_raw_float(std::uint32_t key, double value);
    static PropertyUpdate try_from_raw_string(std::uint32_t key, std::string value);
    static PropertyUpdate try_from_raw_did(std::uint32_t key, std::uint32_t value);
    static PropertyUpdate try_from_raw_iid(std::uint32_t key, Guid value);

    friend bool operator==(const PropertyUpdate&, const PropertyUpdate&) = default;
};

// Each kind prints by its own name, as a variant does: Int { key: Level, value: 10 }.
#define VORNACLE_PROPERTY_UPDATE_DESCRIBE_(Kind)                                        \
    template <DebugWriterOf W>                                                          \
    void describe_to(W& d, const PropertyUpdate::Kind& update) {                        \
        d.begin(#Kind);                                                                 \
        d.field("key", update.key);                                                     \
        d.field("value", update.value);                                                 \
        d.end();                                                                        \
    }
VORNACLE_PROPERTY_UPDATE_DESCRIBE_(Int)
VORNACLE_PROPERTY_UPDATE_DESCRIBE_(Int64)
VORNACLE_PROPERTY_UPDATE_DESCRIBE_(Bool)
VORNACLE_PROPERTY_UPDATE_DESCRIBE_(Float)
VORNACLE_PROPERTY_UPDATE_DESCRIBE_(String)
VORNACLE_PROPERTY_UPDATE_DESCRIBE_(DataId)
VORNACLE_PROPERTY_UPDATE_DESCRIBE_(InstanceId)
VORNACLE_PROPERTY_UPDATE_DESCRIBE_(UnknownInt)
VORNACLE_PROPERTY_UPDATE_DESCRIBE_(UnknownInt64)
VORNACLE_PROPERTY_UPDATE_DESCRIBE_(UnknownBool)
VORNACLE_PROPERTY_UPDATE_DESCRIBE_(UnknownFloat)
VORNACLE_PROPERTY_UPDATE_DESCRIBE_(UnknownString)
VORNACLE_PROPERTY_UPDATE_DESCRIBE_(UnknownDataId)
VORNACLE_PROPERTY_UPDATE_DESCRIBE_(UnknownInstanceId)
#undef VORNACLE_PROPERTY_UPDATE_DESCRIBE_
template <DebugWriterOf W>
void describe_to(W& d, const PropertyUpdate& update) { d.value(update.value); }

// The property store of one world object. Every stored key is a member of its
// enumeration. Texts, data ids and instance ids written by `apply` are never empty or
// zero (such an update removes the key); `merge` copies entries as they come.
//
// The seven tables keep their entries in one arena inside the store while it has room (see
// `TableArena`): a typical object's store allocates nothing, and a copy of it nothing more.
// Copies and moves lay the entries out afresh in the destination's arena.
struct WorldObjectProperties {
private:
    TableArena arena_;  // before the tables, which live in it
    // The tables find the arena by how far behind them it lies (see `ArenaVector`): one
    // declared before it, or too far after it, would keep every entry on the heap.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"  // the store is not standard-layout; GCC lays it out in order
    static consteval bool tables_reach_arena() {
        constexpr std::size_t kArena = offsetof(WorldObjectProperties, arena_);
        using Vector = decltype(ints)::container_type;
        return Vector::reaches(kArena, offsetof(WorldObjectProperties, ints)) &&
               Vector::reaches(kArena, offsetof(WorldObjectProperties, floats)) &&
               Vector::reaches(kArena, offsetof(WorldObjectProperties, strings)) &&
               Vector::reaches(kArena, offsetof(WorldObjectProperties, dids)) &&
               Vector::reaches(kArena, offsetof(WorldObjectProperties, iids)) &&
               Vector::reaches(kArena, offsetof(WorldObjectProperties, bools)) &&
               Vector::reaches(kArena, offsetof(WorldObjectProperties, int64s));
    }
#pragma GCC diagnostic pop

public:
    PropertyMap<PropertyInt, std::int32_t> ints{&arena_};
    PropertyMap<PropertyFloat, double> floats{&arena_};
    PropertyMap<PropertyString, std::string> strings{&arena_};
    PropertyMap<PropertyDataId, Guid> dids{&arena_};
    PropertyMap<PropertyInstanceId, Guid> iids{&arena_};
    PropertyMap<PropertyBool, bool> bools{&arena_};
    PropertyMap<PropertyInt64, std::int64_t> int64s{&arena_};

    WorldObjectProperties() { static_assert(tables_reach_arena()); }
    WorldObjectProperties(const WorldObjectProperties& other) { *this = other; }
    // A fresh arena holds whatever the other's held, so a move allocates nothing.
    WorldObjectProperties(WorldObjectProperties&& other) noexcept { *this = std::move(other); }
    // Reuses this store's room: a store assigned one no larger than its own allocates nothing.
    WorldObjectProperties& operator=(const WorldObjectProperties& other);
    WorldObjectProperties& operator=(WorldObjectProperties&& other) noexcept;
    ~WorldObjectProperties() = default;

    // Inserts or replaces the update's key; an empty text or a zero data or instance id
    // removes it. A raw key is checked again: applied when valid, else dropped.
    void apply(PropertyUpdate update);

    // The entry points of decoders that read property tables: build the update from a
    // raw key as `PropertyUpdate::try_from_raw_*` does, then apply it.
    void apply_raw_int(std::uint32_t key, std::int32_t value);
    void apply_raw_int64(std::uint32_t key, std::int64_t value);
    void apply_raw_bool(std::uint32_t key, bool value);
    void apply_raw_float(std::uint32_t key, double value);
    void apply_raw_string(std::uint32_t key, std::string value);
    void apply_raw_did(std::uint32_t key, std::uint32_t value);
    void apply_raw_iid(std::uint32_t key, Guid value);

    // Copies every entry of `other` in, replacing equal keys; keys only here stay.
    // No removal rule applies: an empty text or zero id is copied as it is.
    void merge(WorldObjectProperties other);

    // The stored integer, or no value when the key is absent.
    std::optional<std::int32_t> get_int_prop(PropertyInt key) const;
    // The stored data id, or no value when the key is absent or its value is 0.
    std::optional<std::uint32_t> get_data_prop(PropertyDataId key) const;

    friend bool operator==(const WorldObjectProperties& a, const WorldObjectProperties& b) {
        return a.ints == b.ints && a.floats == b.floats && a.strings == b.strings && a.dids == b.dids &&
               a.iids == b.iids && a.bools == b.bools && a.int64s == b.int64s;
    }

private:
    // Empties every table and gives all room back: heap blocks to the heap, the arena whole.
    void release();
    // Calls `f(mine, theirs)` on each pair of tables' vectors, in declaration order.
    template <class Other, class F>
    void for_each_table(Other& other, F&& f) {
        f(ints.container(), other.ints.container());
        f(floats.container(), other.floats.container());
        f(strings.container(), other.strings.container());
        f(dids.container(), other.dids.container());
        f(iids.container(), other.iids.container());
        f(bools.container(), other.bools.container());
        f(int64s.container(), other.int64s.container());
    }
};

VORNACLE_DESCRIBE(WorldObjectProperties, ints, floats, strings, dids, iids, bools, int64s)

}  // namespace vornacle_common
