/*
 * Builds a motion-table profile by copying one table's walk, run and turn cycles for one style out
 * of the kinematics asset. It then turns a forward or turn command into a body-frame vector from
 * those cycles. A missing cycle stays empty in the profile. A walk falls back to the run velocity,
 * and a missing turn is mirrored from the other side. A given speed only changes the length of the
 * vector found.
 */
#include "vornacle_world/motion/profile.hpp"

namespace vornacle_world {
namespace {

using vornacle_common::Vector3;

std::optional<CycleKinematics> cycle(const MotionKinematics& asset, std::uint32_t table, std::uint32_t stance,
                                     std::uint32_t motion) {
    // Copies the asset's entry so the profile does not point into the asset. A missing entry
    // becomes an empty optional.
    if (const CycleKinematics* c = asset.cycle_kinematics(table, stance, motion)) return *c;
    return std::nullopt;
}

std::optional<Vector3> velocity_of(const std::optional<CycleKinematics>& c) {
    return c ? c->velocity : std::nullopt;
}
// A cycle may be present and still lack an omega, so callers must check for an empty vector, not
// just an empty cycle.
std::optional<Vector3> omega_of(const std::optional<CycleKinematics>& c) { return c ? c->omega : std::nullopt; }

// A given speed sets the vector's length; a vector too short to have a direction stays still.
Vector3 rescaled(Vector3 v, std::optional<float> speed) {
    // With a speed, (0,4,0) at speed 3.5 is scaled by 3.5/4 and becomes (0,3.5,0).
    if (!speed) return v;
    const float length = v.length();
    if (length <= 1e-4f) return {};
    return v * (*speed / length);
}

}  // namespace

std::optional<MotionTableProfile> motion_table_profile_from_source(const MotionKinematics& asset,
                                                                   const MotionTableSource& source,
                                                                   std::optional<std::uint32_t> stance) {
    // The table must be in the asset, but any of the four cycles may be missing under the chosen
    // style.
    const std::uint32_t table_id = motion_table_id_of(source);
    const auto* table = asset.motion_table(table_id);
    if (table == nullptr) return std::nullopt;
    // The profile records this resolved style, not the optional argument.
    const std::uint32_t style = stance.value_or(table->default_style);
    return MotionTableProfile{
        source,
        cycle(asset, table_id, style, kWalkForwardMotion),
        cycle(asset, table_id, style, kRunForwardMotion),
        cycle(asset, table_id, style, kTurnLeftMotion),
        cycle(asset, table_id, style, kTurnRightMotion),
        table_id,
        style,
    };
}

Vector3 grounded_local_velocity(const MotionTableProfile& profile, std::optional<std::uint16_t> forward_command,
                                std::optional<float> forward_speed) {
    std::optional<Vector3> v;
    // A walk with no walk velocity uses the run velocity. A run never falls back to walk.
    if (forward_command == 5) {
        v = velocity_of(profile.walk_forward);
        if (!v) v = velocity_of(profile.run_forward);
    } else if (forward_command == 7) {
        v = velocity_of(profile.run_forward);
    }
    // Unknown commands, an absent command and a missing cycle all give a zero vector.
    return v ? rescaled(*v, forward_speed) : Vector3{};
}

Vector3 grounded_local_omega(const MotionTableProfile& profile, std::optional<std::uint16_t> turn_command,
                             std::optional<float> turn_speed) {
    const auto side = [&](const std::optional<CycleKinematics>& own,
                          const std::optional<CycleKinematics>& other) -> std::optional<Vector3> {
        // The command's own side is preferred. Mirroring negates the whole vector, so a left omega
        // (0,0,1.5) becomes (0,0,-1.5) for a right turn.
        if (auto w = omega_of(own)) return w;
        if (auto w = omega_of(other)) return negated(*w);
        return std::nullopt;
    };
    std::optional<Vector3> w;
    if (turn_command == 13) w = side(profile.turn_right, profile.turn_left);
    if (turn_command == 14) w = side(profile.turn_left, profile.turn_right);
    // A missing turn on both sides, or any other command, gives a zero vector.
    return w ? rescaled(*w, turn_speed) : Vector3{};
}

}  // namespace vornacle_world
