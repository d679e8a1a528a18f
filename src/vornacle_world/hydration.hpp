// Hydration: copying an object description's fixed fields into the object's property
// store, so that every reader looks properties up in one place, keyed by the game's
// property enumerations, whether they came packed in a description or one at a time.
//
//     hydrate_from_odd(entity.properties, description);   // weenie part, state, physics
//     hydrate_from_physics_state(entity.properties, set_state.physics_state);
//
// Every write inserts or replaces its key; hydration never removes one, so a clear flag
// or an absent field leaves what an earlier description or update stored.
#pragma once

#include "vornacle_common/properties/object.hpp"
#include "vornacle_common/properties/storage.hpp"
#include "vornacle_protocol/messages/object/description.hpp"
#include "vornacle_protocol/messages/object/public_weenie_description.hpp"

namespace vornacle_world {

// The public weenie description, then the physics state, then the physics fields; a later
// source wins where two name the same key (the physics description's parent and script).
void hydrate_from_odd(vornacle_common::WorldObjectProperties& properties,
                      const vornacle_protocol::ObjectDescriptionData& description);

// The object-description flags (set ones only) and the optional weenie fields.
void hydrate_from_pwd(vornacle_common::WorldObjectProperties& properties,
                      const vornacle_protocol::PublicWeenieDescription& description);

// The state word and one truth value per physics flag, every one written on every call.
void hydrate_from_physics_state(vornacle_common::WorldObjectProperties& properties,
                                vornacle_common::PhysicsState physics_state);

}  // namespace vornacle_world
