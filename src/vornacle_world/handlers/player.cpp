/*
 * Applies server messages and game events to the local player's own state. Both entry points visit
 * the message's alternative and fall through to a catch-all that returns false. A true result
 * means this handler dealt with the message (even by dropping it); false leaves it to the topic
 * handlers, which is why motion, object creation and inventory removal update the player and then
 * decline. Stat and enchantment changes go through `PlayerState` and are followed by
 * `emit_player_derived_stats`. Positions and motions are filtered against sequence numbers stored
 * on the player.
 */
#include "vornacle_world/handlers/player.hpp"

#include <algorithm>
#include <iterator>

#include "vornacle_common/overloaded.hpp"
#include "vornacle_common/sequence.hpp"
#include "vornacle_world/world_state.hpp"

namespace vornacle_world::handlers::player {

namespace {

using vornacle_protocol::GameEvent;
using vornacle_protocol::GameMessage;

// A zero guid means the player has not been named yet, and while it is zero nothing matches; this
// also stops an object with a zero guid from being taken for the player.
bool is_player(const WorldState& world, Guid guid) { return world.player.guid != Guid{} && guid == world.player.guid; }

// A motion message of the player: keeps its sequences and stance, and reports a motion
// the server drives. Declines so that the movement handler applies it to the entity.
bool player_motion(WorldState& world, const vornacle_protocol::MovementEventData& m, WorldEvents& events) {
    PlayerState& p = world.player;
    // Not ahead of the stored sequence: the server has said something newer since.
    const bool stale = vornacle_common::sequence_difference(p.server_control_sequence, m.server_control_sequence) >= 0;
    // Only non-autonomous motions are filtered. A dropped one returns true, so the movement
    // handler never applies it to the entity.
    if (!m.is_autonomous && stale) return true;  // dropped
    p.instance_sequence = m.object_instance_sequence;
    p.server_control_sequence = m.server_control_sequence;
    p.movement_sequence = m.movement_sequence;
    // A style of 0 leaves the stance as it is, and so does a style the conversion cannot map to a
    // stance.
    if (m.current_style != 0) {
        if (auto stance = vornacle_protocol::motion_stance_from_interpreted(m.current_style)) p.stance = stance;
    }
    // Only server-driven (non-autonomous) motion is reported here; an autonomous one updates
    // sequences and stance silently.
    if (!m.is_autonomous) events.push_back({WorldEvent::PlayerServerControlledMovement{m}});
    // False in every case, so the movement handler still applies the motion to the player's
    // entity.
    return false;
}

// The player's own create: its described position and the stance its motion shows. Declines
// so that the inventory handler creates or updates the entity.
bool player_create(WorldState& world, const vornacle_protocol::ObjectDescriptionData& d) {
    if (d.pos) world.update_player_position(*d.pos);
    const auto motion = motion_snapshot_from_object_description(d);
    // The stance's low 16 bits hold the style. It is skipped when the stance is `kNoStance` or
    // those bits are zero, which is why a create without a style keeps the player's current
    // stance.
    if (motion && motion->stance != kNoStance && (motion->stance & 0xFFFF) != 0) {
        const auto style = static_cast<std::uint16_t>(motion->stance & 0xFFFF);
        if (auto stance = vornacle_protocol::motion_stance_from_interpreted(style)) world.player.stance = stance;
    }
    // Always false, so the same ObjectCreate still reaches the inventory handler, which builds the
    // entity.
    return false;
}

// The server placing the player: dropped when it is older than the player's last placement.
bool player_position(WorldState& world, const vornacle_protocol::PositionPack& pack, WorldEvents& events) {
    PlayerState& p = world.player;
    // In the tests, with the last placement at teleport 5, force 3: an older teleport is dropped
    // whatever its force sequence, 5/2 is dropped, 5/3 is accepted, and 0/0 counts as older, not
    // as newer by wrapping.
    if (position_is_stale(p.teleport_sequence, p.force_position_sequence, pack.teleport_sequence,
                          pack.force_position_sequence)) {
        // A stale placement still returns true, so no other handler moves the player with it.
        return true;
    }
    // Events come in a fixed order: first what the player state reports (ForcedReposition when the
    // force sequence advanced), then PlayerPositionAccepted, then the body and entity events.
    p.update_position_from_server(pack, events);
    events.push_back({WorldEvent::PlayerPositionAccepted{pack.teleport_sequence, pack.force_position_sequence}});
    std::ranges::move(world.set_player_position(pack.pos), std::back_inserter(events));
    return true;
}

// A public stat update describes the creature its guid names: it is the player's only
// when that guid is the player's. A private update always is.
bool concerns_player(const WorldState& world, const std::optional<Guid>& object_guid, bool is_public) {
    // A private update is always the player's, and a public one only when its guid matches; a
    // public update with no guid is never the player's.
    return !is_public || (object_guid && is_player(world, *object_guid));
}

bool attribute_update(WorldState& world, const vornacle_protocol::UpdateAttribute& u, bool is_public,
                      WorldEvents& events) {
    // An update about another creature returns true, so it counts as handled even though nothing
    // changes.
    if (!concerns_player(world, u.object_guid, is_public)) return true;
    // `xp_table` is dereferenced without a check, so it must be set before any stat update
    // arrives.
    world.player.update_attribute(u.attribute, u.ranks, u.start, u.xp, world.xp_table->attribute_xp_list, events);
    world.emit_player_derived_stats(events);
    return true;
}

bool skill_update(WorldState& world, const vornacle_protocol::UpdateSkill& u, bool is_public, WorldEvents& events) {
    if (!concerns_player(world, u.object_guid, is_public)) return true;
    // Both `xp_table` and `skill_table` must be set, since both are dereferenced.
    world.player.update_skill(*world.xp_table, *world.skill_table, u.skill, u.ranks, u.status, u.init, u.xp, events);
    world.emit_player_derived_stats(events);
    return true;
}

bool vital_update(WorldState& world, const vornacle_protocol::UpdateVital& u, bool is_public, WorldEvents& events) {
    if (!concerns_player(world, u.object_guid, is_public)) return true;
    world.player.update_vital(*world.xp_table, u.vital, u.ranks, u.start, u.current, u.xp, events);
    world.emit_player_derived_stats(events);
    return true;
}

// An enchantment change the player state accepted moves the derived stats.
bool enchantments_changed(WorldState& world, bool accepted, WorldEvents& events) {
    // The player state's own accept flag becomes the handler's result, and derived stats are
    // emitted only when it is true.
    if (accepted) world.emit_player_derived_stats(events);
    return accepted;
}

}  // namespace

// Dispatches one server message by alternative; any alternative not listed returns false and goes
// on to the topic handlers.
bool handle_message(WorldState& world, const GameMessage& message, WorldEvents& events) {
    return std::visit(vornacle_common::overloaded{
                          [&](const GameMessage::PrivateUpdateAttribute& m) {
                              return attribute_update(world, m.data, false, events);
                          },
                          [&](const GameMessage::PublicUpdateAttribute& m) {
                              return attribute_update(world, m.data, true, events);
                          },
                          [&](const GameMessage::PrivateUpdateSkill& m) {
                              return skill_update(world, m.data, false, events);
                          },
                          [&](const GameMessage::PublicUpdateSkill& m) { return skill_update(world, m.data, true, events); },
                          [&](const GameMessage::PrivateUpdateVital& m) {
                              return vital_update(world, m.data, false, events);
                          },
                          [&](const GameMessage::PublicUpdateVital& m) { return vital_update(world, m.data, true, events); },
                          [&](const GameMessage::PrivateUpdateVitalCurrent& m) {
                              // An update of a vital's current value alone is applied to the
                              // player state and always counts as handled.
                              world.player.update_vital_current(m.data.vital, m.data.current, events);
                              return true;
                          },
                          [&](const GameMessage::ObjectCreate& m) {
                              // `player_create` always returns false, so this alternative always
                              // declines, even after applying the player's create.
                              return is_player(world, m.data->public_weenie_desc.guid) && player_create(world, m.data);
                          },
                          [&](const GameMessage::UpdatePosition& m) {
                              // A position for another object returns false so the movement
                              // handler takes it; a position for the player always returns true,
                              // even when dropped as stale.
                              return is_player(world, m.data.guid) && player_position(world, m.data.pos, events);
                          },
                          [&](const GameMessage::VectorUpdate& m) {
                              if (!is_player(world, m.data.guid)) return false;
                              // The instance sequence is stored without any staleness check, and
                              // the velocity is then applied through the world.
                              world.player.instance_sequence = m.data.instance_sequence;
                              std::ranges::move(world.set_player_vector(m.data.velocity, m.data.omega),
                                                std::back_inserter(events));
                              return true;
                          },
                          [&](const GameMessage::PlayerCreate& m) {
                              // Naming the player may rekey an existing entity body into the
                              // local-player body; the tests show those events when the object was
                              // created first.
                              std::ranges::move(world.name_local_player(m.data.guid), std::back_inserter(events));
                              return true;
                          },
                          [&](const GameMessage::PlayerTeleport& m) {
                              // The new teleport sequence is stored at once, so any later
                              // placement from an older teleport is dropped by `player_position`.
                              world.player.teleport_sequence = m.data.teleport_sequence;
                              // Bodies are suspended before PlayerTeleportStarted is appended, and
                              // the tests expect that order.
                              std::ranges::move(world.suspend_runtime_bodies(true), std::back_inserter(events));
                              events.push_back({WorldEvent::PlayerTeleportStarted{m.data.teleport_sequence}});
                              return true;
                          },
                          [&](const GameMessage::UpdateMotion& m) {
                              return is_player(world, m.data.guid) && player_motion(world, m.data, events);
                          },
                          [&](const GameMessage::InventoryRemoveObject& m) {
                              // The object leaves both of the player's sets, but the handler
                              // returns false so another handler can remove the object itself.
                              world.player.inventory.erase(m.data.object_guid);
                              world.player.equipped.erase(m.data.object_guid);
                              return false;
                          },
                          [](const auto&) { return false; },
                      },
                      message.value);
}

// Dispatches one game event by alternative; only the enchantment, health and spell events can
// return true.
bool handle_event(WorldState& world, const vornacle_protocol::GameEventMessage& message, WorldEvents& events) {
    PlayerState& p = world.player;
    return std::visit(vornacle_common::overloaded{
                          [&](const GameEvent::PlayerDescription& e) {
                              p.hydrate_from_player_description(*e.data, *world.xp_table, *world.skill_table);
                              world.emit_player_derived_stats(events);
                              return false;  // the router then applies it to the world
                          },
                          [&](const GameEvent::MagicUpdateEnchantment& e) {
                              // Each enchantment change defers to `enchantments_changed`, so
                              // whether it counts as handled depends on the player state accepting
                              // it.
                              return enchantments_changed(
                                  world, p.upsert_enchantment(e.data.target, e.data.enchantment, events), events);
                          },
                          [&](const GameEvent::MagicUpdateMultipleEnchantments& e) {
                              return enchantments_changed(
                                  world, p.upsert_multiple_enchantments(e.data.target, e.data.enchantments, events),
                                  events);
                          },
                          [&](const GameEvent::MagicRemoveEnchantment& e) {
                              return enchantments_changed(
                                  world, p.remove_enchantment(e.data.target, e.data.spell_id, e.data.layer, events),
                                  events);
                          },
                          [&](const GameEvent::MagicDispelEnchantment& e) {
                              return enchantments_changed(
                                  world, p.remove_enchantment(e.data.target, e.data.spell_id, e.data.layer, events),
                                  events);
                          },
                          [&](const GameEvent::MagicRemoveMultipleEnchantments& e) {
                              return enchantments_changed(
                                  world, p.remove_multiple_enchantments(e.data.target, e.data.spells, events), events);
                          },
                          [&](const GameEvent::MagicDispelMultipleEnchantments& e) {
                              return enchantments_changed(
                                  world, p.remove_multiple_enchantments(e.data.target, e.data.spells, events), events);
                          },
                          [&](const GameEvent::MagicPurgeEnchantments& e) {
                              return enchantments_changed(world, p.purge_enchantments(e.data.target, false, events),
                                                          events);
                          },
                          [&](const GameEvent::MagicPurgeBadEnchantments& e) {
                              return enchantments_changed(world, p.purge_enchantments(e.data.target, true, events),
                                                          events);
                          },
                          [&](const GameEvent::UpdateHealth& e) {
                              // The world applies the fraction to the target entity; the tests
                              // show it also updates the player's vital when the target is the
                              // player, and that an unchanged fraction appends nothing.
                              return world.update_health_fraction(e.data.target, e.data.health, events);
                          },
                          [&](const GameEvent::MagicUpdateSpell& e) {
                              p.add_spell(e.data.spell_id, events);
                              return true;
                          },
                          [&](const GameEvent::MagicRemoveSpell& e) {
                              p.remove_spell(e.data.spell_id, events);
                              return true;
                          },
                          [&](const GameEvent::InventoryPutObjInContainer& e) {
                              const Guid container = e.data.container_guid;
                              // An item counts as held when its container is the player or is
                              // already in the inventory. An item put into a pack therefore joins
                              // only if the pack was added first.
                              if (is_player(world, container) || p.inventory.contains(container)) {
                                  p.inventory.insert(e.data.item_guid);
                              }
                              return false;
                          },
                          [&](const GameEvent::InventoryPutObjectIn3D& e) {
                              // An item placed in the world leaves both the inventory and the
                              // equipped map.
                              p.inventory.erase(e.data.object_guid);
                              p.equipped.erase(e.data.object_guid);
                              return false;
                          },
                          [&](const GameEvent::WieldObject& e) {
                              // The wielder is the event message's `target`, not a field of the
                              // event data; an item wielded by any other object is ignored.
                              if (is_player(world, message.target)) {
                                  p.inventory.insert(e.data.object_guid);
                                  p.equipped.insert_or_assign(e.data.object_guid, e.data.equip_mask);
                              }
                              return false;
                          },
                          [](const auto&) { return false; },
                      },
                      message.event.value);
}

}  // namespace vornacle_world::handlers::player
