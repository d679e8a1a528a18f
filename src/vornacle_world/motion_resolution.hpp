// Motion resolution: the player's own movement speeds, resolved from its motion table (where
// the table came from, the walk, run and turn cycles of the current stance) and the run-rate scalar.
#pragma once

#include <cstdint>
#include <variant>

#include "vornacle_common/describe.hpp"
#include "vornacle_common/math.hpp"

namespace vornacle_world {

using vornacle_common::Vector3;

// The player's motion table, named directly or through its setup model's default.
struct MotionTableSource {
    struct MotionTable {
        std::uint32_t id = 0;
        friend bool operator==(const MotionTable&, const MotionTable&) = default;
    };
    struct Setup {
        std::uint32_t setup_id = 0;
        std::uint32_t motion_table_id = 0;
        friend bool operator==(const Setup&, const Setup&) = default;
    };

    std::variant<MotionTable, Setup> value;
    friend bool operator==(const MotionTableSource&, const MotionTableSource&) = default;
};
VORNACLE_DESCRIBE(MotionTableSource::MotionTable, id)
VORNACLE_DESCRIBE(MotionTableSource::Setup, setup_id, motion_table_id)
template <::vornacle_common::DebugWriterOf W>
void describe_to(W& d, const MotionTableSource& v) { d.value(v.value); }

struct SelfMovementKinematics {
    MotionTableSource source;
    std::uint32_t motion_table_id = 0;
    std::uint32_t stance = 0;
    Vector3 base_walk_forward_velocity;  // the run velocity when the walk cycle has none
    Vector3 base_run_forward_velocity;
    Vector3 base_turn_left_omega;
    Vector3 base_turn_right_omega;

    friend bool operator==(const SelfMovementKinematics&, const SelfMovementKinematics&) = default;
};
VORNACLE_DESCRIBE(SelfMovementKinematics, source, motion_table_id, stance, base_walk_forward_velocity,
                  base_run_forward_velocity, base_turn_left_omega, base_turn_right_omega)

class SelfMovementCapabilities {
public:
    SelfMovementCapabilities(SelfMovementKinematics kinematics, float run_rate)
        : kinematics_(std::move(kinematics)), run_rate_(run_rate) {}

    const SelfMovementKinematics& kinematics() const { return kinematics_; }
    float run_rate() const { return run_rate_; }

    friend bool operator==(const SelfMovementCapabilities&, const SelfMovementCapabilities&) = default;

private:
    SelfMovementKinematics kinematics_;
    float run_rate_ = 0;
};

template <::vornacle_common::DebugWriterOf W>
void describe_to(W& d, const SelfMovementCapabilities& v) {
    d.begin("SelfMovementCapabilities");
    d.field("kinematics", v.kinematics());
    d.field("run_rate", v.run_rate());
    d.end();
}

}  // namespace vornacle_world
