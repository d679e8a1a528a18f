// Numbered enumerations declared from one table of (name, number).
//
//     #define VITAL_TYPES(X) X(Health, 1) X(Stamina, 3) X(Mana, 5)
//     VORNACLE_NUMBERED_ENUM(VitalType, VITAL_TYPES)
//
// gives `enum class VitalType : std::uint32_t` and, derived from the same table:
//     from_repr<VitalType>(3)      // VitalType::Stamina; no value for a number outside the table
//     to_repr(VitalType::Mana)     // 5
//     enum_name(VitalType::Mana)   // "Mana"
//     to_string(VitalType::Mana)   // "Mana" (the debug form; "VitalType(2)" for a number outside)
//     enum_values<VitalType>()     // every value, in table order
// A raw number becomes a value only through `from_repr`: no cast, no unchecked value.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>

namespace vornacle_common {

// Found by argument-dependent lookup on a null pointer of the enumeration's type.
template <class E>
concept NumberedEnum = std::is_enum_v<E> && requires(std::uint32_t raw, E value) {
    { enum_from_repr(static_cast<E*>(nullptr), raw) } -> std::same_as<std::optional<E>>;
    { enum_name(value) } -> std::same_as<std::optional<std::string_view>>;
    enum_table(static_cast<E*>(nullptr));
};

template <NumberedEnum E>
constexpr std::optional<E> from_repr(std::uint32_t raw) {
    return enum_from_repr(static_cast<E*>(nullptr), raw);
}

template <NumberedEnum E>
constexpr std::uint32_t to_repr(E value) {
    return static_cast<std::uint32_t>(value);
}

// Every value of the enumeration in table order.
template <NumberedEnum E>
constexpr auto enum_values() {
    return enum_table(static_cast<E*>(nullptr));
}

}  // namespace vornacle_common

#define VORNACLE_NUMBERED_ENUMERATOR_(name, number) name = (number),
#define VORNACLE_NUMBERED_FROM_CASE_(name, number) \
    case (number):                                 \
        return Type_::name;
#define VORNACLE_NUMBERED_NAME_CASE_(name, number) \
    case Type_::name:                              \
        return std::string_view(#name);
#define VORNACLE_NUMBERED_VALUE_(name, number) Type_::name,

// Declares `enum class Type : std::uint32_t` and its conversions from an X-macro list of
// (Name, number). Put it in the namespace the enumeration belongs to.
#define VORNACLE_NUMBERED_ENUM(Type, LIST)                                                        \
    enum class Type : std::uint32_t { LIST(VORNACLE_NUMBERED_ENUMERATOR_) };                      \
    [[maybe_unused]] constexpr std::optional<Type> enum_from_repr(Type*, std::uint32_t raw) {     \
        using Type_ = Type;                                                                       \
        switch (raw) { LIST(VORNACLE_NUMBERED_FROM_CASE_) }                                       \
        return std::nullopt;                                                                      \
    }                                                                                             \
    [[maybe_unused]] constexpr std::optional<std::string_view> enum_name(Type value) {            \
        using Type_ = Type;                                                                       \
        switch (value) { LIST(VORNACLE_NUMBERED_NAME_CASE_) }                                     \
        return std::nullopt;                                                                      \
    }                                                                                             \
    [[maybe_unused]] constexpr auto enum_table(Type*) {                                           \
        using Type_ = Type;                                                                       \
        return std::to_array<Type_>({LIST(VORNACLE_NUMBERED_VALUE_)});                            \
    }                                                                                             \
    [[maybe_unused]] inline std::string to_string(Type value) {                                   \
        if (auto name = enum_name(value)) return std::string(*name);                              \
        return fmt::format(#Type "({})", static_cast<std::uint32_t>(value));                      \
    }

template <vornacle_common::NumberedEnum E>
struct fmt::formatter<E> : fmt::formatter<std::string_view> {
    auto format(E value, fmt::format_context& ctx) const {
        return fmt::formatter<std::string_view>::format(to_string(value), ctx);
    }
};
