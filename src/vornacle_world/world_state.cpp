/*
 * Implements WorldState's core: construction over a bootstrap's tables and a physics backend,
 * reads of the local player's entity, its properties and level progress, bilinear terrain heights,
 * the server clock, and placing and removing entities. An entity lives in the entity manager and,
 * when placed, also in the spatial scene with a runtime body keyed by body_id_for_guid.
 * add_entity, remove_entity and clear_entity_world_presence therefore update the manager, the
 * scene and the bodies together. Message handling goes to the routing handlers.
 */
#include "vornacle_world/world_state.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "vornacle_common/numeric.hpp"
#include "vornacle_world/handlers/routing.hpp"

namespace vornacle_world {

using vornacle_common::PropertyFloat;
using vornacle_common::PropertyInstanceId;
using vornacle_common::PropertyInt;
using vornacle_common::PropertyInt64;
using vornacle_common::PropertyUpdate;
using vornacle_common::from_repr;

WorldState::WorldState(const WorldBootstrap& bootstrap, std::shared_ptr<const SpatialPhysics> physics)
    : xp_table(bootstrap.xp_table),
      skill_table(bootstrap.skill_table),
      spell_catalog(bootstrap.spell_catalog()),
      soul_emote_catalog(bootstrap.soul_emote_catalog),
      motion_kinematics(bootstrap.motion_kinematics),
      spatial(SpatialScene::new_with_physics(std::move(physics))) {}

WorldState WorldState::new_with_spatial_physics(const std::shared_ptr<const WorldBootstrap>& bootstrap,
                                                std::shared_ptr<const SpatialPhysics> physics) {
    // The bootstrap is dereferenced, so it must not be null.
    return WorldState(*bootstrap, std::move(physics));
}

WorldState WorldState::synthetic_with_spatial_physics(std::shared_ptr<const SpatialPhysics> physics) {
    return new_with_spatial_physics(WorldBootstrap::synthetic(), std::move(physics));
}

WorldState WorldState::synthetic() {
    return synthetic_with_spatial_physics(std::make_shared<const spatial::BasicSpatialPhysics>());
}

void WorldState::handle_message(const vornacle_protocol::GameMessage& message, WorldEvents& events) {
    handlers::routing::handle_message(*this, message, events);
}

std::optional<std::string> WorldState::resolve_spell_name(std::uint32_t spell_id) const {
    if (const SpellInfo* spell = spell_catalog->get(spell_id)) return spell->name;
    return std::nullopt;
}

// --- the local player ---

const Entity* WorldState::player_entity() const {
    // Guid 0 means no player has been named yet; add_entity can still store an entity under guid
    // 0, so it must not be looked up.
    if (player.guid == Guid{}) return nullptr;
    return entities.get(player.guid);
}

std::optional<WorldPosition> WorldState::player_position() const {
    if (const Entity* e = player_entity()) return e->position;
    return std::nullopt;
}

std::optional<std::uint32_t> WorldState::player_landblock() const {
    const Entity* e = player_entity();
    // Cell id 0 marks an entity taken out of the world, as clear_entity_world_presence leaves it,
    // so it answers none.
    if (!e || e->position.landblock_id == 0) return std::nullopt;
    return e->position.landblock_id;
}

namespace {

// Shared lookup behind the typed player property reads: `map` picks which property map of the
// entity to search, and the raw key is converted to the Key enum. A null entity, a raw key
// from_repr rejects and a missing value all yield none.
template <class Key, class Map>
auto property_value(const Entity* e, const Map WorldObjectProperties::*map, std::uint32_t raw)
    -> std::optional<typename Map::mapped_type> {
    if (!e) return std::nullopt;
    auto key = from_repr<Key>(raw);
    if (!key) return std::nullopt;
    if (const auto* value = (e->properties.*map).get(*key)) return *value;
    return std::nullopt;
}

}  // namespace

std::optional<std::int32_t> WorldState::player_int_property(std::uint32_t key) const {
    return property_value<PropertyInt>(player_entity(), &WorldObjectProperties::ints, key);
}

std::optional<double> WorldState::player_float_property(std::uint32_t key) const {
    return property_value<PropertyFloat>(player_entity(), &WorldObjectProperties::floats, key);
}

std::optional<std::int64_t> WorldState::player_int64_property(std::uint32_t key) const {
    return property_value<PropertyInt64>(player_entity(), &WorldObjectProperties::int64s, key);
}

LevelInfo WorldState::get_level_info() const {
    // Negative stored values read as their unsigned bit patterns, as the server's counters do.
    const auto u64 = [](std::optional<std::int64_t> v) { return static_cast<std::uint64_t>(v.value_or(0)); };
    const auto u32 = [](std::optional<std::int32_t> v) { return static_cast<std::uint32_t>(v.value_or(0)); };

    LevelInfo info;
    info.level = u32(player_int_property(vornacle_common::to_repr(PropertyInt::Level)));
    info.total_experience = u64(player_int64_property(vornacle_common::to_repr(PropertyInt64::TotalExperience)));
    info.unassigned_experience = u64(player_int64_property(vornacle_common::to_repr(PropertyInt64::AvailableExperience)));
    info.available_skill_credits = u32(player_int_property(vornacle_common::to_repr(PropertyInt::AvailableSkillCredits)));
    info.available_luminance = u64(player_int64_property(vornacle_common::to_repr(PropertyInt64::AvailableLuminance)));

    const std::vector<std::uint64_t>& table = xp_table->character_level_xp_list;
    const std::size_t level = info.level;
    // Saturates at 0, so a total below a table entry never wraps the unsigned subtraction.
    const auto minus = [](std::uint64_t a, std::uint64_t b) { return a > b ? a - b : 0; };
    // Example with a 10-entry table: level 5 gives next = table[6], into = total - table[5], span
    // = table[6] - table[5]; level 9 takes the else branch with next = table[9], into = total -
    // table[9], span 0; level 12 gives next 0 and into = total.
    if (level + 1 < table.size()) {
        info.next_level_experience = table[level + 1];
        info.experience_into_level = minus(info.total_experience, table[level]);
        info.level_span = minus(table[level + 1], table[level]);
    } else {
        info.next_level_experience = level < table.size() ? table[level] : 0;
        info.experience_into_level = minus(info.total_experience, info.next_level_experience);
        info.level_span = 0;
    }
    return info;
}

// --- terrain, collision, time ---

std::optional<float> WorldState::terrain_height_at(float x, float y) const {
    // Non-finite coordinates would make floor and the casts meaningless, so they are rejected
    // first.
    if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
    // Each landblock spans 192 units; saturating_cast keeps a huge coordinate from overflowing
    // before the 0..255 check rejects it.
    const auto lx = vornacle_common::saturating_cast<std::int64_t>(std::floor(x / 192.0f));
    const auto ly = vornacle_common::saturating_cast<std::int64_t>(std::floor(y / 192.0f));
    if (lx < 0 || lx > 255 || ly < 0 || ly > 255) return std::nullopt;
    // Example: x = 400, y = 50 give lx = 2, ly = 0 and key 0x02000000, matching stored keys whose
    // low 16 bits are 0.
    const auto key = static_cast<std::uint32_t>(lx) << 24 | static_cast<std::uint32_t>(ly) << 16;
    const auto it = terrain_heights.find(key);
    if (it == terrain_heights.end()) return std::nullopt;
    const TerrainHeights& h = it->second;

    // The 9 x 9 grid has 8 cells of 24 units per side; the clamp keeps cx within 0..8 against
    // float rounding at the block edge. For x = 400, cx = (400 - 384) / 24, about 0.667.
    const float cx = std::clamp((x - 192.0f * static_cast<float>(lx)) / 24.0f, 0.0f, 8.0f);
    const float cy = std::clamp((y - 192.0f * static_cast<float>(ly)) / 24.0f, 0.0f, 8.0f);
    const auto i = static_cast<std::size_t>(std::floor(cx));
    const auto j = static_cast<std::size_t>(std::floor(cy));
    // At cx exactly 8 the neighbour index stays 8 and fx is 0, so every read stays inside the
    // grid.
    const std::size_t i1 = std::min<std::size_t>(i + 1, 8);
    const std::size_t j1 = std::min<std::size_t>(j + 1, 8);
    const float fx = cx - static_cast<float>(i);
    const float fy = cy - static_cast<float>(j);
    const auto at = [&](std::size_t a, std::size_t b) { return h[a * 9 + b]; };
    // The four weights sum to 1; with fx about 0.667 and fy 0 the result is one third of h(i, j)
    // plus two thirds of h(i + 1, j).
    return (1 - fx) * (1 - fy) * at(i, j) + fx * (1 - fy) * at(i1, j) + (1 - fx) * fy * at(i, j1) +
           fx * fy * at(i1, j1);
}

void WorldState::populate_terrain_heights(std::uint32_t landblock_id, const TerrainHeights& heights) {
    // Replaces any grid already stored for that landblock.
    terrain_heights.insert_or_assign(landblock_id, heights);
}

float WorldState::entity_collision_radius(const Entity& entity) const {
    // Only setup ids inside the range this check accepts are looked up; a missing id, one outside
    // the range and one not in the map all get kDefaultCollisionRadius.
    if (entity.setup_id && *entity.setup_id >= 0x02000000u && *entity.setup_id <= 0x02FFFFFFu) {
        if (auto it = setup_collision_radii.find(*entity.setup_id); it != setup_collision_radii.end()) return it->second;
    }
    return kDefaultCollisionRadius;
}

WorldEvents WorldState::set_server_time_sync(double server_time, Instant received_at) {
    // Pairs the server's time with the steady instant it arrived, which world_time_seconds
    // extrapolates from.
    server_time_sync = ServerTimeSync{server_time, received_at};
    WorldEvents events;
    events.push_back({WorldEvent::ServerTimeSynced{server_time}});
    return events;
}

double WorldState::world_time_seconds() const {
    if (server_time_sync) {
        // Example: synced at 1000.0 and read 2.5 s later on the steady clock gives 1002.5.
        const std::chrono::duration<double> elapsed = clock.steady_now() - server_time_sync->received_at;
        return server_time_sync->server_time + elapsed.count();
    }
    const std::chrono::duration<double> since_epoch = clock.wall_now().time_since_epoch();
    // A wall clock reading before the epoch would give a negative count; it is clamped to 0.
    return std::max(since_epoch.count(), 0.0);
}

void WorldState::set_motion_kinematics(MotionKinematics kinematics) {
    // The table is held as const, so a change installs a new one; holders of the previous pointer
    // keep the old table.
    motion_kinematics = std::make_shared<const MotionKinematics>(std::move(kinematics));
}

// --- entities ---

void WorldState::prefetch_object_indexes(Guid guid) const {
    entities.prefetch_index(guid);
    spatial.prefetch_index(guid, body_id_for_guid(guid));
}

void WorldState::prefetch_object(Guid guid) const {
    entities.prefetch(guid);
    spatial.prefetch(guid, body_id_for_guid(guid));
}

void WorldState::add_entity(Entity&& entity) {
    // Guid, position and motion are read before the entity is moved into the manager below.
    const Guid guid = entity.guid;
    const WorldPosition position = entity.position;
    const Vector3 velocity = entity.velocity;
    const Vector3 omega = entity.omega;
    // A replaced entity leaves its former cell, so the scene never lists it twice.
    const Entity* former = entities.get(guid);
    // A new entity has no former cell, so its own cell stands in for it.
    const std::uint32_t previous_cell = former ? former->position.landblock_id : position.landblock_id;
    entities.insert(std::move(entity));

    // The scene is updated even for guid 0; only the runtime body is skipped for it.
    spatial.update_entity(guid, previous_cell, position);
    if (guid == Guid{}) return;
    const spatial::SpatialBodyId body = body_id_for_guid(guid);
    // A placed entity has its body reconciled to the authoritative pose; with cell 0 it is out of
    // the world and loses any body.
    if (position.landblock_id != 0) {
        spatial.reconcile_authoritative_body(body, position, velocity, omega, false, clock.steady_now());
    } else {
        spatial.bodies().erase(body);
    }
}

std::optional<Entity> WorldState::remove_entity(Guid guid) {
    std::optional<Entity> removed = entities.remove(guid);
    // An unknown guid changes nothing.
    if (!removed) return std::nullopt;
    // The stored cell is used so the scene finds the entry where it was filed.
    spatial.remove_entity(guid, removed->position.landblock_id);
    retire_authoritative_body_for_guid(guid);
    lifecycle.records.erase(guid);

    // What the removed object contained, wielded or carried stays known, detached from it.
    // The children index names them; detaching rewrites it, so it is copied first.
    const std::span<const Guid> indexed = entities.children_of(guid);
    std::vector<Guid> attached(indexed.begin(), indexed.end());
    // Sorting fixes the detach order, so the side effects below do not depend on the index's
    // order.
    std::sort(attached.begin(), attached.end());
    for (Guid child : attached) {
        bool wielded = false;
        {
            auto entity = entities.get_mut(child);
            if (!entity) continue;  // the index names it, the manager no longer holds it
            const Guid* container = entity->properties.iids.get(PropertyInstanceId::Container);
            const Guid* wielder = entity->properties.iids.get(PropertyInstanceId::Wielder);
            // Only links pointing at the removed guid are cleared; a child listed by the index for
            // one relation keeps the other.
            const bool in_container = container && *container == guid;
            wielded = wielder && *wielder == guid;
            if (in_container) entity->properties.apply({PropertyUpdate::InstanceId{PropertyInstanceId::Container, Guid{}}});
            if (wielded) {
                entity->properties.apply({PropertyUpdate::InstanceId{PropertyInstanceId::Wielder, Guid{}}});
                entity->properties.apply({PropertyUpdate::Int{PropertyInt::CurrentWieldedLocation, 0}});
            }
        }
        // A wielded child also leaves the scene and loses its runtime body.
        if (wielded) clear_entity_world_presence(child);
        // The unchecked get relies on get_mut having found the child above;
        // clear_entity_world_presence does not remove it.
        if (entities.get(child)->parent_id == guid) entities.get_mut(child)->parent_id.reset();
        // Detached from what carried it, it may have left the player's pack or hands; only
        // then can its prune timer start.
        sync_player_ownership_for_entity(child);
        mark_entity_immediately_eligible_for_pruning_if_unretained(child);
    }
    return removed;
}

// --- runtime bodies ---

spatial::SpatialBodyId WorldState::body_id_for_guid(Guid guid) const {
    // The id depends on which guid is the player at call time, so naming another player changes
    // what a guid maps to.
    return guid == player.guid ? spatial::SpatialBodyId::local_player(guid) : spatial::SpatialBodyId::entity(guid);
}

void WorldState::retire_authoritative_body_for_guid(Guid guid) {
    // Guid 0 never gets a body from add_entity, so there is nothing to erase.
    if (guid == Guid{}) return;
    spatial.bodies().erase(body_id_for_guid(guid));
}

std::optional<WorldPosition> WorldState::clear_entity_world_presence(Guid guid) {
    auto entity = entities.get_mut(guid);
    // Unknown or unplaced entities return none without touching the scene, so a second call does
    // nothing.
    if (!entity || entity->position.landblock_id == 0) return std::nullopt;
    const std::uint32_t previous_cell = entity->position.landblock_id;
    entity->position.landblock_id = 0;
    // Read after zeroing the cell, so the result carries cell 0 with the old coordinates.
    const WorldPosition position = entity->position;
    spatial.remove_entity(guid, previous_cell);
    retire_authoritative_body_for_guid(guid);
    return position;
}

// --- WorldContext ---

std::optional<std::uint32_t> WorldState::get_player_skill_current(std::uint32_t skill) const {
    // None for a skill the player state does not list.
    if (auto it = player.skills.find(skill); it != player.skills.end()) return it->second.current;
    return std::nullopt;
}

std::optional<std::uint32_t> WorldState::get_player_attribute_current(std::uint32_t attribute) const {
    if (auto it = player.attributes.find(attribute); it != player.attributes.end()) return it->second.current;
    return std::nullopt;
}

}  // namespace vornacle_world
