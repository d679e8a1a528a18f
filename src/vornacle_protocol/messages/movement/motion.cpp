/*
 * Packs and unpacks UpdateMotion events and the five movement-data bodies they can carry. On read,
 * the event header names a movement type, and read_movement_data uses it to pick which body reader
 * runs. On write, movement_data_index maps the same types to variant slots, and announced_type
 * uses that mapping so the header's type byte selects the alternative actually stored. The
 * fixed-size bodies check their full length once and then dereference each field read. The
 * interpreted-state body reads an optional sticky guid only when the motion flags ask for it.
 */
#include "vornacle_protocol/messages/movement/motion.hpp"

namespace vornacle_protocol {

void MovementInvalid::pack(Writer& w) const {
    w.write(state);
    // Written without looking at the motion flags; MovementEventData::pack sets the sticky bit to
    // match, so a direct caller must keep the flags in step itself.
    if (sticky_object) w.write(*sticky_object);
}

std::optional<MovementInvalid> MovementInvalid::unpack_ext(Reader& r, std::uint8_t motion_flags) {
    auto state = r.read<InterpretedMotionState>();
    if (!state) return std::nullopt;
    MovementInvalid data{std::move(*state), std::nullopt};
    // If the bit is set but only 0-3 bytes are left, the guid is taken as absent and those bytes
    // stay unread for the caller. Without the bit, any bytes after the state are likewise left.
    if ((motion_flags & kMotionFlagStickyObject) != 0 && r.remaining() >= 4) data.sticky_object = r.read<Guid>();
    return data;
}

void MoveToObject::pack(Writer& w) const {
    w.write(target);
    w.write(origin);
    w.write(params);
    w.scalar(run_rate);
}

std::optional<MoveToObject> MoveToObject::unpack(Reader& r) {
    // 52 = guid 4 + origin 16 + parameters 28 + run rate 4. This one check covers every field,
    // which is why the reads below are dereferenced unchecked, so the number must follow any
    // change in these sizes.
    if (r.remaining() < 52) return std::nullopt;
    MoveToObject m;
    m.target = *r.read<Guid>();
    m.origin = *r.read<Origin>();
    m.params = *r.read<MoveToParameters>();
    m.run_rate = *r.scalar<float>();
    return m;
}

void MoveToPosition::pack(Writer& w) const {
    w.write(origin);
    w.write(params);
    w.scalar(run_rate);
}

std::optional<MoveToPosition> MoveToPosition::unpack(Reader& r) {
    // 48 = origin 16 + parameters 28 + run rate 4, the MoveToObject body without its target guid.
    if (r.remaining() < 48) return std::nullopt;
    MoveToPosition m;
    m.origin = *r.read<Origin>();
    m.params = *r.read<MoveToParameters>();
    m.run_rate = *r.scalar<float>();
    return m;
}

void TurnToObject::pack(Writer& w) const {
    w.write(target);
    w.scalar(desired_heading);
    w.write(params);
}

std::optional<TurnToObject> TurnToObject::unpack(Reader& r) {
    // 20 = guid 4 + heading 4 + turn parameters 12, covering the three dereferenced reads.
    if (r.remaining() < 20) return std::nullopt;
    TurnToObject t;
    t.target = *r.read<Guid>();
    t.desired_heading = *r.scalar<float>();
    t.params = *r.read<TurnToParameters>();
    return t;
}

void TurnToHeading::pack(Writer& w) const { w.write(params); }

std::optional<TurnToHeading> TurnToHeading::unpack(Reader& r) {
    // This is the only field, so its own failed read is the body's failure and no up-front length
    // check is needed.
    auto params = r.read<TurnToParameters>();
    if (!params) return std::nullopt;
    return TurnToHeading{*params};
}

// Types 6-9 get alternatives 1-4 of MovementTypeData in declaration order; every other type,
// including Invalid, shares MovementInvalid at index 0.
std::size_t movement_data_index(MovementType type) {
    switch (type) {
        case MovementType::MoveToObject: return 1;
        case MovementType::MoveToPosition: return 2;
        case MovementType::TurnToObject: return 3;
        case MovementType::TurnToHeading: return 4;
        default: return 0;
    }
}

namespace {

// The movement type the header announces for `data`: the stored one when it belongs to
// the data's alternative, else the alternative's own.
MovementType announced_type(MovementType stored, const MovementTypeData& data) {
    // A stored type whose slot matches is kept, so InterpretedCommand with MovementInvalid data
    // stays InterpretedCommand rather than becoming Invalid.
    if (movement_data_index(stored) == data.index()) return stored;
    // Indexed by variant slot, so it must list types in MovementTypeData's alternative order. For
    // example, StopCompletely stored with TurnToHeading data (slot 4) is announced as
    // TurnToHeading.
    constexpr MovementType kOwnType[] = {MovementType::Invalid, MovementType::MoveToObject,
                                         MovementType::MoveToPosition, MovementType::TurnToObject,
                                         MovementType::TurnToHeading};
    return kOwnType[data.index()];
}

std::optional<MovementTypeData> read_movement_data(Reader& r, MovementType type, std::uint8_t motion_flags) {
    // Lifts each body's optional into an optional of the variant so that all five cases share one
    // return type.
    auto wrap = [](auto value) -> std::optional<MovementTypeData> {
        if (!value) return std::nullopt;
        return MovementTypeData{std::move(*value)};
    };
    switch (type) {
        case MovementType::MoveToObject: return wrap(r.read<MoveToObject>());
        case MovementType::MoveToPosition: return wrap(r.read<MoveToPosition>());
        case MovementType::TurnToObject: return wrap(r.read<TurnToObject>());
        case MovementType::TurnToHeading: return wrap(r.read<TurnToHeading>());
        // Types 0-5 and Invalid, which also stands for unknown type bytes, all read an interpreted
        // state; this is the only reader that needs the motion flags.
        default: return wrap(MovementInvalid::unpack_ext(r, motion_flags));
    }
}

}  // namespace

void MovementEventData::pack(Writer& w) const {
    w.write(guid);
    w.scalar(object_instance_sequence);
    w.scalar(movement_sequence);
    w.scalar(server_control_sequence);
    w.boolean<std::uint8_t>(is_autonomous);
    // Alignment counts from the start of the Writer's buffer. In a message with a 4-byte opcode,
    // the 11 header bytes end at 15, so one zero byte is added.
    w.align4();

    std::uint8_t flags = motion_flags;
    // Only MovementInvalid can hold a sticky object; the other bits of motion_flags pass through
    // unchanged.
    if (const auto* invalid = std::get_if<MovementInvalid>(&data); invalid && invalid->sticky_object) {
        flags |= kMotionFlagStickyObject;
    }
    w.scalar(static_cast<std::uint8_t>(announced_type(movement_type, data)));
    w.scalar(flags);
    w.scalar(current_style);
    std::visit([&w](const auto& alternative) { alternative.pack(w); }, data);
}

std::optional<MovementEventData> MovementEventData::unpack(Reader& r) {
    // 11 = guid 4 + three u16 sequences 6 + autonomy byte 1, covering the dereferenced reads that
    // follow.
    if (r.remaining() < 11) return std::nullopt;
    MovementEventData e;
    e.guid = *r.read<Guid>();
    e.object_instance_sequence = *r.scalar<std::uint16_t>();
    e.movement_sequence = *r.scalar<std::uint16_t>();
    e.server_control_sequence = *r.scalar<std::uint16_t>();
    e.is_autonomous = *r.boolean<std::uint8_t>();
    r.align4();

    // Type byte, flags byte and u16 style, which are dereferenced after this check.
    if (r.remaining() < 4) return std::nullopt;
    // An unknown type byte such as 10 or 0xFF becomes Invalid instead of failing, so the data is
    // read as an interpreted state.
    e.movement_type = movement_type_from_u8(*r.scalar<std::uint8_t>()).value_or(MovementType::Invalid);
    e.motion_flags = *r.scalar<std::uint8_t>();
    e.current_style = *r.scalar<std::uint16_t>();

    auto data = read_movement_data(r, e.movement_type, e.motion_flags);
    if (!data) return std::nullopt;
    e.data = std::move(*data);
    return e;
}

}  // namespace vornacle_protocol
