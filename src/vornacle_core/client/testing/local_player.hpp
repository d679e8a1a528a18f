// Test fixture: a world whose local player stands placed with a runtime body, walks at 1.0,
// runs at 4.5 (a unit run cycle at the top run rate) and turns left at 1.5 rad/s.
#pragma once

#include <cstdint>

#include "vornacle_world/world_state.hpp"

namespace vornacle_core::client::testing {

inline constexpr vornacle_common::Guid kLocalPlayer{0x50000001};
inline constexpr vornacle_common::Vector3 kTurnLeftOmega{0, 0, 1.5f};
inline constexpr std::uint32_t kCell = 0x12340001;  // landblock (0x12, 0x34)
inline constexpr std::uint32_t kEast = 0x13340001;  // its neighbour to the east
inline const vornacle_common::Quaternion kFacingPlusY{1, 0, 0, 0};  // heading pi/2

inline vornacle_world::WorldState world_with_local_player(const vornacle_common::WorldPosition& pose) {
    auto world = vornacle_world::WorldState::synthetic();
    world.player.guid = kLocalPlayer;
    world.player.skills[24].current = 800;  // Run: the top run rate, 4.5, whatever the load
    using vornacle_world::MotionTableSource;
    world.self_movement_kinematics_override = vornacle_world::SelfMovementKinematics{
        .source = MotionTableSource{MotionTableSource::MotionTable{0x09000001}},
        .motion_table_id = 0x09000001,
        .stance = 0x8000003D,
        .base_walk_forward_velocity = {0, 1, 0},
        .base_run_forward_velocity = {0, 1, 0},
        .base_turn_left_omega = kTurnLeftOmega,
        .base_turn_right_omega = {0, 0, -1.5f},
    };
    world.add_entity(vornacle_world::Entity::make(kLocalPlayer, "Player", pose));
    (void)world.set_local_player_runtime_pose(pose);
    return world;
}

}  // namespace vornacle_core::client::testing
