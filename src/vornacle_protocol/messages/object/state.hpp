// Small records with which the server changes one aspect of a known object (its
// physics state, its parent, its existence, its health) and the client's use requests.
// Fixed little-endian fields without padding; truth values are u32 words.
//
//     SetState (0xF74B)              12 bytes    ParentEvent (0xF749)     20 bytes
//     PickupEvent (0xF74A)            8 bytes    ObjectDelete (0xF747)     4 bytes
//     event UpdateHealth (0x1C0)      8 bytes    action Use (0x36)         4 bytes
//     action UseWithTarget (0x35)     8 bytes
#pragma once

#include <cstdint>
#include <optional>

#include "vornacle_common/describe.hpp"
#include "vornacle_common/properties/object.hpp"
#include "vornacle_protocol/codec.hpp"
#include "vornacle_protocol/fields.hpp"

namespace vornacle_protocol {

// Twelve bytes: the guid and the physics state as u32 words, followed by two u16 sequence numbers.
struct SetStateData {
    Guid guid;
    vornacle_common::PhysicsState physics_state;
    std::uint16_t instance_sequence = 0;
    std::uint16_t state_sequence = 0;

    // The order of the io calls is the wire order; the && chain stops at the first field that
    // fails.
    template <class Io, class Self>
    static bool fields(Io& io, Self& d) {
        return io(wire::u32, d.guid) && io(wire::u32, d.physics_state) && io(wire::u16, d.instance_sequence) &&
               io(wire::u16, d.state_sequence);
    }
    VORNACLE_FIELD_RECORD(SetStateData)
};
VORNACLE_DESCRIBE(SetStateData, guid, physics_state, instance_sequence, state_sequence)

struct ParentEventData {
    // Twenty bytes: four u32 words (parent, child, location, placement) followed by two u16
    // sequences.
    Guid parent_guid;
    Guid child_guid;
    std::uint32_t location = 0;
    std::uint32_t placement = 0;
    std::uint16_t parent_instance_sequence = 0;
    std::uint16_t child_position_sequence = 0;

    template <class Io, class Self>
    static bool fields(Io& io, Self& d) {
        return io(wire::u32, d.parent_guid) && io(wire::u32, d.child_guid) && io(wire::u32, d.location) &&
               io(wire::u32, d.placement) && io(wire::u16, d.parent_instance_sequence) &&
               io(wire::u16, d.child_position_sequence);
    }
    VORNACLE_FIELD_RECORD(ParentEventData)
};
VORNACLE_DESCRIBE(ParentEventData, parent_guid, child_guid, location, placement, parent_instance_sequence,
                  child_position_sequence)

struct PickupEventData {
    Guid guid;
    // The flag travels as a whole u32 word. The test shows that a word of 2 reads as true and that
    // true is written back as 1.
    bool success = false;

    template <class Io, class Self>
    static bool fields(Io& io, Self& d) {
        return io(wire::u32, d.guid) && io(wire::u32, d.success);
    }
    VORNACLE_FIELD_RECORD(PickupEventData)
};
VORNACLE_DESCRIBE(PickupEventData, guid, success)

struct ObjectDeleteData {
    // The record is the guid alone, 4 bytes.
    Guid guid;

    template <class Io, class Self>
    static bool fields(Io& io, Self& d) {
        return io(wire::u32, d.guid);
    }
    VORNACLE_FIELD_RECORD(ObjectDeleteData)
};
VORNACLE_DESCRIBE(ObjectDeleteData, guid)

struct UpdateHealthEventData {
    Guid target;
    // The health value is carried as an f32 after the target guid, 8 bytes in all.
    float health = 0;

    template <class Io, class Self>
    static bool fields(Io& io, Self& d) {
        return io(wire::u32, d.target) && io(wire::f32, d.health);
    }
    VORNACLE_FIELD_RECORD(UpdateHealthEventData)
};
VORNACLE_DESCRIBE(UpdateHealthEventData, target, health)

struct UseActionData {
    // Four bytes: the guid of the object being used.
    Guid guid;

    template <class Io, class Self>
    static bool fields(Io& io, Self& d) {
        return io(wire::u32, d.guid);
    }
    VORNACLE_FIELD_RECORD(UseActionData)
};
VORNACLE_DESCRIBE(UseActionData, guid)

struct UseWithTargetActionData {
    // The item guid comes first and the target guid second, 8 bytes in all.
    Guid item_guid;
    Guid target_guid;

    template <class Io, class Self>
    static bool fields(Io& io, Self& d) {
        return io(wire::u32, d.item_guid) && io(wire::u32, d.target_guid);
    }
    VORNACLE_FIELD_RECORD(UseWithTargetActionData)
};
VORNACLE_DESCRIBE(UseWithTargetActionData, item_guid, target_guid)

}  // namespace vornacle_protocol
