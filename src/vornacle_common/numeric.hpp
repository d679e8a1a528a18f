// Conversions from floating point to integers that never hit undefined behaviour:
// NaN gives 0, values beyond the target's range saturate (so negatives give 0 for an
// unsigned target), the rest truncate toward zero or round half away from zero.
#pragma once

#include <cmath>
#include <concepts>
#include <limits>

namespace vornacle_common {

template <std::integral To, std::floating_point From>
constexpr To saturating_cast(From value) {
    if (std::isnan(value)) return 0;
    constexpr auto lo = std::numeric_limits<To>::min();
    constexpr auto hi = std::numeric_limits<To>::max();
    if (value <= static_cast<From>(lo)) return lo;
    // static_cast<From>(hi) may round up to 2^N, which is itself out of range.
    if (value >= static_cast<From>(hi)) return hi;
    return static_cast<To>(value);
}

// Rounds half away from zero, then saturates as saturating_cast does.
template <std::integral To, std::floating_point From>
constexpr To saturating_round(From value) {
    return saturating_cast<To>(std::round(value));
}

}  // namespace vornacle_common
