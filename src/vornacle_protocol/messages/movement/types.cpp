/*
 * Implements the codecs and name lookups declared for the motion records. Names come from fixed
 * tables: the sparse stance values are scanned linearly, while movement and position types index
 * their tables directly, so each table's order must follow its enum. Each motion state is written
 * by reserving its header word, writing only the optional fields that hold values while collecting
 * their flag bits, then patching the word with flags and item count. Reading decodes the word,
 * pulls the announced fields in the same order through read_announced, then the items through
 * read_items; the fixed-size records check the remaining length once and read each field after it.
 */
#include "vornacle_protocol/messages/movement/types.hpp"

#include <array>
#include <utility>

#include <fmt/format.h>

namespace vornacle_protocol {

using vornacle_common::Vector3;

namespace {

// Stance values are sparse, so both lookups scan this table; a new stance needs an enum entry, a
// row here and a larger array size.
constexpr std::array<std::pair<MotionStance, const char*>, 19> kStances{{
    {MotionStance::Invalid, "Invalid"},
    {MotionStance::HandCombat, "HandCombat"},
    {MotionStance::NonCombat, "NonCombat"},
    {MotionStance::SwordCombat, "SwordCombat"},
    {MotionStance::BowCombat, "BowCombat"},
    {MotionStance::SwordShieldCombat, "SwordShieldCombat"},
    {MotionStance::CrossbowCombat, "CrossbowCombat"},
    {MotionStance::UnusedCombat, "UnusedCombat"},
    {MotionStance::SlingCombat, "SlingCombat"},
    {MotionStance::TwoHandedSwordCombat, "TwoHandedSwordCombat"},
    {MotionStance::TwoHandedStaffCombat, "TwoHandedStaffCombat"},
    {MotionStance::DualWieldCombat, "DualWieldCombat"},
    {MotionStance::ThrownWeaponCombat, "ThrownWeaponCombat"},
    {MotionStance::Graze, "Graze"},
    {MotionStance::Magic, "Magic"},
    {MotionStance::BowNoAmmo, "BowNoAmmo"},
    {MotionStance::CrossBowNoAmmo, "CrossBowNoAmmo"},
    {MotionStance::AtlatlCombat, "AtlatlCombat"},
    {MotionStance::ThrownShieldCombat, "ThrownShieldCombat"},
}};

// Indexed by the enum value, so the order must follow MovementType; its size is also the bound
// movement_type_from_u8 accepts.
constexpr std::array<const char*, 10> kMovementTypeNames{
    "Invalid",        "RawCommand",   "InterpretedCommand", "StopRawCommand", "StopInterpretedCommand",
    "StopCompletely", "MoveToObject", "MoveToPosition",     "TurnToObject",   "TurnToHeading",
};

// Indexed by PositionType, 0 to 27; its size, 28, is where position_type_from_u32 starts
// rejecting.
constexpr std::array<const char*, 28> kPositionTypeNames{
    "Undef",           "Location",        "Destination",         "Instantiation",
    "Sanctuary",       "Home",            "ActivationMove",      "Target",
    "LinkedPortalOne", "LastPortal",      "PortalStorm",         "CrashAndTurn",
    "PortalSummonLoc", "HouseBoot",       "LastOutsideDeath",    "LinkedLifestone",
    "LinkedPortalTwo", "Save1",           "Save2",               "Save3",
    "Save4",           "Save5",           "Save6",               "Save7",
    "Save8",           "Save9",           "RelativeDestination", "TeleportedCharacter",
};

// An optional field announced by `flag`: read when the flag is set, else absent.
// False when the flag is set and the bytes run out.
template <class T, class Flags>
bool read_announced(Reader& r, Flags flags, typename Flags::Flag flag, std::optional<T>& field) {
    // An unannounced field is left as it was, which in a freshly built state is empty.
    if (!flags.contains(flag)) return true;
    field = r.read<T>();
    return field.has_value();
}

// Writes a present field and records it in the announced flags.
template <class T, class Flags>
void write_present(Writer& w, const std::optional<T>& field, Flags& announced, typename Flags::Flag flag) {
    // The flag is recorded only when bytes are written, so the header word cannot announce a field
    // that is not there.
    if (!field) return;
    w.write(*field);
    announced.insert(flag);
}

// `count` items; none when the input ends first. Reserves no more than the bytes could hold.
std::optional<std::vector<MotionItem>> read_items(Reader& r, std::size_t count) {
    std::vector<MotionItem> items;
    // 8 is the wire size of one MotionItem.
    items.reserve(r.reserve_bound(count, 8));
    for (std::size_t i = 0; i < count; ++i) {
        auto item = r.read<MotionItem>();
        // One short item fails the whole list, so a caller never gets part of it.
        if (!item) return std::nullopt;
        items.push_back(*item);
    }
    return items;
}

}  // namespace

std::string to_string(MotionStance stance) {
    for (const auto& [value, name] : kStances) {
        if (value == stance) return name;
    }
    // Values outside the table print in hex, e.g. 0x8000003B gives "MotionStance(0x8000003B)".
    return fmt::format("MotionStance(0x{:08X})", static_cast<std::uint32_t>(stance));
}

std::optional<MotionStance> motion_stance_from_u32(std::uint32_t value) {
    for (const auto& entry : kStances) {
        if (static_cast<std::uint32_t>(entry.first) == value) return entry.first;
    }
    return std::nullopt;
}

std::optional<MotionStance> motion_stance_from_interpreted(std::uint16_t style) {
    // Restores bit 31: style 0x3D gives 0x8000003D, NonCombat; style 0 gives 0x80000000, which is
    // Invalid in the table rather than no result.
    return motion_stance_from_u32(0x80000000u | style);
}

std::string to_string(InterpretedMotionCommand command) {
    return fmt::format("InterpretedMotionCommand({})", command.value);
}

std::optional<InterpretedMotionCommand> InterpretedMotionCommand::unpack(Reader& r) {
    auto value = r.scalar<std::uint16_t>();
    if (!value) return std::nullopt;
    return InterpretedMotionCommand{*value};
}

void MotionItem::pack(Writer& w) const {
    w.write(command);
    w.scalar(packed_sequence);
    w.scalar(speed);
}

std::optional<MotionItem> MotionItem::unpack(Reader& r) {
    // Checking all 8 bytes (2 + 2 + 4) first means none of the three reads below can come back
    // empty.
    if (r.remaining() < 8) return std::nullopt;
    MotionItem item;
    item.command = *r.read<InterpretedMotionCommand>();
    item.packed_sequence = *r.scalar<std::uint16_t>();
    item.speed = *r.scalar<float>();
    return item;
}

// --- RawMotionState ----------------------------------------------------------

std::optional<MotionStance> RawMotionState::current_stance() const {
    if (!current_style) return std::nullopt;
    return motion_stance_from_u32(*current_style);
}

void RawMotionState::pack(Writer& w) const {
    using F = RawMotionFlags;
    // The count lives in 16 bits of the word (bits 11 to 26), so items past the first 0xFFFF are
    // not written instead of spilling into higher bits.
    const std::size_t count = std::min(commands.size(), kMaxCommands);
    // Remembered because the flag bits are known only after the fields are written.
    const std::size_t word_at = w.size();
    w.scalar<std::uint32_t>(0);  // patched once the present fields are known

    F announced;
    // This order, flag bits 0x1 up to 0x400, must match the read order in unpack.
    write_present(w, current_hold_key, announced, F::CURRENT_HOLD_KEY);
    write_present(w, current_style, announced, F::CURRENT_STYLE);
    write_present(w, forward_command, announced, F::FORWARD_COMMAND);
    write_present(w, forward_hold_key, announced, F::FORWARD_HOLD_KEY);
    write_present(w, forward_speed, announced, F::FORWARD_SPEED);
    write_present(w, sidestep_command, announced, F::SIDE_STEP_COMMAND);
    write_present(w, sidestep_hold_key, announced, F::SIDE_STEP_HOLD_KEY);
    write_present(w, sidestep_speed, announced, F::SIDE_STEP_SPEED);
    write_present(w, turn_command, announced, F::TURN_COMMAND);
    write_present(w, turn_hold_key, announced, F::TURN_HOLD_KEY);
    write_present(w, turn_speed, announced, F::TURN_SPEED);
    for (std::size_t i = 0; i < count; ++i) w.write(commands[i]);

    // E.g. current_style and forward_speed present with 2 items: 2 << 11 | 0x2 | 0x10 = 0x1012.
    w.patch_u32(word_at, static_cast<std::uint32_t>(count) << 11 | announced.bits());
}

std::optional<RawMotionState> RawMotionState::unpack(Reader& r) {
    using F = RawMotionFlags;
    auto word = r.scalar<std::uint32_t>();
    if (!word) return std::nullopt;
    RawMotionState s;
    // The low 11 bits are the flags 0x1 to 0x400; they are kept as read, though pack recomputes
    // them from the fields.
    s.flags = F::from_bits(*word & 0x7FF);
    // Bits 11 to 26; bits 27 to 31 are ignored.
    const std::size_t count = (*word >> 11) & 0xFFFF;

    const F f = s.flags;
    // The && chain stops at the first field the bytes cannot hold.
    const bool fields_ok = read_announced(r, f, F::CURRENT_HOLD_KEY, s.current_hold_key) &&
                           read_announced(r, f, F::CURRENT_STYLE, s.current_style) &&
                           read_announced(r, f, F::FORWARD_COMMAND, s.forward_command) &&
                           read_announced(r, f, F::FORWARD_HOLD_KEY, s.forward_hold_key) &&
                           read_announced(r, f, F::FORWARD_SPEED, s.forward_speed) &&
                           read_announced(r, f, F::SIDE_STEP_COMMAND, s.sidestep_command) &&
                           read_announced(r, f, F::SIDE_STEP_HOLD_KEY, s.sidestep_hold_key) &&
                           read_announced(r, f, F::SIDE_STEP_SPEED, s.sidestep_speed) &&
                           read_announced(r, f, F::TURN_COMMAND, s.turn_command) &&
                           read_announced(r, f, F::TURN_HOLD_KEY, s.turn_hold_key) &&
                           read_announced(r, f, F::TURN_SPEED, s.turn_speed);
    if (!fields_ok) return std::nullopt;

    auto items = read_items(r, count);
    if (!items) return std::nullopt;
    s.commands = std::move(*items);
    return s;
}

// --- InterpretedMotionState --------------------------------------------------

void InterpretedMotionState::pack(Writer& w) const {
    using F = MovementStateFlags;
    // 2^25 - 1 items shifted left by 7 still fit in 32 bits.
    const std::size_t count = std::min(commands.size(), kMaxCommands);
    const std::size_t word_at = w.size();
    w.scalar<std::uint32_t>(0);  // patched once the present fields are known

    F announced;
    // Wire order, not flag-bit order: the 16-bit style and commands precede the speeds although
    // FORWARD_SPEED (0x4) is a lower bit than SIDE_STEP_COMMAND (0x8); unpack must read in this
    // same order.
    write_present(w, current_style, announced, F::CURRENT_STYLE);
    write_present(w, forward_command, announced, F::FORWARD_COMMAND);
    write_present(w, sidestep_command, announced, F::SIDE_STEP_COMMAND);
    write_present(w, turn_command, announced, F::TURN_COMMAND);
    write_present(w, forward_speed, announced, F::FORWARD_SPEED);
    write_present(w, sidestep_speed, announced, F::SIDE_STEP_SPEED);
    write_present(w, turn_speed, announced, F::TURN_SPEED);
    for (std::size_t i = 0; i < count; ++i) w.write(commands[i]);

    // E.g. current_style and turn_speed with 3 items: 0x1 | 0x40 | 3 << 7 = 0x1C1.
    w.patch_u32(word_at, announced.bits() | static_cast<std::uint32_t>(count) << 7);
    // The 16-bit fields can end off a 4-byte boundary, e.g. a lone current_style and no items end
    // 6 bytes after the word's start.
    w.align4();
}

std::optional<InterpretedMotionState> InterpretedMotionState::unpack(Reader& r) {
    using F = MovementStateFlags;
    auto word = r.scalar<std::uint32_t>();
    if (!word) return std::nullopt;
    InterpretedMotionState s;
    // The low 7 bits are flags; the shift leaves exactly the 25 count bits, so no mask is needed.
    s.flags = F::from_bits(*word & 0x7F);
    s.num_commands = *word >> 7;

    const F f = s.flags;
    const bool fields_ok = read_announced(r, f, F::CURRENT_STYLE, s.current_style) &&
                           read_announced(r, f, F::FORWARD_COMMAND, s.forward_command) &&
                           read_announced(r, f, F::SIDE_STEP_COMMAND, s.sidestep_command) &&
                           read_announced(r, f, F::TURN_COMMAND, s.turn_command) &&
                           read_announced(r, f, F::FORWARD_SPEED, s.forward_speed) &&
                           read_announced(r, f, F::SIDE_STEP_SPEED, s.sidestep_speed) &&
                           read_announced(r, f, F::TURN_SPEED, s.turn_speed);
    if (!fields_ok) return std::nullopt;

    // The count comes from the wire and can reach 2^25 - 1; read_items fails once the bytes run
    // out.
    auto items = read_items(r, s.num_commands);
    if (!items) return std::nullopt;
    s.commands = std::move(*items);
    // Skips the padding that pack writes after the items.
    r.align4();
    return s;
}

// --- Enumerations ------------------------------------------------------------

std::string to_string(MovementType type) {
    const auto index = static_cast<std::size_t>(type);
    // Out-of-range values print as a number, e.g. "MovementType(12)".
    if (index < kMovementTypeNames.size()) return kMovementTypeNames[index];
    return fmt::format("MovementType({})", index);
}

std::optional<MovementType> movement_type_from_u8(std::uint8_t value) {
    // Returns none for 10 and above, so the cast below only sees listed enumerators.
    if (value >= kMovementTypeNames.size()) return std::nullopt;
    return static_cast<MovementType>(value);
}

std::string to_string(PositionType type) {
    const auto index = static_cast<std::size_t>(type);
    if (index < kPositionTypeNames.size()) return kPositionTypeNames[index];
    return fmt::format("PositionType({})", index);
}

std::optional<PositionType> position_type_from_u32(std::uint32_t value) {
    // 28 and above are rejected, so 27 (TeleportedCharacter) is the largest accepted type.
    if (value >= kPositionTypeNames.size()) return std::nullopt;
    return static_cast<PositionType>(value);
}

// --- Parameter records -------------------------------------------------------

void Origin::pack(Writer& w) const {
    // 4-byte guid then 12-byte vector, the 16 bytes unpack checks for.
    w.write(cell_id);
    w.write(position);
}

std::optional<Origin> Origin::unpack(Reader& r) {
    if (r.remaining() < 16) return std::nullopt;
    // A braced initializer evaluates left to right, so the guid is read before the vector.
    return Origin{*r.read<Guid>(), *r.read<Vector3>()};
}

void MoveToParameters::pack(Writer& w) const {
    w.scalar(movement_parameters);
    w.scalar(distance_to_object);
    w.scalar(min_distance);
    w.scalar(fail_distance);
    w.scalar(speed);
    w.scalar(walk_run_threshold);
    w.scalar(desired_heading);
}

std::optional<MoveToParameters> MoveToParameters::unpack(Reader& r) {
    // Seven 4-byte fields; the read order below must match pack.
    if (r.remaining() < 28) return std::nullopt;
    MoveToParameters p;
    p.movement_parameters = *r.scalar<std::uint32_t>();
    p.distance_to_object = *r.scalar<float>();
    p.min_distance = *r.scalar<float>();
    p.fail_distance = *r.scalar<float>();
    p.speed = *r.scalar<float>();
    p.walk_run_threshold = *r.scalar<float>();
    p.desired_heading = *r.scalar<float>();
    return p;
}

void TurnToParameters::pack(Writer& w) const {
    w.scalar(movement_parameters);
    w.scalar(speed);
    w.scalar(desired_heading);
}

std::optional<TurnToParameters> TurnToParameters::unpack(Reader& r) {
    // Three 4-byte fields, read in pack's order.
    if (r.remaining() < 12) return std::nullopt;
    TurnToParameters p;
    p.movement_parameters = *r.scalar<std::uint32_t>();
    p.speed = *r.scalar<float>();
    p.desired_heading = *r.scalar<float>();
    return p;
}

}  // namespace vornacle_protocol
