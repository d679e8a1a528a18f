// The ids the world tests share, the kinds of a batch of world events in order, and a
// game event wrapped as the message that carries it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vornacle_common/guid.hpp"
#include "vornacle_protocol/messages/game_message.hpp"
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

inline vornacle_protocol::GameMessage event_message(vornacle_protocol::GameEvent event, vornacle_common::Guid target = kPlayer) {
    using vornacle_protocol::GameMessage;
    return GameMessage{GameMessage::GameEvent{vornacle_protocol::GameEventMessage{target, 1, std::move(event)}}};
}

}  // namespace vornacle_world::testing
