// Thresholds the client's motion code shares.
#pragma once

namespace vornacle_core::client {

// A squared speed below this counts as standing still.
inline constexpr float kStillSquared = 1e-6f;
// A heading the server sets deliberately; smaller values mean "none given".
inline constexpr float kHeadingSet = 1e-6f;

}  // namespace vornacle_core::client
