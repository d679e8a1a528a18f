// Motion-table profiles: the walk, run and turn cycles one motion table gives for one
// stance, and the grounded velocity and turn rate they imply for a motion command.
#pragma once

#include <cstdint>
#include <optional>

#include "vornacle_common/describe.hpp"
#include "vornacle_common/math.hpp"
#include "vornacle_dat/file_type/motion_kinematics.hpp"
#include "vornacle_world/motion_resolution.hpp"

namespace vornacle_world {

using vornacle_dat::file_type::CycleKinematics;
using vornacle_dat::file_type::MotionKinematics;

// Motion commands of the cycles a profile looks up.
inline constexpr std::uint32_t kWalkForwardMotion = 0x45000005;
inline constexpr std::uint32_t kRunForwardMotion = 0x44000007;
inline constexpr std::uint32_t kTurnRightMotion = 0x6500000D;
inline constexpr std::uint32_t kTurnLeftMotion = 0x6500000E;

struct MotionTableProfile {
    MotionTableSource source;
    std::optional<CycleKinematics> walk_forward;
    std::optional<CycleKinematics> run_forward;
    std::optional<CycleKinematics> turn_left;
    std::optional<CycleKinematics> turn_right;
    std::uint32_t motion_table_id = 0;
    std::uint32_t stance = 0;  // the style the cycles were looked up under

    friend bool operator==(const MotionTableProfile&, const MotionTableProfile&) = default;
};

// The motion table a source names.
constexpr std::uint32_t motion_table_id_of(const MotionTableSource& source) {
    if (const auto* table = std::get_if<MotionTableSource::MotionTable>(&source.value)) return table->id;
    return std::get<MotionTableSource::Setup>(source.value).motion_table_id;
}

// The profile of the source's table under `stance`, or under the table's default style
// when none is given; none when the asset lacks the table.
std::optional<MotionTableProfile> motion_table_profile_from_source(const MotionKinematics& asset,
                                                                   const MotionTableSource& source,
                                                                   std::optional<std::uint32_t> stance);

// The body-frame velocity of a forward command (5 walk, 7 run; anything else is still),
// rescaled to `speed` when one is given.
vornacle_common::Vector3 grounded_local_velocity(const MotionTableProfile& profile,
                                                 std::optional<std::uint16_t> forward_command,
                                                 std::optional<float> forward_speed);
// The body-frame turn rate of a turn command (13 right, 14 left), a missing side mirrored
// from the other, rescaled to `speed` when one is given.
vornacle_common::Vector3 grounded_local_omega(const MotionTableProfile& profile, std::optional<std::uint16_t> turn_command,
                                              std::optional<float> turn_speed);

// The vector pointing the other way.
inline vornacle_common::Vector3 negated(vornacle_common::Vector3 v) { return {-v.x, -v.y, -v.z}; }

}  // namespace vornacle_world
