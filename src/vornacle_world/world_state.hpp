// WorldState: the client's whole model of the game world as the server reports it: the
// known objects, the local player's character, the spatial scene with its runtime
// bodies, the open vendor, fellowship and trade, and the read-only game tables.
//
// It changes only through its own operations, which report what they changed as
// `WorldEvent`s. Operations of the later topics (routing, hydration, positions, player,
// inventory...) are members defined in their own source files.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "vornacle_common/clock.hpp"
#include "vornacle_common/shared.hpp"
#include "vornacle_protocol/messages/game_message.hpp"
#include "vornacle_world/bootstrap.hpp"
#include "vornacle_world/context.hpp"
#include "vornacle_world/entity.hpp"
#include "vornacle_world/entity_manager.hpp"
#include "vornacle_world/events.hpp"
#include "vornacle_world/fellowship.hpp"
#include "vornacle_world/level_info.hpp"
#include "vornacle_world/motion/errors.hpp"
#include "vornacle_world/motion/profile.hpp"
#include "vornacle_world/motion_resolution.hpp"
#include "vornacle_world/player/state.hpp"
#include "vornacle_world/positions.hpp"
#include "vornacle_world/spatial/physics.hpp"
#include "vornacle_world/spatial/scene.hpp"
#include "vornacle_world/spatial/solve.hpp"
#include "vornacle_world/spell.hpp"
#include "vornacle_world/vendor.hpp"

namespace vornacle_world {

using spatial::SpatialPhysics;
using spatial::SpatialScene;

inline constexpr std::size_t kTerrainVertexCount = 81;  // 9 x 9 vertices, index x * 9 + y
using TerrainHeights = std::array<float, kTerrainVertexCount>;

inline constexpr float kDefaultCollisionRadius = 0.4f;

class WorldState final : public WorldContext {
public:
    using Instant = std::chrono::steady_clock::time_point;

    struct ServerTimeSync {
        double server_time = 0;  // seconds
        Instant received_at;
    };

    // Declaration order is release order.
    EntityManager entities;
    PlayerState player;
    std::shared_ptr<const XpTable> xp_table;
    std::shared_ptr<const SkillTable> skill_table;
    std::shared_ptr<const SpellCatalog> spell_catalog;  // this world's own
    std::shared_ptr<const SoulEmoteCatalog> soul_emote_catalog;
    std::shared_ptr<const MotionKinematics> motion_kinematics;
    SpatialScene spatial;
    std::optional<VendorState> vendor;
    std::optional<FellowshipState> fellowship;
    std::optional<TradeState> trade;
    std::unordered_set<Guid> open_containers;
    std::unordered_map<std::uint32_t, TerrainHeights> terrain_heights;  // by landblock id, low 16 bits 0
    std::unordered_map<std::uint32_t, float> setup_collision_radii;     // by Setup data id
    EntityLifecycleStore lifecycle;
    std::optional<ServerTimeSync> server_time_sync;
    std::optional<SelfMovementKinematics> self_movement_kinematics_override;
    // Every clock reading of the world and of the runtime that drives it; tests pin it.
    vornacle_common::Clock clock;

    static WorldState new_with_spatial_physics(const std::shared_ptr<const WorldBootstrap>& bootstrap,
                                               std::shared_ptr<const SpatialPhysics> physics);
    static WorldState synthetic_with_spatial_physics(std::shared_ptr<const SpatialPhysics> physics);
    // An empty world over empty tables and the basic solver.
    static WorldState synthetic();

    WorldState(WorldState&&) = default;
    WorldState& operator=(WorldState&&) = default;

    // --- messages ---
    // Routes the message to the first topic handler that accepts it, appending the events
    // it caused to a buffer the caller keeps.
    void handle_message(const vornacle_protocol::GameMessage& message, WorldEvents& events);

    // --- spells ---
    // The catalog name of the spell (its high bit ignored); none when unknown.
    std::optional<std::string> resolve_spell_name(std::uint32_t spell_id) const;

