/*
 * Encodes the position messages: the variable-length position pack and the fixed-layout private,
 * public, vector, teleport and autonomous position payloads. A position pack's length depends only
 * on its flags, so tail_size computes the bytes after the 20-byte head once. Writing reserves
 * exactly pack_size bytes and fills them through store_pack. Reading takes the head, decodes the
 * flags, then takes the whole tail in one step before decoding it. PositionPack::unpack and
 * UpdatePositionData::unpack_into put the reader's cursor back when a read fails partway.
 */
#include "vornacle_protocol/messages/movement/position.hpp"

namespace vornacle_protocol {

using vornacle_common::Vector3;
using vornacle_common::WorldPosition;

namespace {

using PositionFlag = UpdatePositionFlag;

// The four u16 sequences that close a position pack and the autonomous position.
struct Sequences {
    // Filled in wire order; each caller assigns a to d to its own sequence fields.
    std::uint16_t a, b, c, d;
};

std::optional<Sequences> read_sequences(Reader& r) {
    if (r.remaining() < 8) return std::nullopt;
    // A braced list evaluates its elements left to right, so a, b, c and d take the four u16
    // values in wire order. The 8-byte check above covers all four dereferences.
    return Sequences{*r.scalar<std::uint16_t>(), *r.scalar<std::uint16_t>(), *r.scalar<std::uint16_t>(),
                     *r.scalar<std::uint16_t>()};
}

std::optional<PositionType> read_position_type(Reader& r) {
    auto value = r.scalar<std::uint32_t>();
    if (!value) return std::nullopt;
    return position_type_from_u32(*value);
}

// The rotation components a flag leaves out, in wire order.
constexpr PositionFlag::Flag kOmitted[] = {PositionFlag::ORIENTATION_HAS_NO_W, PositionFlag::ORIENTATION_HAS_NO_X, PositionFlag::ORIENTATION_HAS_NO_Y,
                                PositionFlag::ORIENTATION_HAS_NO_Z};

// What follows the flags, cell and origin has a length the flags fix (the rotation
// components present, velocity, placement, the sequences), so it is claimed or checked once.
std::size_t tail_size(UpdatePositionFlag flags) {
    // 8 bytes for the four closing u16 sequences, then 4 per rotation component present, 12 for
    // velocity and 4 for placement. With no flags this is 8 + 16 = 24; with velocity and no x, y
    // or z it is 8 + 4 + 12 = 24.
    std::size_t n = 8;
    for (const PositionFlag::Flag flag : kOmitted) n += flags.contains(flag) ? 0 : 4;
    if (flags.contains(PositionFlag::HAS_VELOCITY)) n += 12;
    if (flags.contains(PositionFlag::HAS_PLACEMENT_ID)) n += 4;
    return n;
}

}  // namespace

// --- PositionPack ------------------------------------------------------------

namespace {

// The bytes of a position pack.
std::size_t pack_size(const PositionPack& p) { return 20 + tail_size(p.flags); }

// Stores a position pack of pack_size(p) bytes at `at`.
void store_pack(std::uint8_t* at, const PositionPack& p) {
    // Writes exactly pack_size(p) bytes: flags, landblock and coordinates make the 20-byte head,
    // then the tail follows in the order tail_size counts it. Each store returns the pointer just
    // past what it wrote.
    at = detail::store(at, p.flags.bits());
    at = detail::store(at, p.pos.landblock_id);
    at = detail::store_floats(at, {p.pos.coords.x, p.pos.coords.y, p.pos.coords.z});
    const auto& q = p.pos.rotation;
    const float components[] = {q.w, q.x, q.y, q.z};
    for (std::size_t i = 0; i < 4; ++i) {
        // kOmitted and components both run w, x, y, z, so index i pairs each component with its
        // own flag.
        if (!p.flags.contains(kOmitted[i])) at = detail::store(at, components[i]);
    }
    if (p.flags.contains(PositionFlag::HAS_VELOCITY)) {
        // Presence on the wire follows the flag, not the optional. A set flag with no velocity
        // writes three zero floats, and a velocity without the flag is not written.
        const Vector3 v = p.velocity.value_or(Vector3{});
        at = detail::store_floats(at, {v.x, v.y, v.z});
    }
    // As with velocity, a set flag with no placement id writes 0.
    if (p.flags.contains(PositionFlag::HAS_PLACEMENT_ID)) at = detail::store(at, p.placement_id.value_or(0));
    at = detail::store(at, p.instance_sequence);
    at = detail::store(at, p.position_sequence);
    at = detail::store(at, p.teleport_sequence);
    detail::store(at, p.force_position_sequence);
}

}  // namespace

void PositionPack::pack(Writer& w) const {
    // fixed reserves pack_size bytes and hands their start to store_pack, so the two must agree on
    // the length.
    w.fixed(pack_size(*this), [this](std::uint8_t* at) { store_pack(at, *this); });
}

bool PositionPack::unpack_into(Reader& r, PositionPack& p) {
    // The 20-byte head holds the flags, landblock id and coordinates; the flags read here decide
    // how long the tail is.
    const std::uint8_t* head = r.take(20);
    if (head == nullptr) return false;
    p.flags = PositionFlag::from_bits(detail::load<std::uint32_t>(head));
    p.pos.landblock_id = detail::load<std::uint32_t>(head + 4);
    p.pos.coords = detail::load_vector3(head + 8);

    // The tail is taken whole, so a short buffer fails before any tail field is decoded. The head
    // has already been taken, and this function does not put the cursor back.
    const std::uint8_t* at = r.take(tail_size(p.flags));
    if (at == nullptr) return false;

    auto& q = p.pos.rotation;
    float* const components[] = {&q.w, &q.x, &q.y, &q.z};
    // Omitted components read as 0 and take no bytes; present ones are read in w, x, y, z order.
    for (std::size_t i = 0; i < 4; ++i) {
        if (p.flags.contains(kOmitted[i])) {
            *components[i] = 0;
        } else {
            *components[i] = detail::load<float>(at);
            at += 4;
        }
    }
    // Reset first so that a reused pack does not keep a velocity or placement the flags no longer
    // announce.
    p.velocity.reset();
    if (p.flags.contains(PositionFlag::HAS_VELOCITY)) {
        p.velocity = detail::load_vector3(at);
        at += 12;
    }
    p.placement_id.reset();
    if (p.flags.contains(PositionFlag::HAS_PLACEMENT_ID)) {
        p.placement_id = detail::load<std::uint32_t>(at);
        at += 4;
    }
    // In every flag combination the sequences are the last 8 bytes of the tail, so they are read
    // at fixed offsets from at.
    p.instance_sequence = detail::load<std::uint16_t>(at);
    p.position_sequence = detail::load<std::uint16_t>(at + 2);
    p.teleport_sequence = detail::load<std::uint16_t>(at + 4);
    p.force_position_sequence = detail::load<std::uint16_t>(at + 6);
    return true;
}

std::optional<PositionPack> PositionPack::unpack(Reader& r) {
    // unpack_into may already have taken the 20-byte head before failing, so the cursor is put
    // back to where the pack began.
    const std::size_t start = r.cursor();
    return read_in_place<PositionPack>([&](PositionPack& out) {
        if (unpack_into(r, out)) return true;
        r.set_cursor(start);
        return false;
    });
}

// --- UpdatePositionData ------------------------------------------------------

void UpdatePositionData::pack(Writer& w) const {
    // The id and the position: one piece.
    w.fixed(4 + pack_size(pos), [this](std::uint8_t* at) { store_pack(Codec<Guid>::store(at, guid), pos); });
}

bool UpdatePositionData::unpack_into(Reader& r, UpdatePositionData& out) {
    // On any failure the cursor returns to before the guid. guid is assigned only on success,
    // while out.pos may already hold part of a pack.
    const std::size_t start = r.cursor();
    const auto guid = r.read<Guid>();
    if (guid && PositionPack::unpack_into(r, out.pos)) {
        out.guid = *guid;
        return true;
    }
    r.set_cursor(start);
    return false;
}

std::optional<UpdatePositionData> UpdatePositionData::unpack(Reader& r) {
    return read_in_place<UpdatePositionData>([&](UpdatePositionData& out) { return unpack_into(r, out); });
}

// --- Private and public position updates --------------------------------------

void PrivateUpdatePositionData::pack(Writer& w) const {
    w.scalar(sequence);
    w.scalar(static_cast<std::uint32_t>(position_type));
    w.write(pos);
}

std::optional<PrivateUpdatePositionData> PrivateUpdatePositionData::unpack(Reader& r) {
    // 37 = sequence byte 1 + position type 4 + world position 32.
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
    // 41 = sequence byte 1 + guid 4 + position type 4 + world position 32.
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
    // 32 = guid 4 + two vectors 24 + two u16 sequences 4.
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
    // The padding after the u16 depends on where the Writer's buffer stands, counted from the
    // buffer start.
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
    // After 48 bytes from an aligned start this adds nothing; padding appears only when the
    // payload begins off a 4-byte boundary.
    w.align4();
}

std::optional<ServerAutonomousPositionData> ServerAutonomousPositionData::unpack(Reader& r) {
    // 48 = guid 4 + position 32 + four sequences 8 + contact flags 4. This also covers
    // read_sequences' own 8-byte check, which is why its result is dereferenced.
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
