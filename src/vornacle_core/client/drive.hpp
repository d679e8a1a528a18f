// The values in which the client talks about the local player's movement: what a front end
// asks for (`PlayerDriveIntent`), what the movement system queues and applies (`DriveCommand`,
// `ActiveDriveState`) and how a movement message picks its stance and contact byte
// (`MotionStyle`, `MovementPacketMetadata`). Plain values: they compare field by field (floats
// as IEEE values, so a NaN never equals anything) and print their debug form through fmt, as
// the movement log lines show them. None of them goes on the wire as such.
#pragma once

#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <variant>

#include "vornacle_common/describe.hpp"
#include "vornacle_common/math.hpp"
#include "vornacle_common/numbered_enum.hpp"
#include "vornacle_common/position.hpp"
#include "vornacle_protocol/messages/movement/types.hpp"

namespace vornacle_core::client {

using vornacle_common::DebugWriter;
using vornacle_common::Vector3;
using vornacle_common::WorldPosition;
using vornacle_protocol::MotionStance;

#define VORNACLE_GAITS(X) X(Walk, 0) X(Run, 1)
VORNACLE_NUMBERED_ENUM(Gait, VORNACLE_GAITS)

// The translational axis of a motion.
#define VORNACLE_LOCOMOTIONS(X) X(Forward, 0) X(Backstep, 1) X(StrafeLeft, 2) X(StrafeRight, 3)
VORNACLE_NUMBERED_ENUM(Locomotion, VORNACLE_LOCOMOTIONS)

// The rotational axis of a motion; a growing heading is a turn to the right.
#define VORNACLE_TURN_DIRECTIONS(X) X(Left, 0) X(Right, 1)
VORNACLE_NUMBERED_ENUM(TurnDirection, VORNACLE_TURN_DIRECTIONS)

// One resolved motion of the player. The default is a standing walk; any combination is
// valid, turning without locomotion being a turn in place.
struct MotionState {
    Gait gait = Gait::Walk;
    std::optional<Locomotion> locomotion;
    std::optional<TurnDirection> turning;
    // Replaces the gait's own turn speed when present.
    std::optional<float> turn_speed;

    friend bool operator==(const MotionState&, const MotionState&) = default;
};
VORNACLE_DESCRIBE(MotionState, gait, locomotion, turning, turn_speed)

// A drive the front end computed for one tick; the movement system hands it on unchanged.
struct AutonomousDriveIntent {
    Vector3 desired_world_delta;  // only x and y decide whether the player walks
    std::optional<float> desired_heading;  // radians, any value; normalised where used
    std::optional<WorldPosition> target_hint;
    Gait gait = Gait::Walk;
    bool force_grounded = false;

    // The heading to face; none when none is given or it is no finite number, which would
    // otherwise leave the body and the wire turning without end.
    std::optional<float> usable_heading() const {
        if (desired_heading && std::isfinite(*desired_heading)) return desired_heading;
        return std::nullopt;
    }

    friend bool operator==(const AutonomousDriveIntent&, const AutonomousDriveIntent&) = default;
};
VORNACLE_DESCRIBE(AutonomousDriveIntent, desired_world_delta, desired_heading, target_hint, gait, force_grounded)

// Which stance the current style of an outgoing wire motion state names.
struct MotionStyle {
    // The stance the server last reported for the player, or none.
    struct PreserveServer {
        friend bool operator==(const PreserveServer&, const PreserveServer&) = default;
    };
    struct Explicit {
        MotionStance stance = MotionStance::NonCombat;
        friend bool operator==(const Explicit&, const Explicit&) = default;
    };
    // No current style at all.
    struct Omit {
        friend bool operator==(const Omit&, const Omit&) = default;
    };

    std::variant<PreserveServer, Explicit, Omit> value = PreserveServer{};

    friend bool operator==(const MotionStyle&, const MotionStyle&) = default;
};

// Per-message options of the movement messages.
struct MovementPacketMetadata {
    MotionStyle motion_style;
    // When present, the grounded flag of an autonomous position and the contact byte of a
    // motion-state message; absent leaves them to the movement system.
    std::optional<bool> contact;

    friend bool operator==(const MovementPacketMetadata&, const MovementPacketMetadata&) = default;
};
VORNACLE_DESCRIBE(MovementPacketMetadata, motion_style, contact)

// A one-shot motion such as an emote: the low 16 bits of a game motion command.
struct TransientMotionIntent {
    std::uint16_t command = 0;
    MotionStyle motion_style;

