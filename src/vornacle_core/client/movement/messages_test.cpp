/*
 * Checks the movement message builders through their pure overloads, with no world involved. Small
 * helpers assemble an expected RawMotionState from a flag set and a hold key upward, adding
 * forward, sidestep, turn and style fields step by step. Each table row therefore spells out
 * exactly which slots a motion fills. Table-driven tests cover raw motion states, style
 * resolution, stop and emote states, the contact byte, both action builders and the autonomous
 * drive decision. Each case's name is streamed into its failure message.
 */
#include "vornacle_core/client/movement/messages.hpp"

#include <limits>
#include <numbers>

#include <gtest/gtest.h>

namespace vornacle_core::client {
namespace {

using vornacle_common::Guid;
using vornacle_common::Quaternion;
using vornacle_common::WorldPosition;
using vornacle_protocol::MotionItem;
using vornacle_protocol::RawMotionFlags;
using F = RawMotionFlags;

using vornacle_common::kPi;
constexpr auto kNone = std::nullopt;

// Everything but the gait defaults to none, so motion(Gait::Walk) is a walk standing still.
MotionState motion(Gait gait, std::optional<Locomotion> locomotion = kNone, std::optional<TurnDirection> turning = kNone,
                   std::optional<float> turn_speed = kNone) {
    return MotionState{gait, locomotion, turning, turn_speed};
}

// One row of the raw-state table: the inputs to the pure builder and the full state it must equal.
struct RawCase {
    const char* name;
    MotionState state;
    std::optional<MotionStance> stance;
    std::optional<float> run_rate;
    RawMotionState expected;
};

// Starting point of every expected state: the flag set and the current hold key, with all other
// fields left at their defaults.
RawMotionState raw(F flags, std::uint32_t hold_key) {
    RawMotionState r;
    r.flags = flags;
    r.current_hold_key = hold_key;
    return r;
}

// Each with_ helper takes the state by value and returns the changed copy, so the calls nest, as
// in with_turn(with_forward(raw(...))).
RawMotionState with_forward(RawMotionState r, std::uint32_t command, std::uint32_t key, float speed) {
    r.forward_command = command;
    r.forward_hold_key = key;
    r.forward_speed = speed;
    return r;
}

RawMotionState with_sidestep(RawMotionState r, std::uint32_t command, std::uint32_t key) {
    r.sidestep_command = command;
    r.sidestep_hold_key = key;
    // The builder always sends a sidestep speed of 1.0, so this helper takes no speed parameter.
    r.sidestep_speed = 1.0f;
    return r;
}

RawMotionState with_turn(RawMotionState r, std::uint32_t command, std::uint32_t key, float speed) {
    r.turn_command = command;
    r.turn_hold_key = key;
    r.turn_speed = speed;
    return r;
}

// Sets only the style field; the CURRENT_STYLE flag must already be in the flags given to raw.
RawMotionState with_style(RawMotionState r, MotionStance stance) {
    r.current_style = static_cast<std::uint32_t>(stance);
    return r;
}

TEST(CoreMovementMessages, MotionStateBecomesCommandsHoldKeysAndSpeeds) {
    // Every locomotion flag set includes the current hold key flag. The turn set does not, so it
    // is OR-ed onto fwd or onto the bare hold key flag as a row needs.
    const F fwd = F::CURRENT_HOLD_KEY | F::FORWARD_COMMAND | F::FORWARD_HOLD_KEY | F::FORWARD_SPEED;
    const F side = F::CURRENT_HOLD_KEY | F::SIDE_STEP_COMMAND | F::SIDE_STEP_HOLD_KEY | F::SIDE_STEP_SPEED;
    const F turn = F::TURN_COMMAND | F::TURN_HOLD_KEY | F::TURN_SPEED;
    // Rows use hold key 1 for walking and 2 for running. A run rate appears only on a run forward,
    // where no rate gives 4.5. The default turn speed is 1.5 for a run and 1.0 for a walk.
    const RawCase cases[] = {
        {"standing walk", motion(Gait::Walk), kNone, kNone, raw(F::CURRENT_HOLD_KEY, 1)},
        {"standing run with a stance", motion(Gait::Run), MotionStance::SwordCombat, kNone,
         with_style(raw(F::CURRENT_HOLD_KEY | F::CURRENT_STYLE, 2), MotionStance::SwordCombat)},
        {"run forward at the run rate", motion(Gait::Run, Locomotion::Forward), kNone, 2.75f,
         with_forward(raw(fwd, 2), 0x45000005, 2, 2.75f)},
        {"run forward without a run rate", motion(Gait::Run, Locomotion::Forward), kNone, kNone,
         with_forward(raw(fwd, 2), 0x45000005, 2, 4.5f)},
        {"walk forward ignores the run rate", motion(Gait::Walk, Locomotion::Forward), kNone, 2.75f,
         with_forward(raw(fwd, 1), 0x45000005, 1, 1.0f)},
        {"run backstep", motion(Gait::Run, Locomotion::Backstep), kNone, 2.75f,
         with_forward(raw(fwd, 2), 0x45000006, 2, 1.0f)},
        {"run strafe left", motion(Gait::Run, Locomotion::StrafeLeft), kNone, 2.75f,
         with_sidestep(raw(side, 2), 0x65000010, 2)},
        {"walk strafe right", motion(Gait::Walk, Locomotion::StrafeRight), kNone, kNone,
         with_sidestep(raw(side, 1), 0x6500000F, 1)},
        {"run forward turning left", motion(Gait::Run, Locomotion::Forward, TurnDirection::Left), kNone, kNone,
         with_turn(with_forward(raw(fwd | turn, 2), 0x45000005, 2, 4.5f), 0x6500000E, 2, 1.5f)},
        {"run forward turning right", motion(Gait::Run, Locomotion::Forward, TurnDirection::Right), kNone, kNone,
         with_turn(with_forward(raw(fwd | turn, 2), 0x45000005, 2, 4.5f), 0x6500000D, 2, 1.5f)},
        {"walk turning in place", motion(Gait::Walk, kNone, TurnDirection::Right), kNone, kNone,
         with_turn(raw(F::CURRENT_HOLD_KEY | turn, 1), 0x6500000D, 1, 1.0f)},
        {"explicit turn speed", motion(Gait::Run, kNone, TurnDirection::Left, 0.25f), kNone, kNone,
         with_turn(raw(F::CURRENT_HOLD_KEY | turn, 2), 0x6500000E, 2, 0.25f)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(build_motion_state_raw_motion_state(c.state, c.stance, c.run_rate), c.expected) << c.name;
    }
}

TEST(CoreMovementMessages, StyleNamesReportedExplicitOrNoStance) {
    const MotionStyle preserve{MotionStyle::PreserveServer{}};
    const MotionStyle magic{MotionStyle::Explicit{MotionStance::Magic}};
    const MotionStyle omit{MotionStyle::Omit{}};
    EXPECT_EQ(resolve_motion_style(preserve, MotionStance::SwordCombat), MotionStance::SwordCombat);
    // PreserveServer with nothing reported stays empty rather than inventing a stance.
    EXPECT_EQ(resolve_motion_style(preserve, kNone), kNone);
    EXPECT_EQ(resolve_motion_style(magic, MotionStance::SwordCombat), MotionStance::Magic);
    EXPECT_EQ(resolve_motion_style(omit, MotionStance::SwordCombat), kNone);
}

TEST(CoreMovementMessages, StopAndTransientHoldNothing) {
    // Without a stance a stop equals a default-built state, flags included.
    EXPECT_EQ(stop_raw_motion_state(kNone), RawMotionState{});
    RawMotionState stop = stop_raw_motion_state(MotionStance::SwordCombat);
    EXPECT_EQ(stop.flags, F(F::CURRENT_STYLE));
    // The expected value is the SwordCombat enumerator cast to an integer, the same cast the
    // builder applies.
    EXPECT_EQ(stop.current_style, 0x8000003Eu);
    EXPECT_FALSE(stop.current_hold_key || stop.forward_command || stop.sidestep_command || stop.turn_command);
    EXPECT_TRUE(stop.commands.empty());

    RawMotionState emote = transient_raw_motion_state(135, 7, MotionStance::NonCombat);
    EXPECT_EQ(emote.flags, F(F::CURRENT_STYLE));
    EXPECT_EQ(emote.current_style, 0x8000003Du);
    EXPECT_FALSE(emote.current_hold_key || emote.forward_command || emote.sidestep_command || emote.turn_command);
    ASSERT_EQ(emote.commands.size(), 1u);
    // Command 135 with sequence 7 marked by bit 15 (7 | 0x8000 = 0x8007), at speed 1.0.
    EXPECT_EQ(emote.commands[0], (MotionItem{{135}, 0x8007, 1.0f}));
}

TEST(CoreMovementMessages, ContactByteTakesCallerThenPlayerThenGrounded) {
    struct Case {
        std::optional<bool> contact, grounded;
        std::uint8_t expected;
    };
    // Each row is contact, grounded, expected: the caller's value wins when present, then the
    // player's flag, and with neither the byte is 1.
    const Case cases[] = {{kNone, kNone, 1}, {kNone, false, 0}, {kNone, true, 1},
                          {true, false, 1},  {false, true, 0},  {false, kNone, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(contact_byte(c.contact, c.grounded), c.expected)
            << "contact " << c.contact.value_or(2) << " grounded " << c.grounded.value_or(2);
    }
}

// A nonzero guid and landblock give this player a sync target. Grounded stays unknown, so the
// contact byte defaults to 1 unless a case sets it.
PlayerWireContext placed_player() {
    PlayerWireContext p;
    p.guid = Guid{0x50000001};
    p.pose = WorldPosition{0x10000001, {12, -4, 1.5f}, Quaternion{1, 0, 0, 0}};
    p.instance_sequence = 11;
    p.server_control_sequence = 22;
    p.teleport_sequence = 33;
    p.force_position_sequence = 44;
    return p;
}

TEST(CoreMovementMessages, AutonomousPositionNeedsAPlacedKnownPlayer) {
    const PlayerWireContext player = placed_player();
    auto action = build_autonomous_position_action(player, kNone);
    ASSERT_TRUE(action);
    EXPECT_EQ(*action, (AutonomousPositionActionData{*player.pose, 11, 22, 33, 44, 1}));

    PlayerWireContext airborne = player;
    airborne.grounded = false;
    EXPECT_EQ(build_autonomous_position_action(airborne, kNone)->last_contact, 0);
    // The caller's contact overrides the player's airborne flag.
    EXPECT_EQ(build_autonomous_position_action(airborne, true)->last_contact, 1);

    // Each copy breaks exactly one of the three sync-target conditions.
    PlayerWireContext no_pose = player, no_guid = player, no_cell = player;
    no_pose.pose.reset();
    no_guid.guid = Guid{0};
    no_cell.pose->landblock_id = 0;
    for (const auto& p : {no_pose, no_guid, no_cell}) {
        EXPECT_FALSE(p.has_sync_target());
        EXPECT_FALSE(build_autonomous_position_action(p, kNone));
    }
}

TEST(CoreMovementMessages, MoveToStateCarriesPoseSequencesAndContact) {
    const PlayerWireContext player = placed_player();
    const RawMotionState r = stop_raw_motion_state(kNone);
    // The contact byte is copied as given, here 0, and is not recomputed from the player.
    EXPECT_EQ(build_move_to_state(player, r, 0), (MoveToStateActionData{r, *player.pose, 11, 22, 33, 44, 0}));

    PlayerWireContext unplaced = player;
    unplaced.pose.reset();
    // An unplaced player still gets a move-to-state, carrying a default position.
    EXPECT_EQ(build_move_to_state(unplaced, r, 1).position, WorldPosition{});
}

TEST(CoreMovementMessages, AutonomousDriveMovesForwardOrTurnsInPlace) {
    auto intent = [](vornacle_common::Vector3 delta, std::optional<float> heading, Gait gait = Gait::Run) {
        return AutonomousDriveIntent{delta, heading, kNone, gait, false};
    };
    // The expected result of any moving run drive, whatever heading it asks for.
    const MotionState run_forward = motion(Gait::Run, Locomotion::Forward);
    struct Case {
        const char* name;
        float current;
        AutonomousDriveIntent intent;
        std::optional<MotionState> expected;
    };
    // Moving depends on the planar length only: (0, -0.01, 0) squares to 1e-4 and moves, (0.0009,
    // 0, 0) squares to 8.1e-7 and stands, and a height of 5 alone stands. From 0, a heading of
    // 3pi/2 is reached the short way, a quarter turn left. From 1.0, a heading of 1.00005 differs
    // by 5e-5, within tolerance, while 1.001 differs by a positive 1e-3, so it turns right.
    const Case cases[] = {
        {"moving never turns", 0, intent({1, 0, 0}, kPi / 2), run_forward},
        {"walk keeps its gait", 0, intent({0, -0.01f, 0}, kNone, Gait::Walk), motion(Gait::Walk, Locomotion::Forward)},
        {"height alone is no move", 0, intent({0, 0, 5}, kNone), kNone},
        {"a tiny planar step stands", 0, intent({0.0009f, 0, 0}, kNone), kNone},
        {"standing without heading", 0, intent({}, kNone), kNone},
        {"turn right toward a greater heading", 0, intent({}, kPi / 2), motion(Gait::Run, kNone, TurnDirection::Right)},
        {"turn left the short way round", 0, intent({}, 3 * kPi / 2), motion(Gait::Run, kNone, TurnDirection::Left)},
        {"aligned", 0, intent({}, 0), kNone},
        {"aligned after wrapping up", 0, intent({}, 2 * kPi), kNone},
        {"aligned after wrapping down", 0, intent({}, -2 * kPi), kNone},
        {"aligned within tolerance", 1.0f, intent({}, 1.00005f), kNone},
        {"misaligned past tolerance", 1.0f, intent({}, 1.001f), motion(Gait::Run, kNone, TurnDirection::Right)},
        {"a heading that is no number", 1.0f, intent({}, std::numeric_limits<float>::quiet_NaN()), kNone},
        {"an infinite heading", 1.0f, intent({}, -std::numeric_limits<float>::infinity()), kNone},
        // Just inside the tolerance below a small heading: kept exact, not rounded through 2pi.
        {"aligned just below", vornacle_common::Quaternion::from_heading(0.299999774f).to_heading(),
         intent({}, 0.299899846f), kNone},
    };
    // Each case's name goes into the failure message, so a failing row can be found.
    for (const auto& c : cases) {
        EXPECT_EQ(autonomous_wire_motion_state(c.current, c.intent), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace vornacle_core::client