    // --- the local player ---
    // Each answers none while the player's guid is 0 or its entity is unknown.
    std::optional<WorldPosition> player_position() const;
    // The full cell id of the player's position; none also for cell 0.
    std::optional<std::uint32_t> player_landblock() const;
    std::optional<std::int32_t> player_int_property(std::uint32_t key) const;
    std::optional<double> player_float_property(std::uint32_t key) const;
    std::optional<std::int64_t> player_int64_property(std::uint32_t key) const;
    LevelInfo get_level_info() const;

    // --- terrain, collision, time ---
    // Bilinear height of the stored terrain grid at a global (x, y).
    std::optional<float> terrain_height_at(float x, float y) const;
    void populate_terrain_heights(std::uint32_t landblock_id, const TerrainHeights& heights);
    float entity_collision_radius(const Entity& entity) const;
    // Records the server's clock; yields one ServerTimeSynced event.
    WorldEvents set_server_time_sync(double server_time, Instant received_at);
    // Seconds on the server's clock: the last sync plus the steady time since, or before
    // any sync the wall clock's seconds since the Unix epoch.
    double world_time_seconds() const;
    void set_motion_kinematics(MotionKinematics kinematics);

    // --- entities ---
    // Stores the entity (replacing one under its guid) and places it in the scene. No events.
    void add_entity(Entity&& entity);
    void add_entity(const Entity& entity) { add_entity(Entity(entity)); }
    // Start loading what a message about the object writes: its slot, its scene entry and
    // its body. In a large world they are cold; asked for at once, their misses overlap.
    // The first asks for the index cells that find them, the second reads those cells and
    // asks for the lines they point to; work between the two hides the first wait.
    void prefetch_object_indexes(Guid guid) const;
    void prefetch_object(Guid guid) const;
    // Takes the entity out and detaches what it contained, wielded or carried. No events.
    std::optional<Entity> remove_entity(Guid guid);

    // --- entity liveness (entity_lifecycle.cpp) ---
    // The entity unless the server deleted it; null otherwise.
    const Entity* get_visible_entity(Guid guid) const;
    bool is_entity_client_visible(Guid guid) const;
    void mark_container_preview(Guid guid);
    void mark_entity_explicit_delete(Guid guid);
    // Why the entity is kept, at world time `now`; none when it is unknown.
    std::optional<RetentionSnapshot> retention_snapshot(Guid guid, double now) const;
    // Stops the prune timer of a retained entity.
    std::optional<RetentionSnapshot> reconcile_entity_retention(Guid guid);
    // Stores a created object (replacing a known one) and reports it; true when it was known.
    bool upsert_entity_from_create(Entity&& entity, WorldEvents& events);
    bool upsert_entity_from_create(const Entity& entity, WorldEvents& events) {
        return upsert_entity_from_create(Entity(entity), events);
    }
    // Starts the prune timer of an entity nothing retains; true when started.
    bool mark_entity_immediately_eligible_for_pruning_if_unretained(Guid guid);
    // The items of a closing ground container: kept ones lose the preview mark, the rest
    // leave the container and start their prune timer.
    void mark_container_preview_entities_for_prune(const std::vector<Guid>& guids);

    // --- runtime bodies ---
    // LocalPlayer(guid) for the player's own guid, else Entity(guid).
    spatial::SpatialBodyId body_id_for_guid(Guid guid) const;
    // Drops the guid's runtime body (none for guid 0). No events.
    void retire_authoritative_body_for_guid(Guid guid);
    // Takes a placed entity out of the world (cell id 0), out of the scene and without its
    // body; its new position, or none when it was unknown or not placed. No events.
    std::optional<WorldPosition> clear_entity_world_presence(Guid guid);

    // --- the player's description and derived stats ---
    // Makes or updates the player's entity from a description the player state has already
    // taken; appends PlayerInfoUpdated (once the player is known) and PlayerLevelInfoUpdated.
    void apply_player_description_world_state(const vornacle_protocol::PlayerDescriptionEventData& description,
                                              WorldEvents& events);
    void emit_level_info(WorldEvents& events) const;
    Resistances player_resistances() const;
    // The enchanted ArmorLevel, never below -400.
    std::int32_t player_armor() const;
    // Refreshes the derived values and reports them when they differ from the last report.
    void emit_player_derived_stats(WorldEvents& events);

