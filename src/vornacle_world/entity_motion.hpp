// The motion an object last reported: the speeds and commands of an interpreted motion and a
// turn the server ordered. Entities carry it, and runtime bodies keep a copy beside their pose.
#pragma once

#include <cstdint>
#include <optional>
#include <variant>

#include "vornacle_common/describe.hpp"

namespace vornacle_world {

struct EntityMotionDirective {
    struct TurnToObject {
        std::uint32_t target = 0;
        std::optional<float> desired_heading;
        float speed = 0;
        friend bool operator==(const TurnToObject&, const TurnToObject&) = default;
    };
    struct TurnToHeading {
        float heading = 0;
        float speed = 0;
        friend bool operator==(const TurnToHeading&, const TurnToHeading&) = default;
    };

    std::variant<TurnToObject, TurnToHeading> kind;
    friend bool operator==(const EntityMotionDirective&, const EntityMotionDirective&) = default;
};

// The stance value that names no stance.
inline constexpr std::uint32_t kNoStance = 0x8000013D;

struct EntityMotionSnapshot {
    std::optional<float> forward_speed;
    std::optional<float> sidestep_speed;
    std::optional<float> turn_speed;
    std::optional<EntityMotionDirective> directive;
    std::uint32_t stance = 0;
    std::optional<std::uint16_t> forward_command;
    std::optional<std::uint16_t> sidestep_command;
    std::optional<std::uint16_t> turn_command;
    friend bool operator==(const EntityMotionSnapshot&, const EntityMotionSnapshot&) = default;
};

template <::vornacle_common::DebugWriterOf W>
void describe_to(W& d, const EntityMotionDirective::TurnToObject& v) {
    d.begin("TurnToObject");
    d.field("target", v.target);
    d.field("desired_heading", v.desired_heading);
    d.field("speed", v.speed);
    d.end();
}
template <::vornacle_common::DebugWriterOf W>
void describe_to(W& d, const EntityMotionDirective::TurnToHeading& v) {
    d.begin("TurnToHeading");
    d.field("heading", v.heading);
    d.field("speed", v.speed);
    d.end();
}
template <::vornacle_common::DebugWriterOf W>
void describe_to(W& d, const EntityMotionDirective& v) { d.value(v.kind); }
VORNACLE_DESCRIBE(EntityMotionSnapshot, forward_speed, sidestep_speed, turn_speed, directive, stance,
                  forward_command, sidestep_command, turn_command)

}  // namespace vornacle_world
