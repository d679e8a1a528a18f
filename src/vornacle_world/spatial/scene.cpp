#include "vornacle_world/spatial/scene.hpp"

#include <algorithm>
#include <cassert>
#include <array>
#include <cmath>
#include <iterator>
#include <utility>

namespace vornacle_world::spatial {

namespace {

// Landblock key of a cell id: its x and y indices, bits 31-16.
constexpr std::uint32_t landblock_key(std::uint32_t cell) { return cell >> 16; }

using vornacle_common::kLandblockSize;

constexpr float kDoorMargin = 10.0f;

float distance(Vector3 a, Vector3 b) { return (a - b).length(); }

}  // namespace

SpatialScene::SpatialScene(std::shared_ptr<const SpatialPhysics> physics) : physics_(std::move(physics)) {}

// --- entity index ---

std::vector<SpatialScene::LandblockEntry>& SpatialScene::entries_of(std::uint32_t cell) {
    return cell == 0 ? unplaced_ : landblock_index_[landblock_key(cell)];
}

const SpatialScene::LandblockEntry& SpatialScene::entry_of(const Located& located) const {
    if (located.cell == 0) return unplaced_[located.slot];
    return landblock_index_.find(landblock_key(located.cell))->second[located.slot];
}

SpatialScene::LandblockEntry& SpatialScene::entry_of(const Located& located) {
    return const_cast<LandblockEntry&>(std::as_const(*this).entry_of(located));
}

// Removes the entry in `slot` of the cell's list by moving the last entry into it. A list
// gives its spare capacity back when a quarter full, a landblock's list when empty.
void SpatialScene::unindex(std::uint32_t cell, std::uint32_t slot) {
    auto it = cell == 0 ? landblock_index_.end() : landblock_index_.find(landblock_key(cell));
    assert(cell == 0 || it != landblock_index_.end());
    if (cell != 0 && it == landblock_index_.end()) return;
    std::vector<LandblockEntry>& entries = cell == 0 ? unplaced_ : it->second;
    assert(slot < entries.size());
    if (slot + 1 != entries.size()) {
        entries[slot] = entries.back();
        located_.find(entries[slot].guid)->slot = slot;
    }
    entries.pop_back();
    if (cell != 0 && entries.empty()) {
        landblock_index_.erase(it);
    } else if (entries.capacity() > 16 && entries.size() * 4 <= entries.capacity()) {
        entries.shrink_to_fit();
    }
}

// Calls f(guid, position) for every entity indexed in the nine landblocks around `cell`
// (those that exist: the world's edge has fewer neighbours).
template <class F>
void SpatialScene::for_each_in_neighbourhood(std::uint32_t cell, F&& f) const {
    const int x = static_cast<int>(landblock_x(cell));
    const int y = static_cast<int>(landblock_y(cell));
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            const int nx = x + dx;
            const int ny = y + dy;
            if (nx < 0 || nx > 255 || ny < 0 || ny > 255) continue;
            auto it = landblock_index_.find(static_cast<std::uint32_t>((nx << 8) | ny));
            if (it == landblock_index_.end()) continue;
            for (const auto& entry : it->second) f(entry.guid, entry.position);
        }
    }
}

void SpatialScene::add_left_listing(std::uint32_t cell, Guid guid) { left_listings_[cell].push_back(guid); }

void SpatialScene::drop_left_listing(std::uint32_t cell, Guid guid) {
    if (left_listings_.empty()) return;
    auto it = left_listings_.find(cell);
    if (it == left_listings_.end()) return;
    std::vector<Guid>& guids = it->second;
    if (auto at = std::ranges::find(guids, guid); at != guids.end()) {
        *at = guids.back();
        guids.pop_back();
    }
    if (guids.empty()) left_listings_.erase(it);
}

