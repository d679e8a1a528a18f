#include "vornacle_world/handlers/movement.hpp"

#include <algorithm>
#include <iterator>

#include "vornacle_common/overloaded.hpp"
#include "vornacle_world/world_state.hpp"

namespace vornacle_world::handlers::movement {
namespace {

using Message = vornacle_protocol::GameMessage;

bool is_player(const WorldState& world, Guid guid) { return guid != Guid{} && guid == world.player.guid; }

}  // namespace

bool handle_message(WorldState& world, const Message& message, WorldEvents& events) {
    return std::visit(
        vornacle_common::overloaded{
            [&](const Message::UpdatePosition& alt) {
                const auto& m = alt.data;
                if (is_player(world, m.guid)) {
                    std::ranges::move(world.set_player_position(m.pos.pos), std::back_inserter(events));
                    return true;
                }
                return world.apply_entity_position_pack(m.guid, m.pos, events);
            },
            [&](const Message::PrivateUpdatePosition& alt) {
                const auto& m = alt.data;
                world.apply_private_position_update(static_cast<std::uint32_t>(m.position_type), m.pos, events);
                return true;
            },
            [&](const Message::PublicUpdatePosition& alt) {
                const auto& m = alt.data;
                return world.apply_public_position_update(m.guid, static_cast<std::uint32_t>(m.position_type), m.pos,
                                                          events);
            },
            [&](const Message::VectorUpdate& alt) {
                const auto& m = alt.data;
                if (is_player(world, m.guid)) {
                    std::ranges::move(world.set_player_vector(m.velocity, m.omega), std::back_inserter(events));
                    return true;
                }
                return world.update_entity_velocity(m.guid, m.velocity, m.omega, events);
            },
            [&](const Message::AutonomousPosition& alt) {
                const auto& m = alt.data;
                if (is_player(world, m.guid)) {
                    std::ranges::move(world.apply_player_autonomous_position(m), std::back_inserter(events));
                    return true;
                }
                return world.apply_entity_autonomous_position(m, events);
            },
            [](const auto&) { return false; },
        },
        message.value);
}

}  // namespace vornacle_world::handlers::movement
