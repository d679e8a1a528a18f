// Debug printing of records: "Type { field: value, other: value }", fields by name in
// declaration order, as the protocol's ">>> Outgoing Message: {}" lines show them.
//
//     struct Foo { Guid object; std::string name; };
//     VORNACLE_DESCRIBE(Foo, object, name)
//     fmt::format("{}", Foo{Guid{1}, "a"})   // Foo { object: 0x00000001, name: "a" }
//
// Values print by kind: ids in their debug form, texts quoted, optionals as Some(..)/None,
// sequences as [..], maps as {k: v}, variants as their alternative, enumerations through
// an ADL `to_string` when they have one, flag sets by their flag names, described records
// recursively. Put the macro in the record's namespace, after the record.
//
// The macro's form is a function template on its writer, so a header full of records costs
// a file that includes it nothing until it prints one of them. The forms of the large
// variants are declared in their headers and defined in one source file each.
#pragma once

#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "vornacle_common/flag_set.hpp"
#include "vornacle_common/guid.hpp"
#include "vornacle_common/math.hpp"
#include "vornacle_common/position.hpp"

namespace vornacle_common {

class DebugWriter;

template <class T>
concept Described = requires(DebugWriter& d, const T& v) { describe_to(d, v); };

// The writer of a debug form written in a header (see the macros below): only ever a
// DebugWriter, taken as a template parameter so the body waits for its first use.
template <class W>
concept DebugWriterOf = std::same_as<W, DebugWriter>;

template <class T>
concept HasToString = requires(const T& v) {
    { to_string(v) } -> std::convertible_to<std::string>;
};

template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};
template <class T>
struct is_variant : std::false_type {};
template <class... T>
struct is_variant<std::variant<T...>> : std::true_type {};

class DebugWriter {
public:
    explicit DebugWriter(std::string& out) : out_(out) {}

    // Text written as it stands, for forms of their own such as "Name(payload)".
    void raw(std::string_view text) { out_ += text; }

    void begin(std::string_view type) {
        out_ += type;
        first_.push_back(true);
    }
    void end() {
        out_ += first_.back() ? "" : " }";
        first_.pop_back();
    }

    template <class T>
    void field(std::string_view name, const T& value) {
        out_ += first_.back() ? " { " : ", ";
        first_.back() = false;
        out_ += name;
        out_ += ": ";
        this->value(value);
    }

    template <class T>
    void value(const T& v) {
        if constexpr (Described<T>) {
            describe_to(*this, v);
        } else if constexpr (std::same_as<T, std::monostate>) {
            out_ += "()";
        } else if constexpr (std::same_as<T, bool>) {
            out_ += v ? "true" : "false";
        } else if constexpr (std::same_as<T, Guid>) {
            out_ += fmt::format("{:?}", v);
        } else if constexpr (std::same_as<T, std::string> || std::same_as<T, std::string_view>) {
            out_ += fmt::format("{:?}", v);
        } else if constexpr (FlagSetType<T>) {
            out_ += v.to_string();
        } else if constexpr (is_optional<T>::value) {
            if (v) {
                out_ += "Some(";
                value(*v);
                out_ += ")";
            } else {
                out_ += "None";
            }
        } else if constexpr (is_variant<T>::value) {
            std::visit([this](const auto& alt) { this->value(alt); }, v);
        } else if constexpr (std::is_enum_v<T>) {
            if constexpr (HasToString<T>) {
                out_ += to_string(v);
            } else {
                out_ += fmt::format("{}", static_cast<std::underlying_type_t<T>>(v));
            }
        } else if constexpr (std::same_as<T, std::uint8_t> || std::same_as<T, std::int8_t>) {
            out_ += fmt::format("{}", static_cast<int>(v));
        } else if constexpr (std::is_arithmetic_v<T>) {
            out_ += fmt::format("{}", v);
        } else if constexpr (requires { typename T::key_type; typename T::mapped_type; }) {
            out_ += "{";
            bool first = true;
            for (const auto& [k, m] : v) {
                out_ += first ? "" : ", ";
                first = false;
                value(k);
                out_ += ": ";
                value(m);
            }
            out_ += "}";
        } else if constexpr (requires { v.begin(); v.end(); }) {
            out_ += "[";
            bool first = true;
            for (const auto& item : v) {
                out_ += first ? "" : ", ";
                first = false;
                value(item);
            }
            out_ += "]";
        } else if constexpr (HasToString<T>) {
            out_ += to_string(v);
        } else if constexpr (fmt::is_formattable<T>::value) {
            out_ += fmt::format("{}", v);
        } else {
            static_assert(sizeof(T) == 0, "no debug form for this type: describe it");
        }
    }

private:
    std::string& out_;
    std::vector<bool> first_;
};

