/*
 * Turns the local player's resolved motion into the wire records of movement messages. The
 * world-facing overloads gather a PlayerWireContext and a run rate from the world. They then hand
 * off to pure overloads that take those facts directly, so the pure overloads work without a
 * world. A held motion becomes a RawMotionState of hold keys, commands and speeds, with one flag
 * bit per filled field, while a stop or a one-shot motion carries only a stance or a single item.
 * The action builders wrap a raw state or the pose in the context's sequence numbers, and the
 * autonomous drive path chooses between moving forward and turning in place.
 */
#include "vornacle_core/client/movement/messages.hpp"

#include <cmath>
#include <variant>

#include "vornacle_common/math.hpp"
#include "vornacle_common/overloaded.hpp"
#include "vornacle_world/motion/run_rate.hpp"
#include "vornacle_world/world_state.hpp"

namespace vornacle_core::client {

using vornacle_protocol::MotionItem;
using vornacle_protocol::RawMotionFlags;

namespace {

// Every held slot in one raw state shares this key: 2 for a run, 1 for any other gait.
constexpr std::uint32_t hold_key(Gait gait) { return gait == Gait::Run ? 2 : 1; }

// Below this squared planar length a drive counts as standing.
constexpr float kMovingDeltaSquared = 1e-6f;
// Headings closer than this count as aligned.
constexpr float kAlignedHeading = 1e-4f;

// With no stance the style field and its flag both stay unset, so the message names no style at
// all.
void set_style(RawMotionState& raw, std::optional<MotionStance> stance) {
    if (!stance) return;
    raw.current_style = static_cast<std::uint32_t>(*stance);
    raw.flags |= RawMotionFlags::CURRENT_STYLE;
}

}  // namespace

PlayerWireContext player_wire_context(const vornacle_world::WorldState& world) {
    const auto& player = world.player;
    return PlayerWireContext{player.guid,
                             world.local_player_runtime_pose(),
                             player.stance,
                             player.instance_sequence,
                             player.server_control_sequence,
                             player.teleport_sequence,
                             player.force_position_sequence,
                             player.grounded};
}

// A walk, a backstep, a strafe or a turn in place never sends the world's rate, so the world is
// not consulted for them.
std::optional<float> forward_run_rate(const vornacle_world::WorldState& world, const MotionState& state) {
    if (state.gait != Gait::Run || state.locomotion != Locomotion::Forward) return std::nullopt;
    return vornacle_world::player_run_rate(world);
}

bool has_autonomous_position_sync_target(const vornacle_world::WorldState& world) {
    return player_wire_context(world).has_sync_target();
}

std::optional<AutonomousPositionActionData> build_autonomous_position_action(const vornacle_world::WorldState& world,
                                                                             const MovementPacketMetadata& metadata) {
    return build_autonomous_position_action(player_wire_context(world), metadata.contact);
}

RawMotionState build_motion_state_raw_motion_state(const vornacle_world::WorldState& world, const MotionState& state,
                                                   const MotionStyle& style) {
    return build_motion_state_raw_motion_state(state, resolve_motion_style(style, world.player.stance),
                                               forward_run_rate(world, state));
}

std::optional<MotionStance> resolve_motion_style(const MotionStyle& style, std::optional<MotionStance> reported) {
    // PreserveServer passes the reported stance through even when it is none, Explicit overrides
    // it, and Omit drops it whatever was reported.
    return std::visit(vornacle_common::overloaded{
                          [&](const MotionStyle::PreserveServer&) { return reported; },
                          [](const MotionStyle::Explicit& e) { return std::optional(e.stance); },
                          [](const MotionStyle::Omit&) { return std::optional<MotionStance>(); },
                      },
                      style.value);
}

RawMotionState build_motion_state_raw_motion_state(const MotionState& state, std::optional<MotionStance> stance,
                                                   std::optional<float> run_rate) {
    RawMotionState raw;
    const std::uint32_t key = hold_key(state.gait);
    raw.current_hold_key = key;
    // Assigned rather than OR-ed: this is the first bit set, it is always present, and the
    // sections below only add bits to it.
    raw.flags = RawMotionFlags::CURRENT_HOLD_KEY;

    if (state.locomotion) {
        const Locomotion l = *state.locomotion;
        // Forward and backstep share the forward slot; every other locomotion lands in the
        // sidestep slot, and anything but StrafeLeft is taken as a step right.
        if (l == Locomotion::Forward || l == Locomotion::Backstep) {
            const bool running_forward = l == Locomotion::Forward && state.gait == Gait::Run;
            raw.forward_command = l == Locomotion::Forward ? kWalkForwardCommand : kWalkBackwardCommand;
            raw.forward_hold_key = key;
            // Only a run forward uses the rate: a rate of 2.75 sends 2.75, and no rate sends
            // kDefaultRunRate (4.5). A walk forward or a run backstep sends 1.0 even when a rate
            // is given.
            raw.forward_speed = running_forward ? run_rate.value_or(kDefaultRunRate) : 1.0f;
            raw.flags |= RawMotionFlags::FORWARD_COMMAND | RawMotionFlags::FORWARD_HOLD_KEY | RawMotionFlags::FORWARD_SPEED;
        } else {
            raw.sidestep_command = l == Locomotion::StrafeLeft ? kSideStepLeftCommand : kSideStepRightCommand;
            raw.sidestep_hold_key = key;
            raw.sidestep_speed = 1.0f;
            raw.flags |=
                RawMotionFlags::SIDE_STEP_COMMAND | RawMotionFlags::SIDE_STEP_HOLD_KEY | RawMotionFlags::SIDE_STEP_SPEED;
        }
    }
    // Turning is independent of locomotion, so a run forward while turning left fills both the
    // forward and the turn slots.
    if (state.turning) {
        raw.turn_command = *state.turning == TurnDirection::Left ? kTurnLeftCommand : kTurnRightCommand;
        raw.turn_hold_key = key;
        // An explicit turn speed wins; otherwise a run turns at 1.5 and a walk at 1.0.
        raw.turn_speed = state.turn_speed.value_or(state.gait == Gait::Run ? 1.5f : 1.0f);
        raw.flags |= RawMotionFlags::TURN_COMMAND | RawMotionFlags::TURN_HOLD_KEY | RawMotionFlags::TURN_SPEED;
    }
    set_style(raw, stance);
    return raw;
}

// No hold key, command or flag is set except the optional style, so nothing is shown as held.
RawMotionState stop_raw_motion_state(std::optional<MotionStance> stance) {
    RawMotionState raw;
    set_style(raw, stance);
    return raw;
}

RawMotionState transient_raw_motion_state(std::uint16_t command, std::uint16_t movement_sequence,
                                          std::optional<MotionStance> stance) {
    RawMotionState raw;
    // Bit 15 marks the sequence, so sequence 7 goes out as 0x8007. The item speed is fixed at 1.0,
    // and no hold key or its flag is set.
    raw.commands.push_back(MotionItem{{command}, static_cast<std::uint16_t>(movement_sequence | 0x8000u), 1.0f});
    set_style(raw, stance);
    return raw;
}

std::uint8_t contact_byte(std::optional<bool> contact, std::optional<bool> grounded) {
    // The caller's value beats the player's flag, and an unknown flag counts as grounded: (none,
    // false) gives 0, (true, false) gives 1, and (none, none) gives 1.
    return contact.value_or(grounded.value_or(true)) ? 1 : 0;
}

MoveToStateActionData build_move_to_state(const PlayerWireContext& player, RawMotionState raw, std::uint8_t contact) {
    MoveToStateActionData data;
    data.raw_motion_state = std::move(raw);
    // Without a pose the position is a default WorldPosition, so the action is still built.
    data.position = player.pose.value_or(vornacle_common::WorldPosition{});
    data.instance_sequence = player.instance_sequence;
    data.server_control_sequence = player.server_control_sequence;
    data.teleport_sequence = player.teleport_sequence;
    data.force_position_sequence = player.force_position_sequence;
    data.contact_long_jump = contact;
    return data;
}

std::optional<AutonomousPositionActionData> build_autonomous_position_action(const PlayerWireContext& player,
                                                                             std::optional<bool> contact) {
    // has_sync_target requires the pose to be present, so the pose read below always has a value
    // once this check passes.
    if (!player.has_sync_target()) return std::nullopt;
    AutonomousPositionActionData data;
    data.position = *player.pose;
    data.instance_sequence = player.instance_sequence;
    data.server_control_sequence = player.server_control_sequence;
    data.teleport_sequence = player.teleport_sequence;
    data.force_position_sequence = player.force_position_sequence;
    data.last_contact = contact_byte(contact, player.grounded);
    return data;
}

std::optional<float> heading_turn(float target, float current) {
    using vornacle_common::kPi;
    using vornacle_common::kTwoPi;
    // std::fmod keeps the sign of its first operand, so the remainder lies in (-2pi, 2pi) and the
    // branches fold it into (-pi, pi]. For example, a target of 3pi/2 from 0 folds to -pi/2, a
    // quarter turn left; exactly -pi becomes pi.
    float difference = std::fmod(target - current, kTwoPi);
    if (difference <= -kPi) {
        difference += kTwoPi;
    } else if (difference > kPi) {
        difference -= kTwoPi;
    }
    if (std::fabs(difference) <= kAlignedHeading) return std::nullopt;
    return difference;
}

std::optional<MotionState> autonomous_wire_motion_state(float current_heading, const AutonomousDriveIntent& intent) {
    const auto& delta = intent.desired_world_delta;
    // Only the planar length counts: a delta of (0, 0, 5) stands, and (0.0009, 0, 0) squares to
    // 8.1e-7, below the threshold, so it stands too.
    if (delta.x * delta.x + delta.y * delta.y > kMovingDeltaSquared) {
        // A moving drive faces its way by itself: the wire never shows it turning.
        return MotionState{intent.gait, Locomotion::Forward, std::nullopt, std::nullopt};
    }
    const auto heading = intent.usable_heading();
    if (!heading) return std::nullopt;
    const auto turn = heading_turn(vornacle_common::wrap_heading(*heading), current_heading);
    if (!turn) return std::nullopt;
    // A positive difference is a turn right and a negative one a turn left. No turn speed is set,
    // so the raw builder falls back to the speed for the gait.
    return MotionState{intent.gait, std::nullopt, *turn > 0 ? TurnDirection::Right : TurnDirection::Left,
                       std::nullopt};
}

}  // namespace vornacle_core::client
