#include "vornacle_world/entity.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

#include "vornacle_common/overloaded.hpp"
#include "vornacle_world/hydration.hpp"

namespace vornacle_world {

using vornacle_common::PropertyInstanceId;
using vornacle_common::PropertyInt;
using vornacle_common::PropertyString;
using vornacle_common::PropertyUpdate;
namespace proto = vornacle_protocol;

Entity Entity::make(Guid guid, std::string name, WorldPosition position) {
    Entity e;
    e.guid = guid;
    e.properties.apply({PropertyUpdate::String{PropertyString::Name, std::move(name)}});
    e.position = position;
    return e;
}

void Entity::set_container_id(std::optional<Guid> container) {
    properties.apply({PropertyUpdate::InstanceId{PropertyInstanceId::Container, container.value_or(Guid{})}});
}

void Entity::set_wielder_id(std::optional<Guid> wielder) {
    properties.apply({PropertyUpdate::InstanceId{PropertyInstanceId::Wielder, wielder.value_or(Guid{})}});
}

void Entity::apply_description(const proto::ObjectDescriptionData& d) {
    const proto::PublicWeenieDescription& w = d.public_weenie_desc;
    wcid = w.wcid;
    object_description_flags = w.obj_desc_flags.bits();
    weenie_flags = w.weenie_flags.bits();
    weenie_flags2 = w.weenie_flags2.bits();
    properties.apply({PropertyUpdate::Int{PropertyInt::ItemType, static_cast<std::int32_t>(w.item_type)}});
    physics_state = d.physics_state.bits();
    parent_id = d.parent_id;
    if (d.velocity) velocity = *d.velocity;
    if (d.acceleration) acceleration = *d.acceleration;
    if (d.omega) omega = *d.omega;
    icon_id = w.icon_id;
    const auto& s = d.sequences;  // wire order
    position_sequence = s[0];
    movement_sequence = s[1];
    state_sequence = s[2];
    vector_sequence = s[3];
    teleport_sequence = s[4];
    server_control_sequence = s[5];
    force_position_sequence = s[6];
    visual_desc_sequence = s[7];
    instance_sequence = s[8];
    if (d.autonomous_movement) autonomous_movement = *d.autonomous_movement;
    motion = motion_snapshot_from_object_description(d);
    hydrate_from_odd(properties, d);
}

namespace {

std::optional<float> finite(std::optional<float> v) {
    if (v && std::isfinite(*v)) return v;
    return std::nullopt;
}

std::optional<std::uint16_t> command(const std::optional<proto::InterpretedMotionCommand>& c) {
    if (c) return c->value;
    return std::nullopt;
}

std::uint32_t stance_of(std::uint16_t style) {
    if (auto stance = proto::motion_stance_from_interpreted(style)) return static_cast<std::uint32_t>(*stance);
    return kNoStance;
}

}  // namespace

std::optional<EntityMotionSnapshot> motion_snapshot_from_movement_event(const proto::MovementEventData& m) {
    EntityMotionSnapshot snapshot;
    snapshot.stance = stance_of(m.current_style);
    return std::visit(
        vornacle_common::overloaded{
            [&](const proto::MovementInvalid& d) -> std::optional<EntityMotionSnapshot> {
                const proto::InterpretedMotionState& state = d.state;
                if (state.current_style) {
                    if (const std::uint32_t own = stance_of(*state.current_style); own != kNoStance) snapshot.stance = own;
                }
                snapshot.forward_speed = finite(state.forward_speed);
                snapshot.sidestep_speed = finite(state.sidestep_speed);
                snapshot.turn_speed = finite(state.turn_speed);
                snapshot.forward_command = command(state.forward_command);
                snapshot.sidestep_command = command(state.sidestep_command);
                snapshot.turn_command = command(state.turn_command);
                const bool says_nothing = snapshot.stance == kNoStance && !snapshot.forward_command &&
                                          !snapshot.sidestep_command && !snapshot.turn_command &&
                                          !snapshot.forward_speed && !snapshot.sidestep_speed && !snapshot.turn_speed;
                if (says_nothing) return std::nullopt;
                return snapshot;
            },
            [&](const proto::TurnToObject& d) -> std::optional<EntityMotionSnapshot> {
                if (std::isfinite(d.params.speed)) {
                    snapshot.directive = EntityMotionDirective{EntityMotionDirective::TurnToObject{
                        d.target.value, finite(d.desired_heading), d.params.speed}};
                }
                if (snapshot.stance == kNoStance && !snapshot.directive) return std::nullopt;
                return snapshot;
            },
            [&](const proto::TurnToHeading& d) -> std::optional<EntityMotionSnapshot> {
                if (std::isfinite(d.params.desired_heading) && std::isfinite(d.params.speed)) {
                    snapshot.directive = EntityMotionDirective{
                        EntityMotionDirective::TurnToHeading{d.params.desired_heading, d.params.speed}};
                }
                if (snapshot.stance == kNoStance && !snapshot.directive) return std::nullopt;
                return snapshot;
            },
            [&](const auto&) -> std::optional<EntityMotionSnapshot> {  // move-to kinds
                if (snapshot.stance == kNoStance) return std::nullopt;
                return snapshot;
            },
        },
        m.data);
}

std::optional<EntityMotionSnapshot> motion_snapshot_from_object_description(const proto::ObjectDescriptionData& d) {
    if (!d.movement_data || d.movement_data->size() < 2) return std::nullopt;
    const proto::Bytes& blob = *d.movement_data;
    const std::uint8_t type = blob[0];
    if (type > 9) return std::nullopt;
    const std::uint8_t flags = blob[1];
    proto::Reader r(blob, 2);
    const auto style = r.scalar<std::uint16_t>();
    if (!style) return std::nullopt;

    std::optional<proto::MovementTypeData> data;
    switch (type) {
        case 6: data = r.read<proto::MoveToObject>(); break;
        case 7: data = r.read<proto::MoveToPosition>(); break;
        case 8: data = r.read<proto::TurnToObject>(); break;
        case 9: data = r.read<proto::TurnToHeading>(); break;
        default: data = proto::MovementInvalid::unpack_ext(r, flags); break;
    }
    if (!data) return std::nullopt;

    proto::MovementEventData m;
    m.guid = d.public_weenie_desc.guid;
    m.object_instance_sequence = d.sequences[8];
    m.movement_sequence = 0;
    m.server_control_sequence = d.sequences[5];
    m.is_autonomous = d.autonomous_movement.value_or(false);
    m.movement_type = proto::movement_type_from_u8(type).value_or(proto::MovementType::Invalid);
    m.motion_flags = flags;
    m.current_style = *style;
    m.data = std::move(*data);
    return motion_snapshot_from_movement_event(m);
}

}  // namespace vornacle_world