    // --- motion resolution ---
    std::expected<MotionTableProfile, PlayerMotionTableLookupError> resolve_player_motion_table_profile() const;
    std::expected<SelfMovementKinematics, SelfMovementKinematicsError> resolve_self_movement_kinematics() const;
    std::expected<SelfMovementCapabilities, SelfMovementCapabilitiesError> resolve_self_movement_capabilities() const;
    // The body's pose, contact and the motion the solver advances it by; none for an
    // ephemeral body and for an object the world knows nothing of.
    std::optional<spatial::SolveBodyInput> resolve_body_projection_input(const spatial::SpatialBodyId& id) const;
    bool body_has_simulatable_projection_basis(const spatial::SpatialBodyId& id) const;

    // --- positions and runtime bodies (positions.cpp) ---
    // Runtime reads: the scene's body when there is one, else what the entity itself says.
    std::optional<spatial::RuntimeBodyView> runtime_body_view(const SpatialBodyId& id) const;
    // One view per body in the scene's table, in no particular order.
    std::vector<spatial::RuntimeBodyView> runtime_body_views() const;
    std::optional<WorldPosition> runtime_pose_for_guid(Guid guid) const;
    std::optional<WorldPosition> local_player_runtime_pose() const;
    std::optional<RuntimeKinematics> runtime_kinematics_for_guid(Guid guid) const;
    std::optional<LocalPlayerKinematics> local_player_runtime_kinematics() const;

    // Authoritative writes from the server's messages.
    WorldEvents set_player_vector(Vector3 velocity, Vector3 omega);
    bool update_entity_velocity(Guid guid, Vector3 velocity, Vector3 omega, WorldEvents& events);
    // Stores the player's position and syncs its body; no events.
    std::optional<std::pair<Guid, WorldPosition>> update_player_position(WorldPosition position);
    WorldEvents set_player_position(const WorldPosition& position);
    bool apply_public_position_update(Guid guid, std::uint32_t position_type, const WorldPosition& position,
                                      WorldEvents& events);
    void apply_private_position_update(std::uint32_t position_type, const WorldPosition& position,
                                       WorldEvents& events);
    // False for an unknown entity or a stale pack.
    bool apply_entity_position_pack(Guid guid, const vornacle_protocol::PositionPack& pack, WorldEvents& events);
    void emit_entity_position_sync(Guid guid, std::uint32_t previous_cell, const WorldPosition& position,
                                   PositionSyncMode mode, std::uint16_t force_position_sequence, WorldEvents& events);
    bool apply_entity_autonomous_position(const vornacle_protocol::ServerAutonomousPositionData& message,
                                          WorldEvents& events);
    WorldEvents apply_player_autonomous_position(const vornacle_protocol::ServerAutonomousPositionData& message);
    // As clear_entity_world_presence, announcing the removed body and the new position.
    void emit_entity_world_presence_cleared(Guid guid, WorldEvents& events);

    // Runtime writes from the simulation and the movement system.
    WorldEvents suspend_runtime_bodies(bool flag);
    // These two append the events they cause to a buffer the caller keeps.
    void apply_spatial_body_event(const spatial::SpatialBodyEvent& event, WorldEvents& events);
    void apply_solved_body_kinematics(const spatial::SolvedBodyKinematics& solved, WorldEvents& events);
    WorldEvents set_local_player_runtime_pose(const WorldPosition& pose);
    // The id of the body whose snapshot was replaced; none when there is no body.
    std::optional<SpatialBodyId> update_runtime_body_motion_snapshot_for_guid(
        Guid guid, const std::optional<EntityMotionSnapshot>& snapshot);
    // Names the object the player plays. A body it already has as a remote object is replaced
    // by the player's own, made from its authoritative state, so the player never has two.
    WorldEvents name_local_player(Guid guid);

