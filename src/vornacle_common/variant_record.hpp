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
// `{Event::Stopped{}}`; an lvalue is copied, then moved in) or, explicitly, from a Value; the described form (below) prints
// as the alternative it holds.
#pragma once

#include <concepts>
#include <cstddef>
#include <memory>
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

template <class T, class Variant>
struct alternative_index;
template <class T, class... Ts>
struct alternative_index<T, std::variant<Ts...>> {
    static constexpr std::size_t value = [] {
        constexpr bool same[] = {std::same_as<T, Ts>...};
        std::size_t i = 0;
        while (!same[i]) ++i;
        return i;
    }();
};

// An alternative on its way into a record's constructor, to be moved from: its index in
// the record's Value and where it is. Building a variant at an index instantiates a chain
// as long as the index; the record's source file builds every alternative through one
// table, and a caller only names the index.
struct AlternativeRef {
    std::size_t index = 0;
    void* object = nullptr;
};

template <class Variant, std::size_t I>
Variant make_alternative_at(const AlternativeRef& ref) {
    using Alt = std::variant_alternative_t<I, Variant>;
    return Variant(std::in_place_index<I>, std::move(*static_cast<Alt*>(ref.object)));
}

template <class Variant, std::size_t... I>
Variant make_alternative(const AlternativeRef& ref, std::index_sequence<I...>) {
    static constexpr Variant (*kMake[])(const AlternativeRef&) = {&make_alternative_at<Variant, I>...};
    return kMake[ref.index](ref);
}

}  // namespace vornacle_common

// Equality and the debug form take the record itself only: an alternative converts to
// the record, and an alternative without a form of its own must not reach the record's
// through that conversion (it would print by printing itself). The constructor from a
// Value is deduced for the same reason and so that brace-initialising from an alternative
// never weighs a conversion to Value.
#define VORNACLE_VARIANT_RECORD(Type)                                                                  \
    Type();                                                                                            \
    template <::vornacle_common::AlternativeOf<Value> Alt>                                              \
    Type(Alt&& alt)                                                                                    \
        : Type(::vornacle_common::AlternativeRef{                                                      \
              ::vornacle_common::alternative_index<Alt, Value>::value, std::addressof(alt)}) {}        \
    template <::vornacle_common::AlternativeOf<Value> Alt>                                              \
    Type(const Alt& alt) : Type(Alt(alt)) {}                                                           \
    explicit Type(const ::vornacle_common::AlternativeRef& ref);                                       \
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
// about as heavy as the rest of a file that includes the record). A built alternative is
// only ever moved in, and copy-assignment moves in a copy: the variant's own copying
// paths would instantiate every alternative's construction once more.
#define VORNACLE_VARIANT_RECORD_DEFINE(Type)                                                    \
    Type::Type() = default;                                                                     \
    Type::Type(const ::vornacle_common::AlternativeRef& ref)                                    \
        : value(::vornacle_common::make_alternative<Value>(                                     \
              ref, std::make_index_sequence<std::variant_size_v<Value>>{})) {}                  \
    template <std::same_as<Type::Value> V>                                                      \
    Type::Type(V v) : value(std::move(v)) {}                                                    \
    template Type::Type(Type::Value);                                                           \
    Type::Type(const Type&) = default;                                                          \
    Type::Type(Type&&) noexcept(std::is_nothrow_move_constructible_v<Value>) = default;         \
    Type& Type::operator=(const Type& other) {                                                  \
        if (this != &other) *this = Type(other);                                                \
        return *this;                                                                           \
    }                                                                                           \
    Type& Type::operator=(Type&&) noexcept(std::is_nothrow_move_assignable_v<Value>) = default; \
    Type::~Type() = default;

#define VORNACLE_VARIANT_RECORD_DEFINE_EQUAL(Type) \
    bool Type::equal(const Type& a, const Type& b) { return a.value == b.value; }

#define VORNACLE_VARIANT_RECORD_DEFINE_DESCRIBE(Type) \
    void Type::describe(::vornacle_common::DebugWriter& d, const Type& v) { d.value(v.value); }
