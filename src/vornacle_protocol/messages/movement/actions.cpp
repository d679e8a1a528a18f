/*
 * Writes and reads the client's movement actions. The move-to-state and autonomous-position
 * reports share a tail of four u16 sequences and one byte, padded to a 4-byte boundary, so both go
 * through write_tail and read_tail. A move-to-state puts its raw motion state and position before
 * the tail, while an autonomous position puts only the position. A jump is a fixed 32-byte record,
 * and the autonomy level is one u32. Every reader returns nullopt as soon as one part fails.
 */
#include "vornacle_protocol/messages/movement/actions.hpp"

namespace vornacle_protocol {

using vornacle_common::Vector3;
using vornacle_common::WorldPosition;

namespace {

// The block both reports end with: four u16 sequences and one byte, then alignment.
struct Tail {
    std::uint16_t instance_sequence, server_control_sequence, teleport_sequence, force_position_sequence;
    std::uint8_t last_byte;
};

// The last byte is contact_long_jump for a move-to-state and last_contact for an autonomous
// position. align4 then pads whatever the stream holds to a multiple of 4.
void write_tail(Writer& w, const Tail& t) {
    w.scalar(t.instance_sequence);
    w.scalar(t.server_control_sequence);
    w.scalar(t.teleport_sequence);
    w.scalar(t.force_position_sequence);
    w.scalar(t.last_byte);
    w.align4();
}

// The padding need not be present: the cursor may end past the input.
std::optional<Tail> read_tail(Reader& r) {
    // Nine bytes are four u16 plus the one byte; the padding is not counted.
    if (r.remaining() < 9) return std::nullopt;
    Tail t{*r.scalar<std::uint16_t>(), *r.scalar<std::uint16_t>(), *r.scalar<std::uint16_t>(),
           *r.scalar<std::uint16_t>(), *r.scalar<std::uint8_t>()};
    // Skips the padding write_tail added, so whatever follows starts where the writer put it.
    r.align4();
    return t;
}

}  // namespace

void MoveToStateActionData::pack(Writer& w) const {
    // Motion state, then position, then tail, the same order unpack reads them in.
    w.write(raw_motion_state);
    w.write(position);
    write_tail(w, {instance_sequence, server_control_sequence, teleport_sequence, force_position_sequence,
                   contact_long_jump});
}

std::optional<MoveToStateActionData> MoveToStateActionData::unpack(Reader& r) {
    auto state = r.read<RawMotionState>();
    if (!state) return std::nullopt;
    auto position = r.read<WorldPosition>();
    if (!position) return std::nullopt;
    auto tail = read_tail(r);
    if (!tail) return std::nullopt;
    // The tail's last byte becomes contact_long_jump.
    return MoveToStateActionData{std::move(*state),         *position,
                                 tail->instance_sequence,   tail->server_control_sequence,
                                 tail->teleport_sequence,   tail->force_position_sequence,
                                 tail->last_byte};
}

void AutonomousPositionActionData::pack(Writer& w) const {
    w.write(position);
    write_tail(w, {instance_sequence, server_control_sequence, teleport_sequence, force_position_sequence,
                   last_contact});
}

std::optional<AutonomousPositionActionData> AutonomousPositionActionData::unpack(Reader& r) {
    auto position = r.read<WorldPosition>();
    if (!position) return std::nullopt;
    auto tail = read_tail(r);
    if (!tail) return std::nullopt;
    // Here the tail's last byte becomes last_contact.
    return AutonomousPositionActionData{*position,
                                        tail->instance_sequence,
                                        tail->server_control_sequence,
                                        tail->teleport_sequence,
                                        tail->force_position_sequence,
                                        tail->last_byte};
}

// Unlike the two reports, a jump has no padding after its last field.
void JumpActionData::pack(Writer& w) const {
    w.scalar(extent);
    w.write(velocity);
    w.scalar(instance_sequence);
    w.scalar(server_control_sequence);
    w.scalar(teleport_sequence);
    w.scalar(force_position_sequence);
    w.write(object_guid);
    w.scalar(spell_id);
}

std::optional<JumpActionData> JumpActionData::unpack(Reader& r) {
    // The single check covers extent, velocity, four sequences, guid and spell id, so the
    // dereferences below go unchecked.
    if (r.remaining() < 32) return std::nullopt;
    JumpActionData j;
    j.extent = *r.scalar<float>();
    j.velocity = *r.read<Vector3>();
    j.instance_sequence = *r.scalar<std::uint16_t>();
    j.server_control_sequence = *r.scalar<std::uint16_t>();
    j.teleport_sequence = *r.scalar<std::uint16_t>();
    j.force_position_sequence = *r.scalar<std::uint16_t>();
    j.object_guid = *r.read<Guid>();
    j.spell_id = *r.scalar<std::uint32_t>();
    return j;
}

std::optional<AutonomyLevelActionData> AutonomyLevelActionData::unpack(Reader& r) {
    // The reader's own failure on a missing word stands in for a separate size check.
    auto level = r.scalar<std::uint32_t>();
    if (!level) return std::nullopt;
    return AutonomyLevelActionData{*level};
}

}  // namespace vornacle_protocol
