/*
 * Keeps an Entity in step with the server. make and the setters write the name, container and
 * wielder into the property store. apply_description copies an object description's fields and
 * sequence numbers. The motion functions turn movement data into an EntityMotionSnapshot, and a
 * description's raw movement blob is parsed into a MovementEventData so it meets the same rules as
 * live movement events. Non-finite floats are dropped, and a snapshot that carries nothing comes
 * back as none.
 */
#include "vornacle_world/entity.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "vornacle_common/overloaded.hpp"
#include "vornacle_world/hydration.hpp"

namespace vornacle_world {

using vornacle_common::PropertyInstanceId;
using vornacle_common::PropertyInt;
using vornacle_common::PropertyString;
using vornacle_common::PropertyUpdate;
namespace proto = vornacle_protocol;

Entity Entity::make(Guid guid, std::string name, WorldPosition position) {
    Entity e;
    e.guid = guid;
    // The name lives in the property store, not in a field of its own.
    e.properties.apply({PropertyUpdate::String{PropertyString::Name, std::move(name)}});
    e.position = position;
    return e;
}

void Entity::set_container_id(std::optional<Guid> container) {
    // An absent container is written as a default Guid rather than removing the property.
    properties.apply({PropertyUpdate::InstanceId{PropertyInstanceId::Container, container.value_or(Guid{})}});
}

void Entity::set_wielder_id(std::optional<Guid> wielder) {
    properties.apply({PropertyUpdate::InstanceId{PropertyInstanceId::Wielder, wielder.value_or(Guid{})}});
}

void Entity::apply_description(const proto::ObjectDescriptionData& d) {
    const proto::PublicWeenieDescription& w = d.public_weenie_desc;
    wcid = w.wcid;
    object_description_flags = w.obj_desc_flags.bits();
    weenie_flags = w.weenie_flags.bits();
    weenie_flags2 = w.weenie_flags2.bits();
    properties.apply({PropertyUpdate::Int{PropertyInt::ItemType, static_cast<std::int32_t>(w.item_type)}});
    physics_state = d.physics_state.bits();
    parent_id = d.parent_id;
    // Each optional physics value overwrites only when present, so an absent one leaves the
    // earlier value.
    if (d.velocity) velocity = *d.velocity;
    if (d.acceleration) acceleration = *d.acceleration;
    if (d.omega) omega = *d.omega;
    icon_id = w.icon_id;
    const auto& s = d.sequences;  // wire order
    // motion_snapshot_from_object_description reads entries 5 and 8 by this same layout, so the
    // two must change together.
    position_sequence = s[0];
    movement_sequence = s[1];
    state_sequence = s[2];
    vector_sequence = s[3];
    teleport_sequence = s[4];
    server_control_sequence = s[5];
    force_position_sequence = s[6];
    visual_desc_sequence = s[7];
    instance_sequence = s[8];
    if (d.autonomous_movement) autonomous_movement = *d.autonomous_movement;
    // Motion is assigned on every description, even when the result is none.
    motion = motion_snapshot_from_object_description(d);
    hydrate_from_odd(properties, d);
}

namespace {

// Treats NaN and infinite values as missing.
std::optional<float> finite(std::optional<float> v) {
    if (v && std::isfinite(*v)) return v;
    return std::nullopt;
}

std::optional<std::uint16_t> command(const std::optional<proto::InterpretedMotionCommand>& c) {
    if (c) return c->value;
    return std::nullopt;
}

// Maps a wire style to a stance number, or to kNoStance when the style names no known stance.
std::uint32_t stance_of(std::uint16_t style) {
    if (auto stance = proto::motion_stance_from_interpreted(style)) return static_cast<std::uint32_t>(*stance);
    return kNoStance;
}

}  // namespace

std::optional<EntityMotionSnapshot> motion_snapshot_from_movement_event(const proto::MovementEventData& m) {
    EntityMotionSnapshot snapshot;
    // The event's outer style sets the stance first; the Invalid case may refine it.
    snapshot.stance = stance_of(m.current_style);
    return std::visit(
        vornacle_common::overloaded{
            [&](const proto::MovementInvalid& d) -> std::optional<EntityMotionSnapshot> {
                const proto::InterpretedMotionState& state = d.state;
                if (state.current_style) {
                    // The inner style wins only when it names a real stance, so an unknown inner
                    // style keeps the outer stance.
                    if (const std::uint32_t own = stance_of(*state.current_style); own != kNoStance) snapshot.stance = own;
                }
                snapshot.forward_speed = finite(state.forward_speed);
                snapshot.sidestep_speed = finite(state.sidestep_speed);
                snapshot.turn_speed = finite(state.turn_speed);
                snapshot.forward_command = command(state.forward_command);
                snapshot.sidestep_command = command(state.sidestep_command);
                snapshot.turn_command = command(state.turn_command);
                // With no stance, no command and no finite speed, the state carries nothing, so
                // none is returned instead of an empty snapshot.
                const bool says_nothing = snapshot.stance == kNoStance && !snapshot.forward_command &&
                                          !snapshot.sidestep_command && !snapshot.turn_command &&
                                          !snapshot.forward_speed && !snapshot.sidestep_speed && !snapshot.turn_speed;
                if (says_nothing) return std::nullopt;
                return snapshot;
            },
            [&](const proto::TurnToObject& d) -> std::optional<EntityMotionSnapshot> {
                // A non-finite speed drops the whole directive, while a non-finite heading drops
                // only the heading. For example, a NaN speed gives no directive, and a NaN heading
                // gives a directive without a heading.
                if (std::isfinite(d.params.speed)) {
                    snapshot.directive = EntityMotionDirective{EntityMotionDirective::TurnToObject{
                        d.target.value, finite(d.desired_heading), d.params.speed}};
                }
                if (snapshot.stance == kNoStance && !snapshot.directive) return std::nullopt;
                return snapshot;
            },
            [&](const proto::TurnToHeading& d) -> std::optional<EntityMotionSnapshot> {
                // Here both heading and speed are required, so either one being non-finite drops
                // the directive.
                if (std::isfinite(d.params.desired_heading) && std::isfinite(d.params.speed)) {
                    snapshot.directive = EntityMotionDirective{
                        EntityMotionDirective::TurnToHeading{d.params.desired_heading, d.params.speed}};
                }
                if (snapshot.stance == kNoStance && !snapshot.directive) return std::nullopt;
                return snapshot;
            },
            [&](const auto&) -> std::optional<EntityMotionSnapshot> {  // move-to kinds
                if (snapshot.stance == kNoStance) return std::nullopt;
                return snapshot;
            },
        },
        m.data);
}

std::optional<EntityMotionSnapshot> motion_snapshot_from_object_description(const proto::ObjectDescriptionData& d) {
    // Needs at least the type byte and the flags byte before reading anything.
    if (!d.movement_data || d.movement_data->size() < 2) return std::nullopt;
    const proto::Bytes& blob = *d.movement_data;
    const std::uint8_t type = blob[0];
    // Types above 9 yield none. Types 6 to 9 pick a typed reader, and 0 to 5 go to the
    // invalid-state parser below.
    if (type > 9) return std::nullopt;
    const std::uint8_t flags = blob[1];
    proto::Reader r(blob, 2);
    // The style follows the two header bytes; a blob too short to hold it yields none.
    const auto style = r.scalar<std::uint16_t>();
    if (!style) return std::nullopt;

    std::optional<proto::MovementTypeData> data;
    switch (type) {
        case 6: data = r.read<proto::MoveToObject>(); break;
        case 7: data = r.read<proto::MoveToPosition>(); break;
        case 8: data = r.read<proto::TurnToObject>(); break;
        case 9: data = r.read<proto::TurnToHeading>(); break;
        // Types 0 to 5 are all parsed as an interpreted motion state, with the flags byte passed
        // along.
        default: data = proto::MovementInvalid::unpack_ext(r, flags); break;
    }
    // Any failed read of the body yields none.
    if (!data) return std::nullopt;

    // Builds an event so that description motion goes through the same conversion as live movement
    // events.
    proto::MovementEventData m;
    m.guid = d.public_weenie_desc.guid;
    m.object_instance_sequence = d.sequences[8];
    m.movement_sequence = 0;
    m.server_control_sequence = d.sequences[5];
    m.is_autonomous = d.autonomous_movement.value_or(false);
    // Falls back to Invalid when the type byte has no named movement type.
    m.movement_type = proto::movement_type_from_u8(type).value_or(proto::MovementType::Invalid);
    m.motion_flags = flags;
    m.current_style = *style;
    m.data = std::move(*data);
    return motion_snapshot_from_movement_event(m);
}

}  // namespace vornacle_world
