// Entities: the world objects the server has told the client about, their last motion, and
// the liveness records that decide when a forgotten object may be dropped. The guid-keyed
// map that holds them is `EntityManager` (entity_manager.hpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "vornacle_common/boxed_optional.hpp"
#include "vornacle_common/dense_map.hpp"
#include "vornacle_common/describe.hpp"
#include "vornacle_common/guid.hpp"
#include "vornacle_common/math.hpp"
#include "vornacle_common/position.hpp"
#include "vornacle_common/properties/storage.hpp"
#include "vornacle_common/boxed.hpp"
#include "vornacle_protocol/messages/movement/motion.hpp"
#include "vornacle_protocol/messages/object/description.hpp"
#include "vornacle_protocol/messages/object/identify.hpp"
#include "vornacle_world/book.hpp"
#include "vornacle_world/entity_motion.hpp"

namespace vornacle_world {

using vornacle_common::Guid;
using vornacle_common::Quaternion;
using vornacle_common::Vector3;
using vornacle_common::WorldObjectProperties;
using vornacle_common::WorldPosition;

// What identifying an object and reading it as a book add to it. Most objects never get
// any of it, so an entity keeps it out of line (see `Entity::details`).
struct EntityDetails {
    std::vector<std::uint32_t> spell_book;
    std::optional<vornacle_protocol::ArmorProfile> armor_profile;
    std::optional<vornacle_protocol::CreatureProfile> creature_profile;
    std::optional<vornacle_protocol::WeaponProfile> weapon_profile;
    std::optional<vornacle_protocol::HookProfile> hook_profile;
    std::optional<vornacle_protocol::ArmorLevels> armor_levels;
    std::optional<std::uint16_t> armor_highlight;
    std::optional<std::uint16_t> armor_color;
    std::optional<std::uint16_t> weapon_highlight;
    std::optional<std::uint16_t> weapon_color;
    std::optional<std::uint16_t> resist_highlight;
    std::optional<std::uint16_t> resist_color;
    std::optional<BookData> book;

    friend bool operator==(const EntityDetails&, const EntityDetails&) = default;
};
VORNACLE_DESCRIBE(EntityDetails, spell_book, armor_profile, creature_profile, weapon_profile, hook_profile,
                  armor_levels, armor_highlight, armor_color, weapon_highlight, weapon_color, resist_highlight,
                  resist_color, book)

// One known world object. Its name, container and wielder live in `properties`.
struct Entity {
    Guid guid;
    WorldObjectProperties properties;
    WorldPosition position;  // cell id 0: not placed in the world
    Vector3 velocity;
    Vector3 acceleration;
    Vector3 omega;
    std::optional<std::uint32_t> wcid;
    std::optional<std::uint32_t> setup_id;
    std::optional<std::uint32_t> icon_id;
    std::optional<Guid> parent_id;
    std::optional<float> health_fraction;
    std::uint32_t object_description_flags = 0;
    std::uint32_t weenie_flags = 0;
    std::uint32_t weenie_flags2 = 0;
    std::uint32_t physics_state = 0;
    std::uint16_t position_sequence = 0;
    std::uint16_t movement_sequence = 0;
    std::uint16_t state_sequence = 0;
    std::uint16_t vector_sequence = 0;
    std::uint16_t teleport_sequence = 0;
    std::uint16_t server_control_sequence = 0;
    std::uint16_t force_position_sequence = 0;
    std::uint16_t visual_desc_sequence = 0;
    std::uint16_t instance_sequence = 0;
    bool autonomous_movement = false;
    // The last motion reported; out of line, as most objects never report one.
    vornacle_common::BoxedOptional<EntityMotionSnapshot> motion;
    // Identification results and book pages, allocated on the first write through a
    // non-const entity; read them through a const one.
    vornacle_common::Boxed<EntityDetails> details;

    // An object known by its name and position only.
    static Entity make(Guid guid, std::string name, WorldPosition position);
    // Sets the Container (or Wielder) property; none removes it.
    void set_container_id(std::optional<Guid> container);
    void set_wielder_id(std::optional<Guid> wielder);
    // Takes the description's class, flags, physics, sequences, motion and properties.
    void apply_description(const vornacle_protocol::ObjectDescriptionData& description);

