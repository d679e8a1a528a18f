// Server-controlled motion tracking of MovementSystem: the last movement epochs the server
// announced, and the end of a server-driven move projected locally.
#include "vornacle_common/log.hpp"
#include "vornacle_core/client/logs.hpp"
#include "vornacle_common/sequence.hpp"
#include "vornacle_core/client/movement/system.hpp"
#include "vornacle_world/world_state.hpp"

namespace vornacle_core::client {

namespace {


// A projection this close to its target (same cell) has arrived.
constexpr float kProjectionArrivalDistance = 0.05f;

// Order ranks an incoming 16-bit sequence against the one kept last: First when nothing was kept
// yet, otherwise Newer, Equal or Stale by the sign of the difference that
// vornacle_common::sequence_difference returns.
enum class Order { First, Newer, Equal, Stale };

Order order_of(std::optional<std::uint16_t> last, std::uint16_t incoming) {
    if (!last) return Order::First;
    // The dereference is safe here because the empty case returned above.
    const auto d = vornacle_common::sequence_difference(incoming, *last);
    return d > 0 ? Order::Newer : d == 0 ? Order::Equal : Order::Stale;
}

}  // namespace

// A newer force sequence is a warning because it means the server moved the player back; a stale
// one is only logged at debug level, and a first or repeated one logs nothing.
void MovementSystem::record_force_position_sequence(std::uint16_t sequence) {
    switch (order_of(last_force_position_sequence, sequence)) {
        case Order::Newer:
            // Newer is only returned when a previous value exists, so this dereference cannot hit
            // an empty optional.
            movement_log.warn("Server forced reposition (rubber band): force seq {} -> {}", *last_force_position_sequence,
                     sequence);
            break;
        case Order::Stale:
            movement_log.debug("Ignoring stale forced reposition: force seq {} after {}", sequence, *last_force_position_sequence);
            break;
        case Order::First:
        case Order::Equal:
            break;
    }
    // Stored in every case, stale included, so the next call compares against this value rather
    // than the greatest one seen.
    last_force_position_sequence = sequence;
}

// Classified as for force positions, but a stale epoch here is the warning, and the first one is
// noted at debug level.
void MovementSystem::record_server_control_sequence(std::uint16_t sequence) {
    switch (order_of(last_server_control_sequence, sequence)) {
        case Order::First:
            movement_log.debug("Tracking server-controlled motion sequence: {}", sequence);
            break;
        case Order::Newer:
            movement_log.debug("Server-controlled motion epoch advanced: {} -> {}", *last_server_control_sequence, sequence);
            break;
        case Order::Stale:
            movement_log.warn("Server-controlled motion reordered/stale: {} after {}", sequence, *last_server_control_sequence);
            break;
        case Order::Equal:
            break;
    }
    // Kept even when stale, so later calls compare against this value.
    last_server_control_sequence = sequence;
}

// Only the teleport sequence is compared and chooses the log level; the force and server-control
// sequences appear in the log line for context only.
void MovementSystem::record_autonomous_position_sequences(std::uint16_t teleport_sequence,
                                                          std::uint16_t force_position_sequence,
                                                          std::uint16_t server_control_sequence) {
    switch (order_of(last_teleport_sequence, teleport_sequence)) {
        case Order::First:
            movement_log.info("Tracking teleport sequence {} for autonomous resync (force seq {}, server-control seq {})",
                     teleport_sequence, force_position_sequence, server_control_sequence);
            break;
        case Order::Newer:
            movement_log.info(
                "Server-forced resync teleport epoch advanced: teleport seq {} -> {} (force seq {}, server-control "
                "seq {})",
                *last_teleport_sequence, teleport_sequence, force_position_sequence, server_control_sequence);
            break;
        case Order::Stale:
            movement_log.debug(
                "Ignoring stale server-forced resync: teleport seq {} after {} (force seq {}, server-control seq {})",
                teleport_sequence, *last_teleport_sequence, force_position_sequence, server_control_sequence);
            break;
        case Order::Equal:
            break;
    }
    last_teleport_sequence = teleport_sequence;
    // The other two are overwritten without any comparison, so a stale value passed here becomes
    // the reference for later record_force_position_sequence and record_server_control_sequence
    // calls.
    last_force_position_sequence = force_position_sequence;
    last_server_control_sequence = server_control_sequence;
}

// Clears the projection only on arrival; it does nothing without a projection, without a runtime
// pose, or while the player is in a different landblock, and the projection then stays to be
// checked on the next call.
void MovementSystem::reconcile_server_controlled_projection(const WorldState& world) {
    if (!server_controlled_projection) return;
    const auto pose = world.local_player_runtime_pose();
    if (!pose) return;
    const auto& target = server_controlled_projection->target;
    // Cells are compared as they stand: no landblock arithmetic for a projection.
    if (pose->landblock_id != target.landblock_id) return;
    // Straight-line distance between coordinates: a pose 0.03 units from the target ends the
    // projection, while one 0.06 away keeps it.
    if ((pose->coords - target.coords).length() <= kProjectionArrivalDistance) {
        movement_log.info("movement: completed server-controlled projection at {}", target);
        server_controlled_projection.reset();
    }
}

}  // namespace vornacle_core::client
