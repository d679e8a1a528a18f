// A record whose one data member is `Value value`, a std::variant of many alternatives
// (the game messages, the world events, the commands and view events), keeps the code
// that depends on every alternative in source files of its own:
//
//     struct Event {
//         struct Started { ... };  struct Stopped { ... };
//         using Value = std::variant<Started, Stopped>;
//         Value value;
//         VORNACLE_DESCRIBED_VARIANT_RECORD(Event)
//     };
//     // event_value.cpp
//     VORNACLE_VARIANT_RECORD_DEFINE(Event)
//     // event_compare.cpp
//     VORNACLE_VARIANT_RECORD_DEFINE_EQUAL(Event)
//     VORNACLE_VARIANT_RECORD_DEFINE_DESCRIBE(Event)
//
// Copying, moving, destroying, comparing or printing the variant instantiates a table
// over all its alternatives; inline, every file that so much as passes one by value
// paid for those tables again. Declared here and defined once, they cost a caller a
// call. The record is built from any one of its alternatives (`Event{Event::Started{}}`,
// `{Event::Stopped{}}`) or, explicitly, from a Value; the described form (below) prints
// as the alternative it holds.
#pragma once

#include <concepts>
#include <type_traits>
#include <utility>
#include <variant>

namespace vornacle_common {

class DebugWriter;

template <class T, class Variant>
struct is_alternative_of : std::false_type {};
template <class T, class... Ts>
struct is_alternative_of<T, std::variant<Ts...>> : std::bool_constant<(std::same_as<T, Ts> || ...)> {};

template <class T, class Variant>
concept AlternativeOf = is_alternative_of<T, Variant>::value;

}  // namespace vornacle_common

// Equality and the debug form take the record itself only: an alternative converts to
// the record, and an alternative without a form of its own must not reach the record's
// through that conversion (it would print by printing itself). The constructor from a
// Value is deduced for the same reason and so that brace-initialising from an alternative
// never weighs a conversion to Value.
#define VORNACLE_VARIANT_RECORD(Type)                                                                  \
    Type();                                                                                            \
    template <class Alt>                                                                               \
        requires ::vornacle_common::AlternativeOf<std::remove_cvref_t<Alt>, Value>                     \
    Type(Alt&& alt) : value(std::in_place_type<std::remove_cvref_t<Alt>>, std::forward<Alt>(alt)) {}   \
    template <std::same_as<Value> V>                                                                   \
    explicit Type(V v);                                                                                \
    Type(const Type&);                                                                                 \
    Type(Type&&) noexcept(std::is_nothrow_move_constructible_v<Value>);                                \
    Type& operator=(const Type&);                                                                      \
    Type& operator=(Type&&) noexcept(std::is_nothrow_move_assignable_v<Value>);                        \
    ~Type();                                                                                           \
    static bool equal(const Type& a, const Type& b);                                                   \
    template <std::same_as<Type> Self>                                                                 \
    friend bool operator==(const Self& a, const Self& b) {                                             \
        return equal(a, b);                                                                            \
    }

// The same, for a record that prints as the alternative it holds.
#define VORNACLE_DESCRIBED_VARIANT_RECORD(Type)                                     \
    VORNACLE_VARIANT_RECORD(Type)                                                   \
    static void describe(::vornacle_common::DebugWriter& d, const Type& v);         \
    template <std::same_as<Type> Self>                                              \
    friend void describe_to(::vornacle_common::DebugWriter& d, const Self& v) {     \
        describe(d, v);                                                             \
    }

// In the record's source files, in its namespace, where every alternative is complete:
// the copies and moves in one, equality and the debug form in another (each alone is
// about as heavy as the rest of a file that includes the record).
#define VORNACLE_VARIANT_RECORD_DEFINE(Type)                                                    \
    Type::Type() = default;                                                                     \
    template <std::same_as<Type::Value> V>                                                      \
    Type::Type(V v) : value(std::move(v)) {}                                                    \
    template Type::Type(Type::Value);                                                           \
    Type::Type(const Type&) = default;                                                          \
    Type::Type(Type&&) noexcept(std::is_nothrow_move_constructible_v<Value>) = default;         \
    Type& Type::operator=(const Type&) = default;                                               \
    Type& Type::operator=(Type&&) noexcept(std::is_nothrow_move_assignable_v<Value>) = default; \
    Type::~Type() = default;

#define VORNACLE_VARIANT_RECORD_DEFINE_EQUAL(Type) \
    bool Type::equal(const Type& a, const Type& b) { return a.value == b.value; }

#define VORNACLE_VARIANT_RECORD_DEFINE_DESCRIBE(Type) \
    void Type::describe(::vornacle_common::DebugWriter& d, const Type& v) { d.value(v.value); }
