/*
 * Turns a step length into the float seconds the solver reads, and writes the debug form of the
 * solve types that are not described by the shared macro. Each writer opens a named block, adds
 * the fields in declaration order and closes the block.
 */
#include "vornacle_world/spatial/solve.hpp"

#include <algorithm>

namespace vornacle_world::spatial {

float step_seconds(std::chrono::nanoseconds dt) {
    // Whole seconds and the remainder are converted separately, so the fraction is not lost inside
    // one large float. For example, 1'500'000'000 ns gives 1 + 500'000'000 / 1e9 = 1.5.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(dt);
    const auto nanos = dt - seconds;
    const float value = static_cast<float>(seconds.count()) + static_cast<float>(nanos.count()) / 1e9f;
    // duration_cast truncates toward zero, so -1.5 s is read as -1 + -0.5 = -1.5, which is then
    // clamped to 0.
    return std::max(value, 0.0f);
}

void describe_to(vornacle_common::DebugWriter& d, const SolveProjectionBasis::Velocity& v) {
    d.begin("Velocity");
    d.field("velocity", v.velocity);
    d.field("omega", v.omega);
    d.end();
}

void describe_to(vornacle_common::DebugWriter& d, const SolveProjectionBasis::GroundedMotion& v) {
    d.begin("GroundedMotion");
    d.field("desired_local_velocity", v.desired_local_velocity);
    d.field("desired_local_omega", v.desired_local_omega);
    d.end();
}

void describe_to(vornacle_common::DebugWriter& d, const SpatialSolveRequest& v) {
    d.begin("SpatialSolveRequest");
    d.field("bodies", v.bodies);
    d.field("local_drive", v.local_drive);
    // dt is written as double seconds, not as a raw nanosecond count.
    d.field("dt", std::chrono::duration<double>(v.dt).count());  // seconds
    d.end();
}

void describe_to(vornacle_common::DebugWriter& d, const SpatialBodyEvent::ContactChanged& v) {
    d.begin("ContactChanged");
    d.field("body_id", v.body_id);
    d.field("contact", v.contact);
    d.end();
}

void describe_to(vornacle_common::DebugWriter& d, const SpatialBodyEvent::Repositioned& v) {
    d.begin("Repositioned");
    d.field("body_id", v.body_id);
    d.field("pos", v.pos);
    d.end();
}

}  // namespace vornacle_world::spatial
