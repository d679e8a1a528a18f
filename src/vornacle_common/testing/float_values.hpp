// Float inputs shared by the tests of how maths and positions treat values that are not finite.
#pragma once

#include <limits>

namespace vornacle_common::testing {

inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

}  // namespace vornacle_common::testing
