/*
 * Turns raw numeric property keys into typed or unknown updates and applies updates to one
 * object's seven property tables. The `try_from_raw_*` builders check a raw key against its
 * enumeration once. `apply` dispatches on the update's kind: it stores typed kinds, removes the
 * key for an empty text or a zero id, and routes unknown kinds through `apply_raw_*`, which check
 * the key again and re-enter `apply` only with a typed kind. Copy and move assignment work on the
 * tables' vectors through `for_each_table`, releasing the shared arena first when the destination
 * cannot hold the source where it is.
 */
#include "vornacle_common/properties/storage.hpp"

#include "vornacle_common/overloaded.hpp"

namespace vornacle_common {
namespace {

// Typed kind when the raw key names a member of Key's enumeration, else the raw kind.
template <class Key, class Typed, class Raw, class V>
PropertyUpdate typed_or_raw(std::uint32_t raw, V value) {
    // `from_repr` yields a key only for a number in the enumeration. For example, raw 25 for
    // `PropertyInt` gives `Int{Level, v}`, while 391 gives `UnknownInt{391, v}`, as the tests
    // expect.
    if (auto key = from_repr<Key>(raw)) return PropertyUpdate{Typed{*key, std::move(value)}};
    return PropertyUpdate{Raw{raw, std::move(value)}};
}

// An empty text or a zero id means "no such property": the key goes.
template <class Key, class V>
void store_or_remove(PropertyMap<Key, V>& map, Key key, V&& value, bool remove) {
    // The caller works out `remove` from the value before the call. The value is bound by
    // reference and moved only below, so that check sees it intact.
    if (remove) {
        // Removing a key that is not there leaves the map unchanged; the tests apply an empty
        // `Name` to an empty store and still find it empty.
        map.erase(key);
    } else {
        map.insert_or_assign(key, std::move(value));
    }
}

}  // namespace

// There is no builder for 64-bit integers; a raw int64 key reaches the store only through
// `apply_raw_int64`.
PropertyUpdate PropertyUpdate::try_from_raw_int(std::uint32_t key, std::int32_t value) {
    return typed_or_raw<PropertyInt, Int, UnknownInt>(key, value);
}
PropertyUpdate PropertyUpdate::try_from_raw_bool(std::uint32_t key, bool value) {
    return typed_or_raw<PropertyBool, Bool, UnknownBool>(key, value);
}
PropertyUpdate PropertyUpdate::try_from_raw_float(std::uint32_t key, double value) {
    return typed_or_raw<PropertyFloat, Float, UnknownFloat>(key, value);
}
PropertyUpdate PropertyUpdate::try_from_raw_string(std::uint32_t key, std::string value) {
    return typed_or_raw<PropertyString, String, UnknownString>(key, std::move(value));
}
PropertyUpdate PropertyUpdate::try_from_raw_did(std::uint32_t key, std::uint32_t value) {
    return typed_or_raw<PropertyDataId, DataId, UnknownDataId>(key, value);
}
PropertyUpdate PropertyUpdate::try_from_raw_iid(std::uint32_t key, Guid value) {
    return typed_or_raw<PropertyInstanceId, InstanceId, UnknownInstanceId>(key, value);
}

void WorldObjectProperties::apply(PropertyUpdate update) {
    using U = PropertyUpdate;
    // Ints, int64s, bools and floats are stored whatever their value, so 0, 0.0 and false stay.
    // Only texts, data ids and instance ids go through `store_or_remove`. Every unknown kind goes
    // back through `apply_raw_*`, so a raw key that proves valid obeys the same removal rules.
    std::visit(
        overloaded{
            [&](U::Int& u) { ints.insert_or_assign(u.key, u.value); },
            [&](U::Int64& u) { int64s.insert_or_assign(u.key, u.value); },
            [&](U::Bool& u) { bools.insert_or_assign(u.key, u.value); },
            [&](U::Float& u) { floats.insert_or_assign(u.key, u.value); },
            [&](U::String& u) { store_or_remove(strings, u.key, std::move(u.value), u.value.empty()); },
            [&](U::DataId& u) { store_or_remove(dids, u.key, Guid{u.value}, u.value == 0); },
            [&](U::InstanceId& u) { store_or_remove(iids, u.key, Guid{u.value}, u.value.value == 0); },
            [&](U::UnknownInt& u) { apply_raw_int(u.key, u.value); },
            [&](U::UnknownInt64& u) { apply_raw_int64(u.key, u.value); },
            [&](U::UnknownBool& u) { apply_raw_bool(u.key, u.value); },
            [&](U::UnknownFloat& u) { apply_raw_float(u.key, u.value); },
            [&](U::UnknownString& u) { apply_raw_string(u.key, std::move(u.value)); },
            [&](U::UnknownDataId& u) { apply_raw_did(u.key, u.value); },
            [&](U::UnknownInstanceId& u) { apply_raw_iid(u.key, u.value); },
        },
        update.value);
}

// A raw key outside its set is dropped here: only typed kinds reach the maps.
void WorldObjectProperties::apply_raw_int(std::uint32_t key, std::int32_t value) {
    // On a valid key this re-enters `apply` with a typed kind, which never calls back here, so the
    // recursion is one level deep. On an invalid key nothing happens and nothing is reported.
    if (auto k = from_repr<PropertyInt>(key)) apply(PropertyUpdate{PropertyUpdate::Int{*k, value}});
}
void WorldObjectProperties::apply_raw_int64(std::uint32_t key, std::int64_t value) {
    if (auto k = from_repr<PropertyInt64>(key)) apply(PropertyUpdate{PropertyUpdate::Int64{*k, value}});
}
void WorldObjectProperties::apply_raw_bool(std::uint32_t key, bool value) {
    if (auto k = from_repr<PropertyBool>(key)) apply(PropertyUpdate{PropertyUpdate::Bool{*k, value}});
}
void WorldObjectProperties::apply_raw_float(std::uint32_t key, double value) {
    if (auto k = from_repr<PropertyFloat>(key)) apply(PropertyUpdate{PropertyUpdate::Float{*k, value}});
}
void WorldObjectProperties::apply_raw_string(std::uint32_t key, std::string value) {
    if (auto k = from_repr<PropertyString>(key)) apply(PropertyUpdate{PropertyUpdate::String{*k, std::move(value)}});
}
void WorldObjectProperties::apply_raw_did(std::uint32_t key, std::uint32_t value) {
    // The id stays a plain number in the update; `apply` wraps it in a `Guid` only when it is
    // stored.
    if (auto k = from_repr<PropertyDataId>(key)) apply(PropertyUpdate{PropertyUpdate::DataId{*k, value}});
}
void WorldObjectProperties::apply_raw_iid(std::uint32_t key, Guid value) {
    if (auto k = from_repr<PropertyInstanceId>(key)) apply(PropertyUpdate{PropertyUpdate::InstanceId{*k, value}});
}

WorldObjectProperties& WorldObjectProperties::operator=(const WorldObjectProperties& other) {
    // Returning early keeps a table from being assigned from itself.
    if (this == &other) return *this;
    // In place when every table has the room; else laid out afresh, so that assigning
    // into one store again and again never strands its arena.
    bool fits = true;
    // `fits` stays true only if every source table fits the matching table's current capacity. For
    // example, if `ints` has room for 4 and `other` holds 5 ints, the whole store is released, not
    // just that table.
    for_each_table(other, [&](auto& mine, const auto& theirs) { fits = fits && theirs.size() <= mine.capacity(); });
    // After release every table is empty and the arena is whole, so `assign_from` lays the entries
    // out from the arena's start.
    if (!fits) release();
    for_each_table(other, [](auto& mine, const auto& theirs) { mine.assign_from(theirs); });
    return *this;
}

WorldObjectProperties& WorldObjectProperties::operator=(WorldObjectProperties&& other) noexcept {
    if (this == &other) return *this;
    // Releasing first gives the emptied arena room for everything `other` kept in its own arena.
    release();
    // Heap blocks are taken over; arena entries fit the emptied arena, as they fitted theirs.
    for_each_table(other, [](auto& mine, auto& theirs) { mine.take_from(std::move(theirs)); });
    return *this;
}

void WorldObjectProperties::release() {
    // The tables are emptied before the arena is reset, so none still holds entries in it at that
    // point.
    for_each_table(*this, [](auto& mine, auto&) { mine.release(); });
    arena_.reset();
}

void WorldObjectProperties::merge(WorldObjectProperties other) {
    // This goes straight to each map's own merge and bypasses `apply`. An empty text or a zero id
    // in `other` therefore lands as it is; the tests merge a zero `Setup` id and then see
    // `get_data_prop` hide it.
    ints.merge(std::move(other.ints));
    floats.merge(std::move(other.floats));
    strings.merge(std::move(other.strings));
    dids.merge(std::move(other.dids));
    iids.merge(std::move(other.iids));
    bools.merge(std::move(other.bools));
    int64s.merge(std::move(other.int64s));
}

std::optional<std::int32_t> WorldObjectProperties::get_int_prop(PropertyInt key) const {
    // Zero is a real stored value here, unlike for data ids.
    if (const auto* value = ints.get(key)) return *value;
    return std::nullopt;
}

std::optional<std::uint32_t> WorldObjectProperties::get_data_prop(PropertyDataId key) const {
    const auto* value = dids.get(key);
    // A zero id is reported as absent. This matches `apply`'s removal rule for zero ids that
    // entered through `merge` or a direct `insert_or_assign`. The result is the `Guid`'s number.
    if (value == nullptr || value->value == 0) return std::nullopt;
    return value->value;
}

}  // namespace vornacle_common