    // Physics state and health.
    bool apply_set_state_update(const vornacle_protocol::SetStateData& message, WorldEvents& events);
    // True when it appended an event; a non-finite fraction is ignored.
    bool update_health_fraction(Guid guid, float fraction, WorldEvents& events);

    // --- inventory, containers and wielding (inventory.cpp) ---
    // Each moves a known item and reports its three location properties; false when unknown.
    // `location` is the EquipMask word the server sent.
    bool wield_entity_for(Guid item, Guid wielder, std::uint32_t location, WorldEvents& events);
    bool move_entity_into_container(Guid item, Guid container, WorldEvents& events);
    // The item keeps its place until its new position arrives.
    bool move_entity_into_world(Guid item, WorldEvents& events);
    // Takes a moved item out of the world (when asked), re-derives its ownership and
    // retention, and reports the updates.
    void finalize_entity_inventory_location_update(Guid item, bool clear_world_presence,
                                                   std::vector<vornacle_common::PropertyUpdate> updates,
                                                   WorldEvents& events);
    // Ascending guids of the items previewed in the container, each once.
    std::vector<Guid> current_container_preview_item_guids(Guid container) const;
    // Adds the object and everything held inside it to the player's inventory, or takes
    // them out of it and of the equipped map.
    void update_player_inventory_recursive(Guid root, bool owned);
    // Re-derives from the object's container, wielder and location whether the player owns
    // or wears it.
    void sync_player_ownership_for_entity(Guid guid);
    // Applies the update to the object, or to the open vendor's item of that guid; the guid
    // it was meant for (the player's for 0), whether or not anything took it.
    Guid apply_property_update_to_target(Guid target, const vornacle_common::PropertyUpdate& update);
    // What a new Container or Wielder of an object means: out of the world, into a previewed
    // container, into or out of the player's inventory.
    void apply_instance_id_side_effect(Guid guid, std::uint32_t key, Guid value, WorldEvents& events);

    // --- trade and vendor (trade.cpp) ---
    // Each reports the new state as one event; without a trade, only register and close do.
    void register_trade(Guid initiator, Guid partner, WorldEvents& events);
    // Side 1 is the player's, any other the partner's. An item nothing else keeps is
    // protected by the trade, even when no trade is held.
    void add_trade_item(std::uint32_t side, Guid item, WorldEvents& events);
    void accept_trade(Guid who, WorldEvents& events);
    void clear_trade_acceptance(WorldEvents& events);
    // Releases the offered items and empties both sides; the trade stays open.
    void reset_trade(WorldEvents& events);
    // Releases the offered items and ends the trade; always reports the empty state.
    void close_trade(WorldEvents& events);
    // Both sides' items, ascending, each once.
    std::vector<Guid> current_trade_item_guids() const;
    // Replaces the vendor being browsed.
    void set_vendor_state(const vornacle_protocol::ApproachVendorEventData& vendor, WorldEvents& events);

    // --- WorldContext ---
    Guid player_guid() const override { return player.guid; }
    const Entity* get_entity(Guid guid) const override { return entities.get(guid); }
    const std::set<Guid>& iter_inventory() const override { return player.inventory; }
    std::optional<std::int32_t> get_player_int_property(std::uint32_t key) const override {
        return player_int_property(key);
    }
    std::optional<std::uint32_t> get_player_skill_current(std::uint32_t skill) const override;
    std::optional<std::uint32_t> get_player_attribute_current(std::uint32_t attribute) const override;

private:
    // The motion table an entity's MotionTable or Setup names; none, with the reason when
    // `error` is given, when it names none.
    std::optional<MotionTableSource> motion_source_of(const Entity& entity,
                                                      std::optional<PlayerMotionTableLookupError>* error) const;
    WorldState(const WorldBootstrap& bootstrap, std::shared_ptr<const SpatialPhysics> physics);

    const Entity* player_entity() const;
    // The stored entity as a created or updated event carries it, written into the copy the
    // last such event carried once nothing else holds that copy.
    vornacle_common::Shared<Entity> event_entity(const Entity& stored);

    vornacle_common::SharedWriter<Entity> event_entities_;
};

}  // namespace vornacle_world
