// SpatialScene: the world model's spatial index and the home of the runtime bodies.
//
// It indexes entities by cell and by landblock, keeps the cell, building and door geometry a
// loader gives it, answers the geometric questions movement and simulation ask (which cell a
// point is in, which entities are near, which colliders lie around a pose), and holds the shared
// physics solver. No I/O, no locks, no clock: operations that stamp time take the instant.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "vornacle_common/dense_map.hpp"
#include "vornacle_common/guid.hpp"
#include "vornacle_common/math.hpp"
#include "vornacle_common/position.hpp"
#include "vornacle_world/spatial/body.hpp"
#include "vornacle_world/spatial/geometry.hpp"

namespace vornacle_world::spatial {

class SpatialPhysics;

using vornacle_common::Triangle;

class SpatialScene {
public:
    using Instant = std::chrono::steady_clock::time_point;
    // Packed: any insert or erase moves bodies, so keep no pointer to one across them.
    using BodyMap = vornacle_common::DenseMap<SpatialBodyId, RuntimeBody>;

    // A scene with every map empty, holding `physics` for the simulation to solve with.
    explicit SpatialScene(std::shared_ptr<const SpatialPhysics> physics);
    static SpatialScene new_with_physics(std::shared_ptr<const SpatialPhysics> physics) {
        return SpatialScene(std::move(physics));
    }

    const std::shared_ptr<const SpatialPhysics>& physics() const { return physics_; }

    // --- entity index ---
    // Moves `guid` from `previous_cell` (the cell id it had before the change) to the cell of
    // `position`, and stores the position.
    void update_entity(Guid guid, std::uint32_t previous_cell, const WorldPosition& position);
    void remove_entity(Guid guid, std::uint32_t cell);
    std::optional<WorldPosition> entity_position(Guid guid) const;
    // Starts loading the index cells that lead to the guid's entry and to the body, which
    // `prefetch` then reads.
    void prefetch_index(Guid guid, const SpatialBodyId& body) const {
        located_.prefetch(guid);
        bodies_.prefetch_index(body);
    }
    // Starts loading the guid's entry and the body's place in the table for a write soon
    // after; reads the index cells that lead to them now.
    void prefetch(Guid guid, const SpatialBodyId& body) const;

    // Guids indexed in the nine landblocks around `cell`, and under `cell` itself.
    std::unordered_set<Guid> get_nearby_entities(std::uint32_t cell) const;
    // Guids whose stored position lies within `range` of `pose` (bounds included), in guid
    // order, into `found` (emptied first), whose buffer a caller can keep; empty for a negative
    // range or a pose in cell 0.
    void get_entities_in_range(const WorldPosition& pose, float range, std::vector<Guid>& found) const;
    // Guids whose stored position's global x-y lies strictly within `reach` of the global
    // point (x, y), height ignored: dx * dx + dy * dy < reach * reach in single precision.
    // Into `found` (emptied first) in no set order; entities out of the world (cell 0) are
    // never found.
    void get_entities_within_reach(float x, float y, float reach, std::vector<Guid>& found) const;

    // --- cell geometry ---
    // The cell containing `position`: an outdoor id recomputed from the coordinates, an indoor
    // id replaced by the stored cell box of its landblock that holds the point.
    std::uint32_t current_cell(const WorldPosition& position) const;
    std::span<const Triangle> cell_triangles(std::uint32_t cell) const;
    void insert_cell_aabb(std::uint32_t cell, const Aabb& box);
    std::optional<Aabb> cell_aabb(std::uint32_t cell) const;
    // Solid building entries in the outdoor cells around the pose (same landblock), or of its cell.
    std::vector<BuildingCollider> building_aabbs_near_pose(const WorldPosition& pose) const;
    // Open-door boxes whose x-y extent, grown by 10 units, holds the pose.
    std::vector<Aabb> open_door_exclusion_aabbs_near(const WorldPosition& pose) const;

    // Geometry a loader of cell and building data fills; empty otherwise.
    void insert_cell_triangles(std::uint32_t cell, std::vector<Triangle> triangles);
    void insert_buildings(std::uint32_t cell, std::vector<BuildingCollider> buildings);
    void insert_open_door(std::uint32_t door_id, const Aabb& box);
    void remove_open_door(std::uint32_t door_id);

    // --- runtime bodies ---
    const RuntimeBody* body(const SpatialBodyId& id) const;
    RuntimeBody* body_mut(const SpatialBodyId& id);
    std::optional<RuntimeBodyView> runtime_body_view(const SpatialBodyId& id) const;
    // The body table, for the world's own create, change, iterate and remove operations.
    const BodyMap& bodies() const { return bodies_; }
    BodyMap& bodies() { return bodies_; }

    // Adopts a server state. A locally driven player keeps its simulated pose and mode and only
    // records the server pose as authoritative; every other body moves to the server pose.
    void reconcile_authoritative_body(const SpatialBodyId& id, const WorldPosition& pose, Vector3 velocity,
                                      Vector3 omega, bool suspend, Instant now);
    // Puts the body at `pose` with no motion, suspended; creates it when missing.
    void apply_forced_reposition_reset(const SpatialBodyId& id, const WorldPosition& pose, Instant now);

private:
    // The entities of one landblock with their positions, packed, so a neighbour walk reads
    // each landblock in one sweep instead of looking every guid up in a world-wide map.
    struct LandblockEntry {
        Guid guid;
        WorldPosition position;
    };
    // Where an entity's entry is: the cell id of its stored position, and its slot in the
    // entries of that cell's landblock, or of `unplaced_` for cell 0.
    struct Located {
        std::uint32_t cell = 0;
        std::uint32_t slot = 0;
    };

    std::vector<LandblockEntry>& entries_of(std::uint32_t cell);
    const LandblockEntry& entry_of(const Located& located) const;
    LandblockEntry& entry_of(const Located& located);
    void unindex(std::uint32_t cell, std::uint32_t slot);
    template <class F>
    void for_each_in_neighbourhood(std::uint32_t cell, F&& f) const;
    void add_left_listing(std::uint32_t cell, Guid guid);
    void drop_left_listing(std::uint32_t cell, Guid guid);

    std::shared_ptr<const SpatialPhysics> physics_;
    // Every entity is listed under the cell of its stored position, which `located_` already
    // says, so only the exceptions are kept: guids a caller left listed under a cell by naming
    // another as the one they came from (or removing them from another).
    std::unordered_map<std::uint32_t, std::vector<Guid>> left_listings_;  // cell -> guids
    // Landblock (cell id bits 31-16) -> its entities, from the stored positions; this is what
    // the neighbour lookup reads, so it finds entities of every cell of a landblock.
    vornacle_common::DenseMap<std::uint32_t, std::vector<LandblockEntry>> landblock_index_;
    std::vector<LandblockEntry> unplaced_;  // the entities stored in cell 0
    // How far any entry ever stored in a landblock lay outside its landblock's square (local
    // x or y outside [0, 192], as indoor cells may): a reach query walks that much further.
    float overhang_ = 0.0f;
    vornacle_common::FlatHashMap<Guid, Located> located_;
    BodyMap bodies_;
    std::unordered_map<std::uint32_t, std::vector<BuildingCollider>> buildings_;
    std::unordered_map<std::uint32_t, Aabb> cell_boxes_;
    std::unordered_map<std::uint32_t, std::vector<Triangle>> cell_triangles_;
    std::unordered_map<std::uint32_t, Aabb> open_doors_;
};

}  // namespace vornacle_world::spatial