// --- EntityManager ---

namespace vornacle_world {

EntityManager::Links EntityManager::Links::of(const Entity& entity) {
    const auto id = [&](PropertyInstanceId key) -> std::optional<Guid> {
        const Guid* value = entity.properties.iids.get(key);
        return value ? std::optional<Guid>(*value) : std::nullopt;
    };
    return {id(PropertyInstanceId::Container), id(PropertyInstanceId::Wielder), entity.parent_id};
}

std::uint32_t EntityManager::take_free_slot() {
    while (!open_pages_.empty()) {
        Page& page = pages_[open_pages_.back()];
        if (page.slots && page.used != ~std::uint64_t{0}) break;
        page.open_listed = false;
        open_pages_.pop_back();
    }
    if (open_pages_.empty()) {
        // A page given back earlier is made again before the page list grows.
        auto given_back = std::ranges::find_if(pages_, [](const Page& p) { return !p.slots; });
        const auto index = static_cast<std::uint32_t>(given_back - pages_.begin());
        if (given_back == pages_.end()) pages_.emplace_back();
        Page& page = pages_[index];
        page.slots = std::make_unique<std::array<Slot, kPageSize>>();
        page.open_listed = true;
        open_pages_.push_back(index);
    }
    const std::uint32_t index = open_pages_.back();
    Page& page = pages_[index];
    // Lowest free slot first, so a fresh world iterates in insertion order.
    const auto bit = static_cast<std::uint32_t>(std::countr_one(page.used));
    page.used |= std::uint64_t{1} << bit;
    return index << kPageBits | bit;
}

void EntityManager::release_slot(std::uint32_t slot) {
    const std::uint32_t index = slot >> kPageBits;
    Page& page = pages_[index];
    page.used &= ~(std::uint64_t{1} << (slot & (kPageSize - 1)));
    if (page.used == 0) {
        page.slots.reset();
        return;
    }
    if (!page.open_listed) {
        page.open_listed = true;
        open_pages_.push_back(index);
    }
}

std::uint32_t EntityManager::next_live(std::uint32_t slot) const {
    const std::uint32_t end = slot_end();
    while (slot < end) {
        const std::uint64_t later = pages_[slot >> kPageBits].used >> (slot & (kPageSize - 1));
        if (later != 0) return slot + static_cast<std::uint32_t>(std::countr_zero(later));
        slot = (slot | (kPageSize - 1)) + 1;  // the next page's first slot
    }
    return end;
}

void EntityManager::insert(Entity&& entity) {
    if (const std::uint32_t known = find_slot(entity.guid); known != kNoSlot) {
        *slot_at(known).entity = std::move(entity);
        relink(known);
        return;
    }
    const std::uint32_t slot = take_free_slot();
    index_.try_emplace(entity.guid, slot);
    Slot& s = slot_at(slot);
    s.entity.emplace(std::move(entity));
    s.links = Links::of(*s.entity);
    link(s.entity->guid, s.links);
    ++size_;
}

std::optional<Entity> EntityManager::remove(Guid guid) {
    const std::optional<std::uint32_t> taken = index_.take(guid);
    if (!taken) return std::nullopt;
    const std::uint32_t slot = *taken;
    Slot& s = slot_at(slot);
    unlink(guid, s.links);
    s.links = Links{};
    std::optional<Entity> removed = std::move(s.entity);
    s.entity.reset();
    release_slot(slot);
    --size_;
    return removed;
}

void EntityManager::relink(std::uint32_t slot) {
    // Removed while a handle to it was held: nothing to index.
    if (((pages_[slot >> kPageBits].used >> (slot & (kPageSize - 1))) & 1) == 0) return;
    Slot& s = slot_at(slot);
    Links now = Links::of(*s.entity);
    if (now == s.links) return;
    unlink(s.entity->guid, s.links);
    s.links = now;
    link(s.entity->guid, s.links);
}

namespace {

// The distinct holders an entity's links name.
std::array<std::optional<Guid>, 3> distinct_holders(std::optional<Guid> container, std::optional<Guid> wielder,
                                                    std::optional<Guid> parent) {
    if (wielder == container) wielder.reset();
    if (parent == container || parent == wielder) parent.reset();
    return {container, wielder, parent};
}

}  // namespace

void EntityManager::link(Guid child, const Links& links) {
    for (const auto& holder : distinct_holders(links.container, links.wielder, links.parent)) {
        if (holder) children_[*holder].push_back(child);
    }
}

void EntityManager::unlink(Guid child, const Links& links) {
    for (const auto& holder : distinct_holders(links.container, links.wielder, links.parent)) {
        if (!holder) continue;
        auto it = children_.find(*holder);
        if (it == children_.end()) continue;
        std::vector<Guid>& children = it->second;
        if (auto at = std::ranges::find(children, child); at != children.end()) {
            *at = children.back();
            children.pop_back();
        }
        if (children.empty()) children_.erase(it);
    }
}

std::span<const Guid> EntityManager::children_of(Guid holder) const {
    auto it = children_.find(holder);
    if (it == children_.end()) return {};
    return it->second;
}

bool EntityManager::children_index_consistent() const {
    std::unordered_map<Guid, std::vector<Guid>> walked;
    for (const auto& [guid, entity] : *this) {
        const Links links = Links::of(entity);
        for (const auto& holder : distinct_holders(links.container, links.wielder, links.parent)) {
            if (holder) walked[*holder].push_back(guid);
        }
    }
    if (walked.size() != children_.size()) return false;
    for (auto& [holder, children] : walked) {
        auto it = children_.find(holder);
        if (it == children_.end()) return false;
        std::vector<Guid> indexed = it->second;
        std::ranges::sort(indexed);
        std::ranges::sort(children);
        if (indexed != children) return false;
    }
    return true;
}

}  // namespace vornacle_world
