// The ids the world tests share, and the kinds of a batch of world events in order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vornacle_common/guid.hpp"
#include "vornacle_world/events.hpp"

namespace vornacle_world::testing {

inline constexpr vornacle_common::Guid kPlayer{0x50000001};
inline constexpr vornacle_common::Guid kNpc{0x80000002};
inline constexpr std::uint32_t kCell = 0xA9B40019;

inline std::vector<std::string> kinds(const WorldEvents& events) {
    std::vector<std::string> out;
    for (const auto& e : events) out.emplace_back(e.kind_name());
    return out;
}

}  // namespace vornacle_world::testing