void SpatialScene::update_entity(Guid guid, std::uint32_t previous_cell, const WorldPosition& position) {
    const std::uint32_t cell = position.landblock_id;
    // How far the entry lies outside its landblock's square; one with a coordinate that is not
    // a finite number is never within reach, so it does not count.
    const float x = position.coords.x;
    const float y = position.coords.y;
    if (cell != 0 && std::isfinite(x) && std::isfinite(y)) {
        overhang_ = std::max({overhang_, -x, x - kLandblockSize, -y, y - kLandblockSize});
    }
    auto [located, inserted] = located_.try_emplace(guid, Located{cell, 0});
    const std::uint32_t old_cell = inserted ? 0 : located->cell;

    // The guid leaves the cell the caller named and is listed under its new cell; a cell it
    // was stored in and the caller did not name keeps listing it. A move within the cell
    // (most updates) changes no listing.
    if (inserted || previous_cell != cell || old_cell != cell) {
        if (previous_cell != cell) drop_left_listing(previous_cell, guid);
        if (!inserted && old_cell != cell && old_cell != previous_cell) add_left_listing(old_cell, guid);
        if (inserted || old_cell != cell) drop_left_listing(cell, guid);
    }

    // The entry follows the stored position, whatever the caller said it was before.
    if (!inserted) {
        if (old_cell == cell || (old_cell != 0 && cell != 0 && landblock_key(old_cell) == landblock_key(cell))) {
            located->cell = cell;
            entry_of(*located).position = position;
            return;
        }
        unindex(old_cell, located->slot);
    }
    std::vector<LandblockEntry>& entries = entries_of(cell);
    located->cell = cell;
    located->slot = static_cast<std::uint32_t>(entries.size());
    entries.push_back({guid, position});
}

void SpatialScene::remove_entity(Guid guid, std::uint32_t cell) {
    drop_left_listing(cell, guid);
    if (const Located* located = located_.find(guid)) {
        // Removed from another cell than its own, it stays listed under its own.
        if (located->cell != cell) add_left_listing(located->cell, guid);
        unindex(located->cell, located->slot);
        located_.erase(guid);
    }
}

std::optional<WorldPosition> SpatialScene::entity_position(Guid guid) const {
    if (const Located* located = located_.find(guid)) return entry_of(*located).position;
    return std::nullopt;
}

void SpatialScene::prefetch(Guid guid, const SpatialBodyId& body) const {
    bodies_.prefetch(body);
    if (const Located* located = located_.find(guid)) {
        const LandblockEntry& entry = entry_of(*located);
        vornacle_common::prefetch_for_write(&entry, sizeof entry);
    }
}

std::unordered_set<Guid> SpatialScene::get_nearby_entities(std::uint32_t cell) const {
    std::unordered_set<Guid> nearby;
    // The walk holds every entity stored in a cell of `cell`'s landblock, but none out of the
    // world (cell 0).
    for_each_in_neighbourhood(cell, [&](Guid guid, const WorldPosition&) { nearby.insert(guid); });
    if (cell == 0) {
        for (const LandblockEntry& entry : unplaced_) nearby.insert(entry.guid);
    }
    if (auto it = left_listings_.find(cell); it != left_listings_.end()) {
        nearby.insert(it->second.begin(), it->second.end());
    }
    return nearby;
}

void SpatialScene::get_entities_in_range(const WorldPosition& pose, float range, std::vector<Guid>& found) const {
    found.clear();
    const std::uint32_t cell = pose.landblock_id;
    if (range < 0 || cell == 0 || located_.empty()) return;
    found.reserve(32);

    const Vector3 global = global_point(pose);
    auto consider = [&](Guid guid, const WorldPosition& at) {
        const float d = at.landblock_id == cell ? distance(at.coords, pose.coords) : distance(global_point(at), global);
        if (range >= d) found.push_back(guid);
    };
    for_each_in_neighbourhood(cell, consider);

    // A caller may have left a guid listed under the pose's cell after it left it: count those
    // by where they are now.
    if (auto it = left_listings_.find(cell); it != left_listings_.end()) {
        for (Guid guid : it->second) {
            const Located* located = located_.find(guid);
            if (!located) continue;
            const WorldPosition& where = entry_of(*located).position;
            const std::uint32_t other = where.landblock_id;
            const bool walked = other != 0 && std::abs(static_cast<int>(landblock_x(other)) - static_cast<int>(landblock_x(cell))) <= 1 &&
                                std::abs(static_cast<int>(landblock_y(other)) - static_cast<int>(landblock_y(cell))) <= 1;
            if (!walked) consider(guid, where);
        }
    }
    // By guid, so whatever is built from the list (obstacles, simulated bodies) comes out the
    // same on every run.
    std::sort(found.begin(), found.end());
}

