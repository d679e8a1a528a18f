/*
 * Encodes and decodes an object description: the guid, the model data, a physics block whose
 * optional fields are chosen by the physics flag word, and then the public weenie fields. The
 * physics block is listed once, in physics_fields, and run with a FieldWriter to pack and a
 * FieldReader to unpack, so both directions share one field order and one set of conditions.
 * Unpacking returns the cursor to its start if any part fails.
 */
#include "vornacle_protocol/messages/object/description.hpp"

namespace vornacle_protocol {

namespace {

// The physics part: flags, state, the fields the flags select, the sequences.
template <class Io, class D>
bool physics_fields(Io& io, D& d) {
    using P = PhysicsDescriptionFlag;
    // On read, the flag word has already been decoded by the time each condition runs, so every
    // test sees the incoming flags.
    const auto has = [&d](P::Flag flag) { return d.physics_flags.contains(flag); };
    // The autonomous word follows only a non-empty movement blob. Because && evaluates left to
    // right, on read the blob is decoded before this condition is checked.
    const auto movement_follows = [&] { return has(P::MOVEMENT) && d.movement_data && !d.movement_data->empty(); };

    // Each field is handled only when its condition holds. ANIMATION_FRAME is skipped when
    // MOVEMENT is set, PARENT selects both parent words, an absent scale is written as 1.0, and
    // the sequences are always present, followed by alignment to four bytes.
    return io(wire::u32, d.physics_flags) && io(wire::u32, d.physics_state) &&
           io(wire::blob32, has(P::MOVEMENT), d.movement_data) &&
           io(wire::u32, movement_follows(), d.autonomous_movement) &&
           io(wire::u32, has(P::ANIMATION_FRAME) && !has(P::MOVEMENT), d.animation_frame) &&
           io(wire::lenient(wire::whole), has(P::POSITION), d.pos) &&
           io(wire::u32, has(P::MTABLE), d.mtable_id) &&
           io(wire::u32, has(P::STABLE), d.stable_id) &&
           io(wire::u32, has(P::PETABLE), d.petable_id) &&
           io(wire::u32, has(P::CSETUP), d.csetup_id) &&
           io(wire::u32, has(P::PARENT), d.parent_id) &&
           io(wire::u32, has(P::PARENT), d.parent_loc) &&
           io(wire::list32<PhysicsChildData::kWireSize>, has(P::CHILDREN), d.children) &&
           io(wire::f32, has(P::OBJSCALE), d.obj_scale, 1.0f) &&
           io(wire::f32, has(P::FRICTION), d.friction) &&
           io(wire::f32, has(P::ELASTICITY), d.elasticity) &&
           io(wire::f32, has(P::TRANSLUCENCY), d.translucency) &&
           io(wire::whole, has(P::VELOCITY), d.velocity) &&
           io(wire::whole, has(P::ACCELERATION), d.acceleration) &&
           io(wire::whole, has(P::OMEGA), d.omega) &&
           io(wire::u32, has(P::DEFAULT_SCRIPT), d.default_script_id) &&
           io(wire::f32, has(P::DEFAULT_SCRIPT_INTENSITY), d.default_script_intensity) &&
           io(wire::u16s, d.sequences) && io.align4();
}

}  // namespace

void ObjectDescriptionData::pack(Writer& w) const {
    // The guid leads the record; the weenie fields written later leave it out, and unpacking
    // passes it back in.
    w.write(public_weenie_desc.guid);
    w.write(model_data);
    {
        FieldWriter io(w);
        physics_fields(io, *this);
        // The field writer is closed in its own scope before the weenie fields follow on the same
        // writer.
        io.close();
    }
    public_weenie_desc.pack_fields(w);
}

bool ObjectDescriptionData::unpack_into(Reader& r, ObjectDescriptionData& out) {
    // The saved offset lets a failure anywhere below return the cursor to where the description
    // began.
    const std::size_t start = r.cursor();
    // The physics list covers every physics member, so resetting what it does not select
    // leaves nothing of an earlier value behind.
    FieldReader<Unselected::Reset> io(r);
    // The guid is read first because unpack_fields_into takes it for the weenie description.
    const auto guid = r.read<Guid>();
    // Short-circuiting stops at the first part that fails, leaving the later parts unread.
    if (guid && ModelData::unpack_into(r, out.model_data) && physics_fields(io, out) &&
        PublicWeenieDescription::unpack_fields_into(r, *guid, out.public_weenie_desc)) {
        return true;
    }
    r.set_cursor(start);
    return false;
}

std::optional<ObjectDescriptionData> ObjectDescriptionData::unpack(Reader& r) {
    // unpack_into decodes into the object that read_in_place supplies.
    return read_in_place<ObjectDescriptionData>([&](ObjectDescriptionData& out) { return unpack_into(r, out); });
}

}  // namespace vornacle_protocol