template <class T>
std::string debug_string(const T& value) {
    std::string out;
    DebugWriter d(out);
    d.value(value);
    return out;
}

}  // namespace vornacle_common

#define VORNACLE_FE_1(m, x) m(x)
#define VORNACLE_FE_2(m, x, ...) m(x) VORNACLE_FE_1(m, __VA_ARGS__)
#define VORNACLE_FE_3(m, x, ...) m(x) VORNACLE_FE_2(m, __VA_ARGS__)
#define VORNACLE_FE_4(m, x, ...) m(x) VORNACLE_FE_3(m, __VA_ARGS__)
#define VORNACLE_FE_5(m, x, ...) m(x) VORNACLE_FE_4(m, __VA_ARGS__)
#define VORNACLE_FE_6(m, x, ...) m(x) VORNACLE_FE_5(m, __VA_ARGS__)
#define VORNACLE_FE_7(m, x, ...) m(x) VORNACLE_FE_6(m, __VA_ARGS__)
#define VORNACLE_FE_8(m, x, ...) m(x) VORNACLE_FE_7(m, __VA_ARGS__)
#define VORNACLE_FE_9(m, x, ...) m(x) VORNACLE_FE_8(m, __VA_ARGS__)
#define VORNACLE_FE_10(m, x, ...) m(x) VORNACLE_FE_9(m, __VA_ARGS__)
#define VORNACLE_FE_11(m, x, ...) m(x) VORNACLE_FE_10(m, __VA_ARGS__)
#define VORNACLE_FE_12(m, x, ...) m(x) VORNACLE_FE_11(m, __VA_ARGS__)
#define VORNACLE_FE_13(m, x, ...) m(x) VORNACLE_FE_12(m, __VA_ARGS__)
#define VORNACLE_FE_14(m, x, ...) m(x) VORNACLE_FE_13(m, __VA_ARGS__)
#define VORNACLE_FE_15(m, x, ...) m(x) VORNACLE_FE_14(m, __VA_ARGS__)
#define VORNACLE_FE_16(m, x, ...) m(x) VORNACLE_FE_15(m, __VA_ARGS__)
#define VORNACLE_FE_17(m, x, ...) m(x) VORNACLE_FE_16(m, __VA_ARGS__)
#define VORNACLE_FE_18(m, x, ...) m(x) VORNACLE_FE_17(m, __VA_ARGS__)
#define VORNACLE_FE_19(m, x, ...) m(x) VORNACLE_FE_18(m, __VA_ARGS__)
#define VORNACLE_FE_20(m, x, ...) m(x) VORNACLE_FE_19(m, __VA_ARGS__)
#define VORNACLE_FE_21(m, x, ...) m(x) VORNACLE_FE_20(m, __VA_ARGS__)
#define VORNACLE_FE_22(m, x, ...) m(x) VORNACLE_FE_21(m, __VA_ARGS__)
#define VORNACLE_FE_23(m, x, ...) m(x) VORNACLE_FE_22(m, __VA_ARGS__)
#define VORNACLE_FE_24(m, x, ...) m(x) VORNACLE_FE_23(m, __VA_ARGS__)
#define VORNACLE_FE_25(m, x, ...) m(x) VORNACLE_FE_24(m, __VA_ARGS__)
#define VORNACLE_FE_26(m, x, ...) m(x) VORNACLE_FE_25(m, __VA_ARGS__)
#define VORNACLE_FE_27(m, x, ...) m(x) VORNACLE_FE_26(m, __VA_ARGS__)
#define VORNACLE_FE_28(m, x, ...) m(x) VORNACLE_FE_27(m, __VA_ARGS__)
#define VORNACLE_FE_29(m, x, ...) m(x) VORNACLE_FE_28(m, __VA_ARGS__)
#define VORNACLE_FE_30(m, x, ...) m(x) VORNACLE_FE_29(m, __VA_ARGS__)
#define VORNACLE_FE_31(m, x, ...) m(x) VORNACLE_FE_30(m, __VA_ARGS__)
#define VORNACLE_FE_32(m, x, ...) m(x) VORNACLE_FE_31(m, __VA_ARGS__)
#define VORNACLE_FE_33(m, x, ...) m(x) VORNACLE_FE_32(m, __VA_ARGS__)
#define VORNACLE_FE_34(m, x, ...) m(x) VORNACLE_FE_33(m, __VA_ARGS__)
#define VORNACLE_FE_35(m, x, ...) m(x) VORNACLE_FE_34(m, __VA_ARGS__)
#define VORNACLE_FE_36(m, x, ...) m(x) VORNACLE_FE_35(m, __VA_ARGS__)
#define VORNACLE_FE_37(m, x, ...) m(x) VORNACLE_FE_36(m, __VA_ARGS__)
#define VORNACLE_FE_38(m, x, ...) m(x) VORNACLE_FE_37(m, __VA_ARGS__)
#define VORNACLE_FE_39(m, x, ...) m(x) VORNACLE_FE_38(m, __VA_ARGS__)
#define VORNACLE_FE_40(m, x, ...) m(x) VORNACLE_FE_39(m, __VA_ARGS__)
#define VORNACLE_FE_41(m, x, ...) m(x) VORNACLE_FE_40(m, __VA_ARGS__)
#define VORNACLE_FE_42(m, x, ...) m(x) VORNACLE_FE_41(m, __VA_ARGS__)
#define VORNACLE_FE_43(m, x, ...) m(x) VORNACLE_FE_42(m, __VA_ARGS__)
#define VORNACLE_FE_44(m, x, ...) m(x) VORNACLE_FE_43(m, __VA_ARGS__)
#define VORNACLE_FE_45(m, x, ...) m(x) VORNACLE_FE_44(m, __VA_ARGS__)
#define VORNACLE_FE_46(m, x, ...) m(x) VORNACLE_FE_45(m, __VA_ARGS__)
#define VORNACLE_FE_47(m, x, ...) m(x) VORNACLE_FE_46(m, __VA_ARGS__)
#define VORNACLE_FE_48(m, x, ...) m(x) VORNACLE_FE_47(m, __VA_ARGS__)
#define VORNACLE_FE_COUNT_(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, _18, _19, _20, _21, _22, _23, _24, _25, _26, _27, _28, _29, _30, _31, _32, _33, _34, _35, _36, _37, _38, _39, _40, _41, _42, _43, _44, _45, _46, _47, _48, N, ...) N
#define VORNACLE_FE_COUNT(...) VORNACLE_FE_COUNT_(__VA_ARGS__, 48, 47, 46, 45, 44, 43, 42, 41, 40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1)
#define VORNACLE_FE_CAT_(a, b) a##b
#define VORNACLE_FE_CAT(a, b) VORNACLE_FE_CAT_(a, b)
#define VORNACLE_FOR_EACH(m, ...) VORNACLE_FE_CAT(VORNACLE_FE_, VORNACLE_FE_COUNT(__VA_ARGS__))(m, __VA_ARGS__)

#define VORNACLE_DESCRIBE_FIELD_(f) d.field(#f, v.f);

// Gives `Type` its debug form from the listed fields, in order.
#define VORNACLE_DESCRIBE(Type, ...)                                                   \
    template <::vornacle_common::DebugWriterOf W>                                      \
    void describe_to(W& d, const Type& v) {                                            \
        d.begin(#Type);                                                                \
        VORNACLE_FOR_EACH(VORNACLE_DESCRIBE_FIELD_, __VA_ARGS__)                       \
        d.end();                                                                       \
    }

// A record without fields prints as its name.
#define VORNACLE_DESCRIBE_EMPTY(Type)                 \
    template <::vornacle_common::DebugWriterOf W>     \
    void describe_to(W& d, const Type&) {             \
        d.begin(#Type);                               \
        d.end();                                      \
    }

template <vornacle_common::Described T>
struct fmt::formatter<T> : fmt::formatter<std::string_view> {
    auto format(const T& value, fmt::format_context& ctx) const {
        return fmt::formatter<std::string_view>::format(vornacle_common::debug_string(value), ctx);
    }
};
