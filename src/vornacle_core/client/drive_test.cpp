/*
 * Pins down the movement value types: their defaults, defaulted equality with IEEE float
 * comparison, the one-to-one mapping of intents onto queue entries through
 * DriveCommand::from_intent, and the exact text of every debug form. The tests build values
 * directly, with no runtime involved. A failure here therefore points at the types or their
 * describe_to overloads, not at the movement system that uses them.
 */
#include "vornacle_core/client/drive.hpp"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace vornacle_core::client {
namespace {

using namespace std::chrono_literals;
using Intent = PlayerDriveIntent;

// NaN compares unequal to itself, so any value holding it is unequal to itself under the defaulted
// operator==.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Fields in declaration order: gait, locomotion, turning, turn_speed.
const MotionState kRunForwardRight{Gait::Run, Locomotion::Forward, TurnDirection::Right, std::nullopt};
const MotionState kWalkForward{Gait::Walk, Locomotion::Forward, std::nullopt, std::nullopt};

TEST(CoreMovementTypes, DefaultsAreAStandingWalkAndTheServersStance) {
    EXPECT_EQ(MotionState{}, (MotionState{Gait::Walk, std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_EQ(Gait{}, Gait::Walk);

    // A default metadata keeps the server's stance and leaves contact to the movement system. An
    // explicit style differs from it even with the same absent contact.
    const MovementPacketMetadata metadata;
    EXPECT_TRUE(std::holds_alternative<MotionStyle::PreserveServer>(metadata.motion_style.value));
    EXPECT_EQ(metadata.contact, std::nullopt);
    const MovementPacketMetadata explicit_style{MotionStyle{MotionStyle::Explicit{MotionStance::SwordCombat}}, std::nullopt};
    EXPECT_EQ(explicit_style.contact, std::nullopt);
    EXPECT_NE(explicit_style, metadata);
}

// Each row compares two intents. Equality needs the same alternative and every field equal, so a
// held and a pulse of one state differ even at 0ns, and the NaN rows are unequal though built
// identically.
TEST(CoreMovementTypes, EqualityIsBySameVariantAndIeeeFloats) {
    struct Case {
        const char* name;
        Intent a;
        Intent b;
        bool equal;
    };
    const Case cases[] = {
        {"same held run", {Intent::ManualHeld{kRunForwardRight}}, {Intent::ManualHeld{kRunForwardRight}}, true},
        {"held differs by turning", {Intent::ManualHeld{kRunForwardRight}}, {Intent::ManualHeld{MotionState{Gait::Run, Locomotion::Forward, {}, {}}}}, false},
        {"stops", {Intent::Stop{}}, {Intent::Stop{}}, true},
        {"stop vs pulse", {Intent::Stop{}}, {Intent::ManualPulse{kWalkForward, 120ms}}, false},
        {"stop vs held walk", {Intent::Stop{}}, {Intent::ManualHeld{kWalkForward}}, false},
        {"held vs pulse of one state", {Intent::ManualHeld{kWalkForward}}, {Intent::ManualPulse{kWalkForward, 0ns}}, false},
        {"same facing", {Intent::SnapFacing{1.0f}}, {Intent::SnapFacing{1.0f}}, true},
        {"NaN facing", {Intent::SnapFacing{kNaN}}, {Intent::SnapFacing{kNaN}}, false},
        {"NaN turn speed", {Intent::ManualHeld{MotionState{Gait::Walk, {}, TurnDirection::Left, kNaN}}},
         {Intent::ManualHeld{MotionState{Gait::Walk, {}, TurnDirection::Left, kNaN}}}, false},
        {"turn speed present vs absent", {Intent::ManualHeld{MotionState{Gait::Walk, {}, {}, 1.5f}}}, {Intent::ManualHeld{MotionState{}}}, false},
    };
    // The row name is streamed so a failure says which pair broke.
    for (const auto& c : cases) EXPECT_EQ(c.a == c.b, c.equal) << c.name;

    // The same object compares unequal to itself when its turn speed is NaN.
    const MotionState nan_turn{Gait::Walk, std::nullopt, TurnDirection::Right, kNaN};
    EXPECT_NE(nan_turn, nan_turn);
    // Explicit styles compare by stance, so two different stances are unequal.
    EXPECT_NE(MotionStyle{MotionStyle::Explicit{MotionStance::NonCombat}}, MotionStyle{MotionStyle::Explicit{MotionStance::HandCombat}});
}

// The pulse duration keeps nanosecond precision through from_intent. 120ms is 120'000'000 ns and
// floors to 0 whole seconds, so it would vanish if truncated to seconds.
TEST(CoreMovementTypes, PulseKeepsItsDurationExactly) {
    const Intent pulse{Intent::ManualPulse{kWalkForward, 120ms}};
    const auto command = DriveCommand::from_intent(pulse);
    const auto& queued = std::get<DriveCommand::ManualPulse>(command.value);
    EXPECT_EQ(std::chrono::floor<std::chrono::seconds>(queued.duration).count(), 0);
    EXPECT_EQ(queued.duration.count(), 120'000'000);
    EXPECT_EQ(queued.state, kWalkForward);
}

// Every PlayerDriveIntent alternative becomes the DriveCommand alternative with the same payload;
// only ManualHeld changes its name, becoming ManualSet.
TEST(CoreMovementTypes, EachIntentQueuesAsItsOwnEntryUnchanged) {
    const AutonomousDriveIntent drive{
        .desired_world_delta = {1, 2, 3},
        .desired_heading = 0.75f,
        .target_hint = WorldPosition{0x12340100, {5, 6, 7}, {1, 0, 0, 0}},
        .gait = Gait::Run,
        .force_grounded = true,
    };
    const WorldPosition pose{0x0102003A, {10, 20, 30}, {0.5f, 0.5f, 0.5f, 0.5f}};
    struct Case {
        Intent intent;
        DriveCommand expected;
    };
    const Case cases[] = {
        {{Intent::ManualHeld{kRunForwardRight}}, {DriveCommand::ManualSet{kRunForwardRight}}},
        {{Intent::ManualPulse{kWalkForward, 250ms}}, {DriveCommand::ManualPulse{kWalkForward, 250ms}}},
        {{Intent::Autonomous{drive}}, {DriveCommand::Autonomous{drive}}},
        {{Intent::ArriveAtPose{pose}}, {DriveCommand::ArriveAtPose{pose}}},
        {{Intent::SnapFacing{2.5f}}, {DriveCommand::SnapFacing{2.5f}}},
        {{Intent::Stop{}}, {DriveCommand::Stop{}}},
    };
    // A failed row prints its intent through the debug form.
    for (const auto& c : cases) EXPECT_EQ(DriveCommand::from_intent(c.intent), c.expected) << fmt::format("{}", c.intent);

    // The autonomous drive reaches the active drive with all five fields as requested.
    const auto queued = DriveCommand::from_intent(Intent{Intent::Autonomous{drive}});
    // DriveCommand::Autonomous and ActiveDriveIntent::Autonomous are the same type, so the queued
    // entry goes straight into the active drive and all five fields can be checked there.
    const ActiveDriveState active{std::nullopt, ActiveDriveIntent{std::get<DriveCommand::Autonomous>(queued.value)}};
    const auto& applied = std::get<ActiveDriveIntent::Autonomous>(active.intent.value).intent;
    EXPECT_EQ(applied.desired_world_delta, (Vector3{1, 2, 3}));
    EXPECT_EQ(applied.desired_heading, 0.75f);
    EXPECT_EQ(applied.target_hint, drive.target_hint);
    EXPECT_EQ(applied.gait, Gait::Run);
    EXPECT_TRUE(applied.force_grounded);
}

// The strings are the exact debug text: optionals print as Some(...) or None, floats in shortest
// form (1.5, 1, 0.12), and nested values in their own forms.
TEST(CoreMovementTypes, DebugFormsNameVariantsAndFields) {
    const std::string run = "MotionState { gait: Run, locomotion: Some(Forward), turning: None, turn_speed: None }";
    const MotionState held_run{Gait::Run, Locomotion::Forward, std::nullopt, std::nullopt};
    const TransientMotionIntent emote{135, MotionStyle{MotionStyle::Explicit{MotionStance::NonCombat}}};
    // A time point 2.5 s after the steady clock's epoch, so the expiry prints as Some(2.5s).
    const std::chrono::steady_clock::time_point expiry{2500ms};

    EXPECT_EQ(fmt::format("{}", held_run), run);
    EXPECT_EQ(fmt::format("{}", MotionState{Gait::Walk, Locomotion::StrafeLeft, TurnDirection::Left, 1.5f}),
              "MotionState { gait: Walk, locomotion: Some(StrafeLeft), turning: Some(Left), turn_speed: Some(1.5) }");
    EXPECT_EQ(fmt::format("{}", Intent{Intent::ManualHeld{held_run}}), "ManualHeld(" + run + ")");
    EXPECT_EQ(fmt::format("{}", Intent{Intent::ManualPulse{held_run, 120ms}}),
              "ManualPulse { state: " + run + ", duration: 0.12s }");
    EXPECT_EQ(fmt::format("{}", Intent{Intent::SnapFacing{1.0f}}), "SnapFacing { heading: 1 }");
    EXPECT_EQ(fmt::format("{}", Intent{Intent::Stop{}}), "Stop");
    // The autonomous intent wraps its payload, which prints as a record that includes the nested
    // Vector3.
    EXPECT_EQ(fmt::format("{}", Intent{Intent::Autonomous{AutonomousDriveIntent{{0, 1, 0}, 0.5f, std::nullopt, Gait::Walk, false}}}),
              "Autonomous(AutonomousDriveIntent { desired_world_delta: Vector3 { x: 0, y: 1, z: 0 }, desired_heading: "
              "Some(0.5), target_hint: None, gait: Walk, force_grounded: false })");
    EXPECT_EQ(fmt::format("{}", DriveCommand{DriveCommand::Transient{emote}}),
              "Transient(TransientMotionIntent { command: 135, motion_style: Explicit(NonCombat) })");
    EXPECT_EQ(fmt::format("{}", DriveCommand{DriveCommand::ManualSet{held_run}}), "ManualSet(" + run + ")");
    EXPECT_EQ(fmt::format("{}", DriveCommand{DriveCommand::Stop{}}), "Stop");
    EXPECT_EQ(fmt::format("{}", ActiveDriveIntent{ActiveDriveIntent::Manual{held_run}}), "Manual(" + run + ")");
    // A default Manual drive prints the standing-walk MotionState with every field shown.
    EXPECT_EQ(fmt::format("{}", ActiveDriveState{expiry, ActiveDriveIntent{ActiveDriveIntent::Manual{}}}),
              "ActiveDriveState { expiry: Some(2.5s), intent: Manual(MotionState { gait: Walk, locomotion: None, "
              "turning: None, turn_speed: None }) }");
    // The metadata prints in the generated record form, but its motion_style field uses
    // MotionStyle's hand-written form, hence the bare PreserveServer and Omit.
    EXPECT_EQ(fmt::format("{}", MovementPacketMetadata{}), "MovementPacketMetadata { motion_style: PreserveServer, contact: None }");
    EXPECT_EQ(fmt::format("{}", MovementPacketMetadata{MotionStyle{MotionStyle::Omit{}}, true}),
              "MovementPacketMetadata { motion_style: Omit, contact: Some(true) }");
    EXPECT_EQ(fmt::format("{}", ServerMotionIntent{held_run, MotionStyle{}}),
              "ServerMotionIntent { state: " + run + ", motion_style: PreserveServer }");
}

}  // namespace
}  // namespace vornacle_core::client
