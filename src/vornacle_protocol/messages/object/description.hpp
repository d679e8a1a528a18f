// Object descriptions: what the server announces about a world object as a whole.
// ObjectDescriptionData is the payload of ObjectCreate (0xF745) and UpdateObject
// (0xF7DB); ObjDescEventData (0xF625) carries an appearance alone; ForceObjectDescSend
// (0xF6EA) names one object.
//
// A description is the object's guid, its appearance (ModelData), its physics (a
// PhysicsDescriptionFlag word selecting the optional fields below, the nine sequence
// numbers) and its public weenie description, whose `guid` is the object's.
// The movement bytes are kept as they came; the world reads them with the movement
// readers. Packing writes exactly what `physics_flags` selects: an absent selected
// value goes out as 0 (scale as 1.0, children as an empty list).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "vornacle_common/describe.hpp"
#include "vornacle_common/math.hpp"
#include "vornacle_common/position.hpp"
#include "vornacle_common/properties/object.hpp"
#include "vornacle_protocol/codec.hpp"
#include "vornacle_protocol/fields.hpp"
#include "vornacle_protocol/messages/object/public_weenie_description.hpp"
#include "vornacle_protocol/messages/object/types.hpp"

namespace vornacle_protocol {

using vornacle_common::PhysicsDescriptionFlag;
using vornacle_common::PhysicsState;

struct ObjectDescriptionData {
    ModelData model_data;
    PhysicsDescriptionFlag physics_flags;
    PhysicsState physics_state;
    // MOVEMENT: the raw movement bytes, and after a non-empty list the autonomous word.
    std::optional<Bytes> movement_data;
    std::optional<bool> autonomous_movement;
    // ANIMATION_FRAME, only without MOVEMENT.
    std::optional<std::uint32_t> animation_frame;
    // POSITION; left absent, not failed, when fewer than 32 bytes remain for it.
    std::optional<vornacle_common::WorldPosition> pos;
    std::optional<std::uint32_t> mtable_id;
    std::optional<std::uint32_t> stable_id;
    std::optional<std::uint32_t> petable_id;
    std::optional<std::uint32_t> csetup_id;
    std::optional<Guid> parent_id;
    std::optional<std::uint32_t> parent_loc;
    std::optional<std::vector<PhysicsChildData>> children;
    std::optional<float> obj_scale;
    std::optional<float> friction;
    std::optional<float> elasticity;
    std::optional<float> translucency;
    std::optional<vornacle_common::Vector3> velocity;
    std::optional<vornacle_common::Vector3> acceleration;
    std::optional<vornacle_common::Vector3> omega;
    std::optional<std::uint32_t> default_script_id;
    std::optional<float> default_script_intensity;
    // In wire order; the world gives each its meaning.
    std::array<std::uint16_t, 9> sequences{};
    PublicWeenieDescription public_weenie_desc;

    void pack(Writer& w) const;
    static std::optional<ObjectDescriptionData> unpack(Reader& r);
    // The same, decoded into `out` where it lives, reusing the storage it holds; on failure
    // `out` is valid but unspecified and the cursor is restored.
    static bool unpack_into(Reader& r, ObjectDescriptionData& out);
    friend bool operator==(const ObjectDescriptionData&, const ObjectDescriptionData&) = default;
};
VORNACLE_DESCRIBE(ObjectDescriptionData, model_data, physics_flags, physics_state, movement_data, autonomous_movement,
                  animation_frame, pos, mtable_id, stable_id, petable_id, csetup_id, parent_id, parent_loc, children,
                  obj_scale, friction, elasticity, translucency, velocity, acceleration, omega, default_script_id,
                  default_script_intensity, sequences, public_weenie_desc)

struct ObjDescEventData {
    Guid guid;
    ModelData model_data;
    std::uint16_t instance_sequence = 0;
    std::uint16_t visual_desc_sequence = 0;

    template <class Io, class Self>
    static bool fields(Io& io, Self& d) {
        return io(wire::u32, d.guid) && io(wire::whole, d.model_data) && io(wire::u16, d.instance_sequence) &&
               io(wire::u16, d.visual_desc_sequence);
    }
    VORNACLE_FIELD_RECORD(ObjDescEventData)
};
VORNACLE_DESCRIBE(ObjDescEventData, guid, model_data, instance_sequence, visual_desc_sequence)

struct ForceObjectDescSendData {
    Guid guid;

    template <class Io, class Self>
    static bool fields(Io& io, Self& d) {
        return io(wire::u32, d.guid);
    }
    VORNACLE_FIELD_RECORD(ForceObjectDescSendData)
};
VORNACLE_DESCRIBE(ForceObjectDescSendData, guid)

}  // namespace vornacle_protocol
