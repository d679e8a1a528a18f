// Motion records: the raw motion state the client sends, the interpreted motion state
// the server sends back, their one-shot motion items, stances, and the small enumerations
// and parameter records shared by the movement and position messages.
//
// A state's optional fields are announced by the flag bits of its first word, which also
// carries the item count: raw word = count << 11 | flags, interpreted word = flags | count << 7.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vornacle_common/describe.hpp"
#include "vornacle_common/flag_set.hpp"
#include "vornacle_protocol/codec.hpp"

namespace vornacle_protocol {

// --- Stances -----------------------------------------------------------------

// The 32-bit stance (combat style) values; bit 31 is always set.
enum class MotionStance : std::uint32_t {
    Invalid = 0x80000000,
    HandCombat = 0x8000003C,
    NonCombat = 0x8000003D,
    SwordCombat = 0x8000003E,
    BowCombat = 0x8000003F,
    SwordShieldCombat = 0x80000040,
    CrossbowCombat = 0x80000041,
    UnusedCombat = 0x80000042,
    SlingCombat = 0x80000043,
    TwoHandedSwordCombat = 0x80000044,
    TwoHandedStaffCombat = 0x80000045,
    DualWieldCombat = 0x80000046,
    ThrownWeaponCombat = 0x80000047,
    Graze = 0x80000048,
    Magic = 0x80000049,
    BowNoAmmo = 0x800000E8,
    CrossBowNoAmmo = 0x800000E9,
    AtlatlCombat = 0x8000013B,
    ThrownShieldCombat = 0x8000013C,
};

std::string to_string(MotionStance stance);
// The stance with this value; none for a value that is no stance.
std::optional<MotionStance> motion_stance_from_u32(std::uint32_t value);
// The stance of an interpreted state's 16-bit style (0x80000000 | style).
std::optional<MotionStance> motion_stance_from_interpreted(std::uint16_t style);

// --- Motion items ------------------------------------------------------------

// A 16-bit motion command number in a type of its own; printed "InterpretedMotionCommand(7)".
struct InterpretedMotionCommand {
    std::uint16_t value = 0;

    void pack(Writer& w) const { w.scalar(value); }
    static std::optional<InterpretedMotionCommand> unpack(Reader& r);
    friend bool operator==(const InterpretedMotionCommand&, const InterpretedMotionCommand&) = default;
};

std::string to_string(InterpretedMotionCommand command);

// One command of a state's list: 8 bytes, u16 command, u16 packed sequence, f32 speed.
struct MotionItem {
    InterpretedMotionCommand command;
    std::uint16_t packed_sequence = 0;
    float speed = 0;

    void pack(Writer& w) const;
    static std::optional<MotionItem> unpack(Reader& r);
    friend bool operator==(const MotionItem&, const MotionItem&) = default;
};
VORNACLE_DESCRIBE(MotionItem, command, packed_sequence, speed)

// --- Raw motion state --------------------------------------------------------

#define VORNACLE_RAW_MOTION_FLAGS(X)  \
    X(INVALID, 0x0)                   \
    X(CURRENT_HOLD_KEY, 0x1)          \
    X(CURRENT_STYLE, 0x2)             \
    X(FORWARD_COMMAND, 0x4)           \
    X(FORWARD_HOLD_KEY, 0x8)          \
    X(FORWARD_SPEED, 0x10)            \
    X(SIDE_STEP_COMMAND, 0x20)        \
    X(SIDE_STEP_HOLD_KEY, 0x40)       \
    X(SIDE_STEP_SPEED, 0x80)          \
    X(TURN_COMMAND, 0x100)            \
    X(TURN_HOLD_KEY, 0x200)           \
    X(TURN_SPEED, 0x400)
VORNACLE_FLAG_SET(RawMotionFlags, std::uint32_t, VORNACLE_RAW_MOTION_FLAGS);

// What the client holds: each optional field is announced by the flag of the same name.
// On the wire the announced fields follow the word in declaration order.
struct RawMotionState {
    // The most items the 16-bit count of the word can announce.
    static constexpr std::size_t kMaxCommands = 0xFFFF;

    RawMotionFlags flags;
    std::optional<std::uint32_t> current_hold_key;
    std::optional<std::uint32_t> current_style;  // a full stance value
    std::optional<std::uint32_t> forward_command;
    std::optional<std::uint32_t> forward_hold_key;
    std::optional<float> forward_speed;
    std::optional<std::uint32_t> sidestep_command;
    std::optional<std::uint32_t> sidestep_hold_key;
    std::optional<float> sidestep_speed;
    std::optional<std::uint32_t> turn_command;
    std::optional<std::uint32_t> turn_hold_key;
    std::optional<float> turn_speed;
    std::vector<MotionItem> commands;

    // The stance held in `current_style`, when present and a stance at all.
    std::optional<MotionStance> current_stance() const;