void SpatialScene::get_entities_within_reach(float x, float y, float reach, std::vector<Guid>& found) const {
    found.clear();
    if (!(reach > 0.0f) || !std::isfinite(x) || !std::isfinite(y) || landblock_index_.empty()) return;
    const float reach_squared = reach * reach;
    auto consider = [&](const LandblockEntry& entry) {
        const float dx = global_x(entry.position) - x;
        const float dy = global_y(entry.position) - y;
        if (dx * dx + dy * dy < reach_squared) found.push_back(entry.guid);
    };

    // The landblocks whose square, grown by the overhang, meets the reach around the point;
    // one unit more covers the rounding of the entries' global coordinates.
    const double grow = static_cast<double>(reach) + overhang_ + 1.0;
    const auto first = [&](float at) { return std::clamp(std::floor((at - grow) / kLandblockSize), 0.0, 255.0); };
    const auto last = [&](float at) { return std::clamp(std::floor((at + grow) / kLandblockSize), 0.0, 255.0); };
    const auto x0 = static_cast<int>(first(x));
    const auto x1 = static_cast<int>(last(x));
    const auto y0 = static_cast<int>(first(y));
    const auto y1 = static_cast<int>(last(y));
    // Wider than the populated landblocks are many: read them all instead.
    if (static_cast<std::size_t>(x1 - x0 + 1) * static_cast<std::size_t>(y1 - y0 + 1) >= landblock_index_.size()) {
        for (const auto& [key, entries] : landblock_index_) {
            for (const LandblockEntry& entry : entries) consider(entry);
        }
        return;
    }
    for (int lx = x0; lx <= x1; ++lx) {
        for (int ly = y0; ly <= y1; ++ly) {
            auto it = landblock_index_.find(static_cast<std::uint32_t>((lx << 8) | ly));
            if (it == landblock_index_.end()) continue;
            for (const LandblockEntry& entry : it->second) consider(entry);
        }
    }
}

// --- cell geometry ---

std::uint32_t SpatialScene::current_cell(const WorldPosition& position) const {
    const std::uint32_t c = position.landblock_id;
    if (c == 0) return 0;
    if (vornacle_common::is_outdoor_cell_id(c)) {
        if (auto derived = WorldPosition::derived_outdoor_cell_id(position)) return (c & 0xFFFF0000u) | (*derived & 0xFFFFu);
        return c;
    }
    // Boxes of one landblock should not overlap; if they do, the lowest cell id wins so the
    // answer does not depend on hash order.
    const Vector3 point = global_point(position);
    std::optional<std::uint32_t> found;
    for (const auto& [cell, box] : cell_boxes_) {
        if (landblock_key(cell) != landblock_key(c) || !box.well_formed() || !box.contains(point)) continue;
        if (!found || cell < *found) found = cell;
    }
    return found.value_or(c);
}

std::span<const Triangle> SpatialScene::cell_triangles(std::uint32_t cell) const {
    if (auto it = cell_triangles_.find(cell); it != cell_triangles_.end()) return it->second;
    return {};
}

void SpatialScene::insert_cell_aabb(std::uint32_t cell, const Aabb& box) { cell_boxes_[cell] = box; }

std::optional<Aabb> SpatialScene::cell_aabb(std::uint32_t cell) const {
    if (auto it = cell_boxes_.find(cell); it != cell_boxes_.end()) return it->second;
    return std::nullopt;
}