    friend bool operator==(const Entity&, const Entity&) = default;
};

// The motion an object's movement message describes; none when it says nothing.
std::optional<EntityMotionSnapshot> motion_snapshot_from_movement_event(const vornacle_protocol::MovementEventData& m);
// The motion carried in a description's raw movement bytes; none when absent or unreadable.
std::optional<EntityMotionSnapshot> motion_snapshot_from_object_description(
    const vornacle_protocol::ObjectDescriptionData& description);
VORNACLE_DESCRIBE(Entity, guid, properties, position, velocity, acceleration, omega, wcid, setup_id, icon_id, parent_id,
                  health_fraction, motion, object_description_flags, weenie_flags, weenie_flags2, physics_state,
                  position_sequence, movement_sequence, state_sequence, vector_sequence, teleport_sequence,
                  server_control_sequence, force_position_sequence, visual_desc_sequence, instance_sequence,
                  autonomous_movement, details)

struct EntityLifecycleRecord {
    std::optional<double> prune_eligible_since;  // world-time seconds
    bool explicit_delete = false;
    bool retained_by_trade = false;
    bool container_preview = false;

    // A record at its defaults tells nothing and is dropped by compaction.
    bool is_empty() const { return !prune_eligible_since && !explicit_delete && !retained_by_trade && !container_preview; }
    friend bool operator==(const EntityLifecycleRecord&, const EntityLifecycleRecord&) = default;
};
VORNACLE_DESCRIBE(EntityLifecycleRecord, prune_eligible_since, explicit_delete, retained_by_trade, container_preview)

// Per-guid liveness records.
struct EntityLifecycleStore {
    vornacle_common::DenseMap<Guid, EntityLifecycleRecord> records;

    EntityLifecycleRecord& get_or_default_mut(Guid guid) { return records[guid]; }
    const EntityLifecycleRecord* get(Guid guid) const {
        auto it = records.find(guid);
        return it == records.end() ? nullptr : &it->second;
    }
    void clear(Guid guid) { records.erase(guid); }
    // Changes the guid's record, a default one when it has none, and keeps it only when it
    // then tells something; a create of an unknown object allocates no record.
    template <class F>
    void update(Guid guid, F&& change) {
        auto it = records.find(guid);
        EntityLifecycleRecord record = it == records.end() ? EntityLifecycleRecord{} : it->second;
        change(record);
        if (it != records.end()) {
            if (record.is_empty()) {
                records.erase(it);
            } else {
                it->second = record;
            }
        } else if (!record.is_empty()) {
            records.emplace(guid, record);
        }
    }
    // Drops a record that has returned to its defaults.
    void compact(Guid guid) {
        if (auto it = records.find(guid); it != records.end() && it->second.is_empty()) records.erase(it);
    }
    std::vector<Guid> tracked_guids() const {
        std::vector<Guid> guids;
        guids.reserve(records.size());
        for (const auto& [guid, record] : records) guids.push_back(guid);
        return guids;
    }

    friend bool operator==(const EntityLifecycleStore&, const EntityLifecycleStore&) = default;
};

// Why an entity is kept, and whether it is due to be dropped.
struct RetentionSnapshot {
    bool in_world = false;
    bool in_player_inventory = false;
    bool in_player_equipment = false;
    bool container_open = false;
    bool held_in_container = false;
    bool wielder_known = false;
    bool has_parent = false;
    bool retained_by_trade = false;
    bool container_preview = false;
    bool explicit_delete = false;
    bool prune_due = false;

    bool retained() const {
        return in_world || in_player_inventory || in_player_equipment || container_open || held_in_container ||
               wielder_known || has_parent || retained_by_trade;
    }
    friend bool operator==(const RetentionSnapshot&, const RetentionSnapshot&) = default;
};
VORNACLE_DESCRIBE(RetentionSnapshot, in_world, in_player_inventory, in_player_equipment, container_open,
                  held_in_container, wielder_known, has_parent, retained_by_trade, container_preview, explicit_delete,
                  prune_due)

}  // namespace vornacle_world