    // The word announces exactly the fields that are present, whatever `flags` holds, so
    // the bytes always read back; at most kMaxCommands items are written.
    void pack(Writer& w) const;
    static std::optional<RawMotionState> unpack(Reader& r);
    friend bool operator==(const RawMotionState&, const RawMotionState&) = default;
};
VORNACLE_DESCRIBE(RawMotionState, flags, current_hold_key, current_style, forward_command, forward_hold_key,
                  forward_speed, sidestep_command, sidestep_hold_key, sidestep_speed, turn_command, turn_hold_key,
                  turn_speed, commands)

// --- Interpreted motion state ------------------------------------------------

#define VORNACLE_MOVEMENT_STATE_FLAGS(X) \
    X(INVALID, 0x0)                      \
    X(CURRENT_STYLE, 0x1)                \
    X(FORWARD_COMMAND, 0x2)              \
    X(FORWARD_SPEED, 0x4)                \
    X(SIDE_STEP_COMMAND, 0x8)            \
    X(SIDE_STEP_SPEED, 0x10)             \
    X(TURN_COMMAND, 0x20)                \
    X(TURN_SPEED, 0x40)
VORNACLE_FLAG_SET(MovementStateFlags, std::uint32_t, VORNACLE_MOVEMENT_STATE_FLAGS);

// What the server derived. On the wire the 16-bit fields come first (style, forward,
// sidestep, turn command), then the speeds, then the items, then alignment to 4.
struct InterpretedMotionState {
    // The most items the 25-bit count of the word can announce.
    static constexpr std::size_t kMaxCommands = (std::size_t{1} << 25) - 1;

    MovementStateFlags flags;
    std::uint32_t num_commands = 0;  // the count read from the word; writing counts `commands`
    std::optional<std::uint16_t> current_style;  // low 16 bits of a stance value
    std::optional<InterpretedMotionCommand> forward_command;
    std::optional<InterpretedMotionCommand> sidestep_command;
    std::optional<InterpretedMotionCommand> turn_command;
    std::optional<float> forward_speed;
    std::optional<float> sidestep_speed;
    std::optional<float> turn_speed;
    std::vector<MotionItem> commands;

    // The word announces exactly the fields that are present, whatever `flags` holds.
    void pack(Writer& w) const;
    static std::optional<InterpretedMotionState> unpack(Reader& r);
    friend bool operator==(const InterpretedMotionState&, const InterpretedMotionState&) = default;
};
VORNACLE_DESCRIBE(InterpretedMotionState, flags, num_commands, current_style, forward_command, sidestep_command,
                  turn_command, forward_speed, sidestep_speed, turn_speed, commands)

// --- Movement and position enumerations ---------------------------------------

// One byte on the wire; a byte of 10 or more reads as Invalid.
enum class MovementType : std::uint8_t {
    Invalid = 0,
    RawCommand = 1,
    InterpretedCommand = 2,
    StopRawCommand = 3,
    StopInterpretedCommand = 4,
    StopCompletely = 5,
    MoveToObject = 6,
    MoveToPosition = 7,
    TurnToObject = 8,
    TurnToHeading = 9,
};

std::string to_string(MovementType type);
std::optional<MovementType> movement_type_from_u8(std::uint8_t value);

enum class PositionType : std::uint32_t {
    Undef = 0,
    Location,
    Destination,
    Instantiation,
    Sanctuary,
    Home,
    ActivationMove,
    Target,
    LinkedPortalOne,
    LastPortal,
    PortalStorm,
    CrashAndTurn,
    PortalSummonLoc,
    HouseBoot,
    LastOutsideDeath,
    LinkedLifestone,
    LinkedPortalTwo,
    Save1,
    Save2,
    Save3,
    Save4,
    Save5,
    Save6,
    Save7,
    Save8,
    Save9,
    RelativeDestination,
    TeleportedCharacter,
};

std::string to_string(PositionType type);
std::optional<PositionType> position_type_from_u32(std::uint32_t value);

#define VORNACLE_UPDATE_POSITION_FLAGS(X) \
    X(NONE, 0x0)                          \
    X(HAS_VELOCITY, 0x1)                  \
    X(HAS_PLACEMENT_ID, 0x2)              \
    X(IS_GROUNDED, 0x4)                   \
    X(ORIENTATION_HAS_NO_W, 0x8)          \
    X(ORIENTATION_HAS_NO_X, 0x10)         \
    X(ORIENTATION_HAS_NO_Y, 0x20)         \
    X(ORIENTATION_HAS_NO_Z, 0x40)
VORNACLE_FLAG_SET(UpdatePositionFlag, std::uint32_t, VORNACLE_UPDATE_POSITION_FLAGS);

// --- Move-to and turn-to parameters -------------------------------------------

// A point local to the landblock of `cell_id` (16 bytes).
struct Origin {
    Guid cell_id;
    vornacle_common::Vector3 position;

    void pack(Writer& w) const;
    static std::optional<Origin> unpack(Reader& r);
    friend bool operator==(const Origin&, const Origin&) = default;
};
VORNACLE_DESCRIBE(Origin, cell_id, position)

// 28 bytes; `movement_parameters` is a bit field carried unchanged.
struct MoveToParameters {
    std::uint32_t movement_parameters = 0;
    float distance_to_object = 0;
    float min_distance = 0;
    float fail_distance = 0;
    float speed = 0;
    float walk_run_threshold = 0;
    float desired_heading = 0;

    void pack(Writer& w) const;
    static std::optional<MoveToParameters> unpack(Reader& r);
    friend bool operator==(const MoveToParameters&, const MoveToParameters&) = default;
};
VORNACLE_DESCRIBE(MoveToParameters, movement_parameters, distance_to_object, min_distance, fail_distance, speed,
                  walk_run_threshold, desired_heading)

// 12 bytes.
struct TurnToParameters {
    std::uint32_t movement_parameters = 0;
    float speed = 0;
    float desired_heading = 0;

    void pack(Writer& w) const;
    static std::optional<TurnToParameters> unpack(Reader& r);
    friend bool operator==(const TurnToParameters&, const TurnToParameters&) = default;
};
VORNACLE_DESCRIBE(TurnToParameters, movement_parameters, speed, desired_heading)

}  // namespace vornacle_protocol