std::vector<BuildingCollider> SpatialScene::building_aabbs_near_pose(const WorldPosition& pose) const {
    // The lists to read, found first so the copy is one allocation.
    std::array<const std::vector<BuildingCollider>*, 9> lists{};
    std::size_t count = 0;
    std::size_t solid = 0;
    auto find = [&](std::uint32_t cell) {
        auto it = buildings_.find(cell);
        if (it == buildings_.end()) return;
        lists[count++] = &it->second;
        solid += static_cast<std::size_t>(
            std::count_if(it->second.begin(), it->second.end(), [](const BuildingCollider& b) { return b.solid; }));
    };
    const std::uint32_t c = pose.landblock_id;
    const std::uint32_t n = c & 0xFFFFu;
    if (n >= 1 && n <= 64) {
        const int cx = static_cast<int>((n - 1) >> 3);
        const int cy = static_cast<int>((n - 1) & 7);
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                const int x = cx + dx;
                const int y = cy + dy;
                if (x < 0 || x > 7 || y < 0 || y > 7) continue;
                find(((c & 0xFFFF0000u) | 1u) + static_cast<std::uint32_t>(x * 8 + y));
            }
        }
    } else {
        find(c);
    }
    std::vector<BuildingCollider> out;
    out.reserve(solid);
    for (std::size_t i = 0; i < count; ++i) {
        std::copy_if(lists[i]->begin(), lists[i]->end(), std::back_inserter(out),
                     [](const BuildingCollider& b) { return b.solid; });
    }
    return out;
}

std::vector<Aabb> SpatialScene::open_door_exclusion_aabbs_near(const WorldPosition& pose) const {
    std::vector<Aabb> out;
    const float gx = global_x(pose);
    const float gy = global_y(pose);
    for (const auto& [id, box] : open_doors_) {
        if (box.min.x - kDoorMargin <= gx && gx <= box.max.x + kDoorMargin && box.min.y - kDoorMargin <= gy &&
            gy <= box.max.y + kDoorMargin) {
            out.push_back(box);
        }
    }
    return out;
}

void SpatialScene::insert_cell_triangles(std::uint32_t cell, std::vector<Triangle> triangles) {
    cell_triangles_[cell] = std::move(triangles);
}

void SpatialScene::insert_buildings(std::uint32_t cell, std::vector<BuildingCollider> buildings) {
    buildings_[cell] = std::move(buildings);
}

void SpatialScene::insert_open_door(std::uint32_t door_id, const Aabb& box) { open_doors_[door_id] = box; }

void SpatialScene::remove_open_door(std::uint32_t door_id) { open_doors_.erase(door_id); }

// --- runtime bodies ---

const RuntimeBody* SpatialScene::body(const SpatialBodyId& id) const {
    auto it = bodies_.find(id);
    return it == bodies_.end() ? nullptr : &it->second;
}

RuntimeBody* SpatialScene::body_mut(const SpatialBodyId& id) {
    auto it = bodies_.find(id);
    return it == bodies_.end() ? nullptr : &it->second;
}

std::optional<RuntimeBodyView> SpatialScene::runtime_body_view(const SpatialBodyId& id) const {
    if (const RuntimeBody* b = body(id)) return RuntimeBodyView::of(*b);
    return std::nullopt;
}

void SpatialScene::reconcile_authoritative_body(const SpatialBodyId& id, const WorldPosition& pose, Vector3 velocity,
                                                Vector3 omega, bool suspend, Instant now) {
    auto [it, created] = bodies_.try_emplace(id);
    RuntimeBody& b = it->second;
    if (created) {
        b.body_id = id;
        b.pose = pose;
    }
    const bool locally_driven = b.mode == RuntimeBodyMode::SimulatingMotionState ||
                                b.mode == RuntimeBodyMode::SimulatingVelocity;
    b.authoritative_pose = pose;
    b.velocity = velocity;
    b.omega = omega;
    b.motion_snapshot.reset();
    if (suspend || !id.is_local_player() || !locally_driven) {
        b.pose = pose;
        b.mode = suspend ? RuntimeBodyMode::Suspended : RuntimeBodyMode::AuthoritativeOnly;
    }
    b.last_authoritative_change = now;
}

void SpatialScene::apply_forced_reposition_reset(const SpatialBodyId& id, const WorldPosition& pose, Instant now) {
    auto [it, created] = bodies_.try_emplace(id);
    RuntimeBody& b = it->second;
    if (created) b.body_id = id;
    b.pose = pose;
    b.authoritative_pose = pose;
    b.velocity = {};
    b.omega = {};
    b.motion_snapshot.reset();
    b.mode = RuntimeBodyMode::Suspended;
    b.last_authoritative_change = now;
}

}  // namespace vornacle_world::spatial
