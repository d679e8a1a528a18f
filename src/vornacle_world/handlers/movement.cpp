/*
 * Applies movement-topic server messages to a WorldState: position updates, velocity updates,
 * motion changes and autonomous positions. Updates about the player go through player-specific
 * WorldState methods, whose returned events are moved onto the caller's list. Other objects use
 * entity methods that append to the list directly. Motion updates store the new snapshot, report
 * zero health when the chosen command is the dead command, and turn the mover when the data names
 * a heading or a target to face.
 */
#include "vornacle_world/handlers/movement.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

#include "vornacle_common/overloaded.hpp"
#include "vornacle_world/world_state.hpp"

namespace vornacle_world::handlers::movement {
namespace {

namespace proto = vornacle_protocol;
using Message = proto::GameMessage;

// The stance-free "dead" motion command.
constexpr std::uint16_t kDeadCommand = 0x11;

// The zero guid never counts as the player, even before a player guid is known.
bool is_player(const WorldState& world, Guid guid) { return guid != Guid{} && guid == world.player.guid; }

// The heading the object is told to face; none when the data names no usable one.
std::optional<float> turn_heading(const WorldState& world, const Entity& mover, const proto::MovementEventData& m) {
    if (const auto* turn = std::get_if<proto::TurnToHeading>(&m.data)) {
        // Non-finite headings, such as NaN or infinity, give none.
        if (!std::isfinite(turn->params.desired_heading)) return std::nullopt;
        return turn->params.desired_heading;
    }
    const auto* turn = std::get_if<proto::TurnToObject>(&m.data);
    if (!turn) return std::nullopt;
    // The object's own heading is used only when it is finite and not effectively zero. A heading
    // of exactly 0 falls through to facing the target.
    if (std::isfinite(turn->desired_heading) && std::fabs(turn->desired_heading) > 1e-6f) return turn->desired_heading;
    // Without a heading of its own, face the target when it shares the mover's cell.
    const Entity* target = world.entities.get(turn->target);
    // Example: when the target is unknown or in another landblock, there is no heading, so the
    // mover keeps its rotation.
    if (!target || target->position.landblock_id != mover.position.landblock_id) return std::nullopt;
    return mover.position.coords.heading_to(target->position.coords);
}

// Returns true only when a heading was applied. Motion and health events may already have been
// pushed when it returns false.
bool handle_motion(WorldState& world, const proto::MovementEventData& m, WorldEvents& events) {
    const Guid guid = m.guid;
    std::optional<EntityMotionSnapshot> snapshot = motion_snapshot_from_movement_event(m);

    // An unknown guid or an unchanged snapshot emits nothing here.
    if (auto entity = world.entities.get_mut(guid); entity && entity->motion != snapshot) {
        entity->motion = snapshot;
        // RuntimeBodyChanged is sent only when the world has a body whose snapshot was updated.
        if (auto body = world.update_runtime_body_motion_snapshot_for_guid(guid, snapshot)) {
            events.push_back(WorldEvent{WorldEvent::RuntimeBodyChanged{*body}});
        }
        events.push_back(WorldEvent{WorldEvent::EntityMotionUpdated{guid, snapshot}});
    }

    if (snapshot) {
        // The command checked is the first of forward, sidestep and turn that tests true. This
        // check runs even when the entity is unknown or its snapshot is unchanged.
        const auto command = snapshot->forward_command   ? snapshot->forward_command
                             : snapshot->sidestep_command ? snapshot->sidestep_command
                                                          : snapshot->turn_command;
        if (command == kDeadCommand) world.update_health_fraction(guid, 0.0f, events);
    }

    // Fetched again, because the earlier handle's scope ended with its if statement.
    auto mover = world.entities.get_mut(guid);
    if (!mover) return false;
    const auto heading = turn_heading(world, *mover, m);
    if (!heading) return false;
    // Only the rotation changes; the position is then resynced in its own landblock in Normal
    // mode.
    mover->position.rotation = vornacle_common::Quaternion::from_heading(*heading);
    const WorldPosition position = mover->position;
    world.emit_entity_position_sync(guid, position.landblock_id, position, PositionSyncMode::Normal, 0, events);
    return true;
}

}  // namespace

bool handle_message(WorldState& world, const Message& message, WorldEvents& events) {
    return std::visit(
        vornacle_common::overloaded{
            [&](const Message::UpdatePosition& alt) {
                const auto& m = alt.data;
                // The player's own position goes to set_player_position, whose returned events are
                // moved onto the list. Player updates always count as accepted.
                if (is_player(world, m.guid)) {
                    std::ranges::move(world.set_player_position(m.pos.pos), std::back_inserter(events));
                    return true;
                }
                return world.apply_entity_position_pack(m.guid, m.pos, events);
            },
            [&](const Message::PrivateUpdatePosition& alt) {
                const auto& m = alt.data;
                // No guid is read and the update is always accepted; its position type is passed
                // on as a raw 32-bit number.
                world.apply_private_position_update(static_cast<std::uint32_t>(m.position_type), m.pos, events);
                return true;
            },
            [&](const Message::PublicUpdatePosition& alt) {
                const auto& m = alt.data;
                return world.apply_public_position_update(m.guid, static_cast<std::uint32_t>(m.position_type), m.pos,
                                                          events);
            },
            [&](const Message::VectorUpdate& alt) {
                const auto& m = alt.data;
                if (is_player(world, m.guid)) {
                    std::ranges::move(world.set_player_vector(m.velocity, m.omega), std::back_inserter(events));
                    return true;
                }
                return world.update_entity_velocity(m.guid, m.velocity, m.omega, events);
            },
            [&](const Message::UpdateMotion& alt) { return handle_motion(world, alt.data, events); },
            [&](const Message::AutonomousPosition& alt) {
                const auto& m = alt.data;
                if (is_player(world, m.guid)) {
                    std::ranges::move(world.apply_player_autonomous_position(m), std::back_inserter(events));
                    return true;
                }
                // For other objects, acceptance is whatever the world call reports.
                return world.apply_entity_autonomous_position(m, events);
            },
            [](const auto&) { return false; },
        },
        message.value);
}

}  // namespace vornacle_world::handlers::movement
