// The road of one received game message through the runtime.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "vornacle_common/log.hpp"
#include "vornacle_core/client/runtime.hpp"

namespace vornacle_core::client {

namespace {

const vornacle_common::Logger log{"vornacle_core::client::messages"};

// "Unknown" for a payload too short to hold an opcode, else the opcode in hexadecimal.
std::string opcode_text(std::span<const std::uint8_t> payload) {
    if (payload.size() < 4) return "Unknown";
    const std::uint32_t opcode = payload[0] | payload[1] << 8 | payload[2] << 16 | std::uint32_t{payload[3]} << 24;
    return fmt::format("0x{:08X}", opcode);
}

}  // namespace

asio::awaitable<Result<WorldEvents>> ClientRuntime::handle_message(std::vector<std::uint8_t> payload) {
    ExclusiveRuntimeUse exclusive(*this);

    // 1. Dump the bytes as they came, before anything can fail on them.
    if (auto dumped = dump_message(payload); !dumped) co_return std::unexpected(std::move(dumped.error()));

    // 2-3. Decode; an undecodable payload is reported and otherwise ignored.
    vornacle_protocol::Reader reader(payload);
    std::optional<vornacle_protocol::GameMessage> message = vornacle_protocol::GameMessage::unpack(reader);
    if (!message) {
        log.warn("Failed to unpack GameMessage {} ({} bytes): [{:02X}]", opcode_text(payload), payload.size(),
                 fmt::join(payload, ", "));
        co_return WorldEvents{};
    }
    if (log.enabled(spdlog::level::debug)) log.debug("GameMessage: {}", *message);

    // 6. The world applies it.
    WorldEvents events = world.handle_message(*message);

    // 7. The front ends' view of each change.
    for (const WorldEvent& event : events) emit_world_view_projection(event);

    co_return events;
}

}  // namespace vornacle_core::client
