// Guid: a 32-bit object identifier in a type of its own.
// Formatting: "{}" gives the text form (000000FF), "{:?}" the debug form (0x000000FF),
// and any integer format ("{:08X}") formats the number itself.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <string>

#include <fmt/format.h>

namespace vornacle_common {

struct Guid {
    std::uint32_t value = 0;

    constexpr Guid() = default;
    constexpr explicit Guid(std::uint32_t v) : value(v) {}

    friend constexpr auto operator<=>(Guid, Guid) = default;
};

// The debug form: "0x" and eight upper-case hex digits.
std::string to_string(Guid guid);

}  // namespace vornacle_common

template <>
struct std::hash<vornacle_common::Guid> {
    std::size_t operator()(vornacle_common::Guid g) const noexcept { return std::hash<std::uint32_t>{}(g.value); }
};

template <>
struct fmt::formatter<vornacle_common::Guid> {
    enum class Form { Text, Debug, Number } form = Form::Text;
    fmt::formatter<std::uint32_t> number;

    constexpr auto parse(fmt::format_parse_context& ctx) {
        auto it = ctx.begin();
        if (it == ctx.end() || *it == '}') return it;
        if (*it == '?') {
            form = Form::Debug;
            return ++it;
        }
        form = Form::Number;
        return number.parse(ctx);
    }

    auto format(vornacle_common::Guid guid, fmt::format_context& ctx) const {
        switch (form) {
            case Form::Text: return fmt::format_to(ctx.out(), "{:08X}", guid.value);
            case Form::Debug: return fmt::format_to(ctx.out(), "0x{:08X}", guid.value);
            case Form::Number: break;
        }
        return number.format(guid.value, ctx);
    }
};