    friend bool operator==(const TransientMotionIntent&, const TransientMotionIntent&) = default;
};
VORNACLE_DESCRIBE(TransientMotionIntent, command, motion_style)

// What a front end asks the runtime's drive command for. It takes effect at the next tick.
struct PlayerDriveIntent {
    // Hold this motion until another intent replaces it or a stop ends it.
    struct ManualHeld {
        MotionState state;
        friend bool operator==(const ManualHeld&, const ManualHeld&) = default;
    };
    // Hold this motion for `duration` (not negative) from the tick that takes it in.
    struct ManualPulse {
        MotionState state;
        std::chrono::nanoseconds duration{0};
        friend bool operator==(const ManualPulse&, const ManualPulse&) = default;
    };
    // Drive this way for the tick that takes it in only.
    struct Autonomous {
        AutonomousDriveIntent intent;
        friend bool operator==(const Autonomous&, const Autonomous&) = default;
    };
    // Snap the player to this pose and tell the server.
    struct ArriveAtPose {
        WorldPosition pose;
        friend bool operator==(const ArriveAtPose&, const ArriveAtPose&) = default;
    };
    // Turn in place to this heading (radians) once.
    struct SnapFacing {
        float heading = 0;
        friend bool operator==(const SnapFacing&, const SnapFacing&) = default;
    };
    // End any local drive and any pending arrival or facing request.
    struct Stop {
        friend bool operator==(const Stop&, const Stop&) = default;
    };

    std::variant<ManualHeld, ManualPulse, Autonomous, ArriveAtPose, SnapFacing, Stop> value = Stop{};

    friend bool operator==(const PlayerDriveIntent&, const PlayerDriveIntent&) = default;
};

// One entry of the movement system's queue. Front-end intents map one to one onto entries;
// `Transient` entries come only from the movement system's own transient-motion queueing.
struct DriveCommand {
    struct ManualSet {
        MotionState state;
        friend bool operator==(const ManualSet&, const ManualSet&) = default;
    };
    using ManualPulse = PlayerDriveIntent::ManualPulse;
    using Autonomous = PlayerDriveIntent::Autonomous;
    struct Transient {
        TransientMotionIntent intent;
        friend bool operator==(const Transient&, const Transient&) = default;
    };
    using ArriveAtPose = PlayerDriveIntent::ArriveAtPose;
    using SnapFacing = PlayerDriveIntent::SnapFacing;
    using Stop = PlayerDriveIntent::Stop;

    std::variant<ManualSet, ManualPulse, Autonomous, Transient, ArriveAtPose, SnapFacing, Stop> value = Stop{};

    // The entry of a front end's intent, its payload copied unchanged.
    static DriveCommand from_intent(const PlayerDriveIntent& intent);

    friend bool operator==(const DriveCommand&, const DriveCommand&) = default;
};

// The drive the movement system is applying.
struct ActiveDriveIntent {
    struct Manual {
        MotionState state;
        friend bool operator==(const Manual&, const Manual&) = default;
    };
    using Autonomous = PlayerDriveIntent::Autonomous;

    std::variant<Manual, Autonomous> value = Manual{};

    friend bool operator==(const ActiveDriveIntent&, const ActiveDriveIntent&) = default;
};

struct ActiveDriveState {
    // Present only for a drive that came from a pulse.
    std::optional<std::chrono::steady_clock::time_point> expiry;
    ActiveDriveIntent intent;

    friend bool operator==(const ActiveDriveState&, const ActiveDriveState&) = default;
};

// The last motion the movement system told the server.
struct ServerMotionIntent {
    MotionState state;
    MotionStyle motion_style;

    friend bool operator==(const ServerMotionIntent&, const ServerMotionIntent&) = default;
};
VORNACLE_DESCRIBE(ServerMotionIntent, state, motion_style)

// Debug forms: Name(payload) for one-payload variants, Name { field: value } for records,
// the bare name otherwise.
void describe_to(DebugWriter& d, const MotionStyle& style);
void describe_to(DebugWriter& d, const PlayerDriveIntent& intent);
void describe_to(DebugWriter& d, const DriveCommand& command);
void describe_to(DebugWriter& d, const ActiveDriveIntent& intent);
void describe_to(DebugWriter& d, const ActiveDriveState& state);

}  // namespace vornacle_core::client
