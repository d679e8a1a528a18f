// The wire side of the local player's movement: how a resolved motion, a stop or a one-shot
// motion becomes the raw motion state of a MoveToState action, how an autonomous drive turns
// into a motion, and how the AutonomousPosition action is built.
//
// The builders work on a `PlayerWireContext`, the few facts about the player that every
// movement message carries, gathered from the world once per message.
#pragma once

#include <cstdint>
#include <optional>

#include "vornacle_common/guid.hpp"
#include "vornacle_common/position.hpp"
#include "vornacle_core/client/drive.hpp"
#include "vornacle_protocol/messages/movement/actions.hpp"
#include "vornacle_protocol/messages/movement/types.hpp"
#include "vornacle_world/events.hpp"

namespace vornacle_world {
class WorldState;
}


namespace vornacle_core::client {

using vornacle_protocol::AutonomousPositionActionData;
using vornacle_protocol::MotionStance;
using vornacle_protocol::MoveToStateActionData;
using vornacle_protocol::RawMotionState;

// Motion commands the client holds.
inline constexpr std::uint32_t kWalkForwardCommand = 0x45000005;
inline constexpr std::uint32_t kWalkBackwardCommand = 0x45000006;
inline constexpr std::uint32_t kSideStepRightCommand = 0x6500000F;
inline constexpr std::uint32_t kSideStepLeftCommand = 0x65000010;
inline constexpr std::uint32_t kTurnRightCommand = 0x6500000D;
inline constexpr std::uint32_t kTurnLeftCommand = 0x6500000E;

// Forward speed of a run when the world knows no run rate.
inline constexpr float kDefaultRunRate = 4.5f;

// What every movement message says about the player besides its motion.
struct PlayerWireContext {
    vornacle_common::Guid guid;
    std::optional<vornacle_common::WorldPosition> pose;  // the local runtime pose
    std::optional<MotionStance> stance;                  // as the server last reported it
    std::uint16_t instance_sequence = 0;
    std::uint16_t server_control_sequence = 0;
    std::uint16_t teleport_sequence = 0;
    std::uint16_t force_position_sequence = 0;
    std::optional<bool> grounded;  // none while unknown

    // A pose in a real cell of a known player: the only pose worth reporting.
    bool has_sync_target() const { return pose && guid.value != 0 && pose->landblock_id != 0; }
};

PlayerWireContext player_wire_context(const vornacle_world::WorldState& world);

// The run rate a state is sent with: the world's for a run forward, none for anything else
// (the world is asked only then).
std::optional<float> forward_run_rate(const vornacle_world::WorldState& world, const MotionState& state);

// The stance a message names under `style`: the reported one, an explicit one, or none.
std::optional<MotionStance> resolve_motion_style(const MotionStyle& style, std::optional<MotionStance> reported);

// The held motion as hold keys, commands and speeds. `run_rate` is read only for a run forward.
RawMotionState build_motion_state_raw_motion_state(const MotionState& state, std::optional<MotionStance> stance,
                                                   std::optional<float> run_rate);
RawMotionState build_motion_state_raw_motion_state(const vornacle_world::WorldState& world, const MotionState& state,
                                                   const MotionStyle& style);
// Standing still: nothing held, only the stance.
RawMotionState stop_raw_motion_state(std::optional<MotionStance> stance);
// One motion item (an emote) with its sequence marked by bit 15.
RawMotionState transient_raw_motion_state(std::uint16_t command, std::uint16_t movement_sequence,
                                          std::optional<MotionStance> stance);

// 1 for grounded, 0 for airborne: the caller's word when given, else the player's flag, else grounded.
std::uint8_t contact_byte(std::optional<bool> contact, std::optional<bool> grounded);

// The motion state with the player's pose (all zero without one) and sequences around it.
MoveToStateActionData build_move_to_state(const PlayerWireContext& player, RawMotionState raw, std::uint8_t contact);

// None without a sync target.
std::optional<AutonomousPositionActionData> build_autonomous_position_action(const PlayerWireContext& player,
                                                                             std::optional<bool> contact);
std::optional<AutonomousPositionActionData> build_autonomous_position_action(const vornacle_world::WorldState& world,
                                                                             const MovementPacketMetadata& metadata);

bool has_autonomous_position_sync_target(const vornacle_world::WorldState& world);

// The turn, in (-pi, pi], that brings `current` to face `target` (radians, `target` already
// wrapped); none when they are within 1e-4 rad. The raw difference is reduced by the plain
// remainder, so a small one keeps its precision instead of being rounded through 2pi.
std::optional<float> heading_turn(float target, float current);

// The motion an autonomous drive shows the server for a player facing `current_heading`: a
// walk or run forward when it moves, a turn in place toward its heading when it stands, none
// when it stands aligned (within 1e-4 rad) or wants no usable heading.
std::optional<MotionState> autonomous_wire_motion_state(float current_heading, const AutonomousDriveIntent& intent);

}  // namespace vornacle_core::client
