#include "vornacle_world/handlers/movement.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vornacle_world/world_state.hpp"

namespace vornacle_world {
namespace {

namespace proto = vornacle_protocol;
using Message = proto::GameMessage;

constexpr Guid kPlayer{0x50000001};
constexpr Guid kNpc{0x80000002};
constexpr std::uint32_t kCell = 0xA9B40019;

std::vector<std::string> kinds(const WorldEvents& events) {
    std::vector<std::string> out;
    for (const auto& e : events) out.emplace_back(e.kind_name());
    return out;
}

WorldPosition at(std::uint32_t cell, float x, float y) { return {cell, {x, y, 0}, {1, 0, 0, 0}}; }

struct MovementWorld {
    WorldState world = WorldState::synthetic();
    WorldEvents events;

    MovementWorld() {
        world.player.guid = kPlayer;
        place(kPlayer, at(kCell, 10, 10));
        place(kNpc, at(kCell, 50, 50));
    }
    void place(Guid guid, WorldPosition position) {
        Entity e;
        e.guid = guid;
        e.position = position;
        world.add_entity(e);
    }
    bool handle(Message message) {
        events.clear();
        return handlers::movement::handle_message(world, message, events);
    }
};

TEST(WorldMovementHandler, PositionMessagesRouteByObject) {
    MovementWorld w;
    proto::UpdatePositionData player_update;
    player_update.guid = kPlayer;
    player_update.pos.pos = at(kCell, 11, 11);
    proto::UpdatePositionData unknown_update;
    unknown_update.guid = Guid{0x1234};
    proto::VectorUpdateData npc_vector;
    npc_vector.guid = kNpc;
    npc_vector.velocity = {1, 0, 0};
    proto::ServerAutonomousPositionData npc_autonomous;
    npc_autonomous.guid = kNpc;
    npc_autonomous.position = at(kCell, 52, 50);
    proto::PublicUpdatePositionData public_update;
    public_update.guid = kNpc;
    public_update.position_type = proto::PositionType::Location;
    public_update.pos = at(kCell, 53, 50);

    struct Case {
        Message message;
        bool accepted;
        std::vector<std::string> events;
    };
    const std::vector<Case> cases{
        {Message{Message::UpdatePosition{player_update}}, true, {"RuntimeBodyChanged", "EntityPositionUpdated"}},
        {Message{Message::UpdatePosition{unknown_update}}, false, {}},
        {Message{Message::VectorUpdate{npc_vector}}, true, {"RuntimeBodyChanged", "EntityVectorUpdated"}},
        {Message{Message::AutonomousPosition{npc_autonomous}}, true, {"RuntimeBodyChanged", "ForcedReposition"}},
        {Message{Message::PublicUpdatePosition{public_update}}, true, {"RuntimeBodyChanged", "EntityPositionUpdated"}},
        {Message{Message::SetState{}}, false, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(w.handle(c.message), c.accepted) << vornacle_common::debug_string(c.message);
        EXPECT_EQ(kinds(w.events), c.events) << vornacle_common::debug_string(c.message);
    }
    EXPECT_EQ(w.world.player_position()->coords.x, 11.0f);
    EXPECT_EQ(w.world.entities.get(kNpc)->position.coords.x, 53.0f);
}

}  // namespace
}  // namespace vornacle_world
