#include "vornacle_protocol/messages/movement/position.hpp"

namespace vornacle_protocol {

using vornacle_common::Vector3;
using vornacle_common::WorldPosition;

namespace {

using F = UpdatePositionFlag;

// The four u16 sequences that close a position pack and the autonomous position.
struct Sequences {
    std::uint16_t a, b, c, d;
};

std::optional<Sequences> read_sequences(Reader& r) {
    if (r.remaining() < 8) return std::nullopt;
    return Sequences{*r.scalar<std::uint16_t>(), *r.scalar<std::uint16_t>(), *r.scalar<std::uint16_t>(),
                     *r.scalar<std::uint16_t>()};
}

std::optional<PositionType> read_position_type(Reader& r) {
    auto value = r.scalar<std::uint32_t>();
    if (!value) return std::nullopt;
    return position_type_from_u32(*value);
}

}  // namespace

// --- PositionPack ------------------------------------------------------------

void PositionPack::pack(Writer& w) const {
    w.scalar(flags.bits());
    w.scalar(pos.landblock_id);
    w.write(pos.coords);
    const auto& q = pos.rotation;
    if (!flags.contains(F::ORIENTATION_HAS_NO_W)) w.scalar(q.w);
    if (!flags.contains(F::ORIENTATION_HAS_NO_X)) w.scalar(q.x);
    if (!flags.contains(F::ORIENTATION_HAS_NO_Y)) w.scalar(q.y);
    if (!flags.contains(F::ORIENTATION_HAS_NO_Z)) w.scalar(q.z);
    if (flags.contains(F::HAS_VELOCITY)) w.write(velocity.value_or(Vector3{}));
    if (flags.contains(F::HAS_PLACEMENT_ID)) w.scalar(placement_id.value_or(0));
    w.scalar(instance_sequence);
    w.scalar(position_sequence);
    w.scalar(teleport_sequence);
    w.scalar(force_position_sequence);
}

std::optional<PositionPack> PositionPack::unpack(Reader& r) {
    if (r.remaining() < 20) return std::nullopt;
    PositionPack p;
    p.flags = F::from_bits(*r.scalar<std::uint32_t>());
    p.pos.landblock_id = *r.scalar<std::uint32_t>();
    p.pos.coords = *r.read<Vector3>();

    auto component = [&](F::Flag omitted, float& out) {
        if (p.flags.contains(omitted)) return true;
        auto value = r.scalar<float>();
        if (!value) return false;
        out = *value;
        return true;
    };
    auto& q = p.pos.rotation;
    if (!component(F::ORIENTATION_HAS_NO_W, q.w) || !component(F::ORIENTATION_HAS_NO_X, q.x) ||
        !component(F::ORIENTATION_HAS_NO_Y, q.y) || !component(F::ORIENTATION_HAS_NO_Z, q.z)) {
        return std::nullopt;
    }
    if (p.flags.contains(F::HAS_VELOCITY)) {
        p.velocity = r.read<Vector3>();
        if (!p.velocity) return std::nullopt;
    }
    if (p.flags.contains(F::HAS_PLACEMENT_ID)) {
        p.placement_id = r.scalar<std::uint32_t>();
        if (!p.placement_id) return std::nullopt;
    }
    auto seq = read_sequences(r);
    if (!seq) return std::nullopt;
    p.instance_sequence = seq->a;
    p.position_sequence = seq->b;
    p.teleport_sequence = seq->c;
    p.force_position_sequence = seq->d;
    return p;
}

// --- UpdatePositionData ------------------------------------------------------

void UpdatePositionData::pack(Writer& w) const {
    w.write(guid);
    w.write(pos);
}

std::optional<UpdatePositionData> UpdatePositionData::unpack(Reader& r) {
    auto guid = r.read<Guid>();
    if (!guid) return std::nullopt;
    auto pos = r.read<PositionPack>();
    if (!pos) return std::nullopt;
    return UpdatePositionData{*guid, *pos};
}

// --- Private and public position updates --------------------------------------

void PrivateUpdatePositionData::pack(Writer& w) const {
    w.scalar(sequence);
    w.scalar(static_cast<std::uint32_t>(position_type));
    w.write(pos);
}

std::optional<PrivateUpdatePositionData> PrivateUpdatePositionData::unpack(Reader& r) {
    if (r.remaining() < 37) return std::nullopt;
    PrivateUpdatePositionData u;
    u.sequence = *r.scalar<std::uint8_t>();
    auto type = read_position_type(r);
    if (!type) return std::nullopt;
    u.position_type = *type;
    u.pos = *r.read<WorldPosition>();
    return u;
}

void PublicUpdatePositionData::pack(Writer& w) const {
    w.scalar(sequence);
    w.write(guid);
    w.scalar(static_cast<std::uint32_t>(position_type));
    w.write(pos);
}

std::optional<PublicUpdatePositionData> PublicUpdatePositionData::unpack(Reader& r) {
    if (r.remaining() < 41) return std::nullopt;
    PublicUpdatePositionData u;
    u.sequence = *r.scalar<std::uint8_t>();
    u.guid = *r.read<Guid>();
    auto type = read_position_type(r);
    if (!type) return std::nullopt;
    u.position_type = *type;
    u.pos = *r.read<WorldPosition>();
    return u;
}

// --- Vector, teleport, autonomous position -------------------------------------

void VectorUpdateData::pack(Writer& w) const {
    w.write(guid);
    w.write(velocity);
    w.write(omega);
    w.scalar(instance_sequence);
    w.scalar(vector_sequence);
}

std::optional<VectorUpdateData> VectorUpdateData::unpack(Reader& r) {
    if (r.remaining() < 32) return std::nullopt;
    VectorUpdateData v;
    v.guid = *r.read<Guid>();
    v.velocity = *r.read<Vector3>();
    v.omega = *r.read<Vector3>();
    v.instance_sequence = *r.scalar<std::uint16_t>();
    v.vector_sequence = *r.scalar<std::uint16_t>();
    return v;
}

void PlayerTeleportData::pack(Writer& w) const {
    w.scalar(teleport_sequence);
    w.align4();
}

std::optional<PlayerTeleportData> PlayerTeleportData::unpack(Reader& r) {
    auto sequence = r.scalar<std::uint16_t>();
    if (!sequence) return std::nullopt;
    r.align4();
    return PlayerTeleportData{*sequence};
}

void ServerAutonomousPositionData::pack(Writer& w) const {
    w.write(guid);
    w.write(position);
    w.scalar(instance_sequence);
    w.scalar(server_control_sequence);
    w.scalar(teleport_sequence);
    w.scalar(force_position_sequence);
    w.scalar(contact_flags);
    w.align4();
}

std::optional<ServerAutonomousPositionData> ServerAutonomousPositionData::unpack(Reader& r) {
    if (r.remaining() < 48) return std::nullopt;
    ServerAutonomousPositionData a;
    a.guid = *r.read<Guid>();
    a.position = *r.read<WorldPosition>();
    const auto seq = *read_sequences(r);
    a.instance_sequence = seq.a;
    a.server_control_sequence = seq.b;
    a.teleport_sequence = seq.c;
    a.force_position_sequence = seq.d;
    a.contact_flags = *r.scalar<std::uint32_t>();
    r.align4();
    return a;
}

}  // namespace vornacle_protocol
