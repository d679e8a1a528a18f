// World-event projection: the view events that tell the front ends about one world event.
// One row per world-event kind; kinds that the front ends do not see have an empty row.
#include <algorithm>
#include <map>

#include "vornacle_common/log.hpp"
#include "vornacle_common/overloaded.hpp"
#include "vornacle_core/client/view/projection.hpp"
#include "vornacle_world/world_state.hpp"

namespace vornacle_core::client {

namespace {

using vornacle_world::AttributeRecord;
using vornacle_world::SkillRecord;
using vornacle_world::VitalRecord;

// Keyed by id; a later record of the same id wins.
template <class Record, class Key>
std::map<std::uint32_t, Record> by_id(const std::vector<Record>& records, Key key) {
    // Example: records with ids 3, 1, 3 give a map of two entries, 1 and 3, where 3 holds the
    // second id-3 record; the map iterates in ascending id order whatever the input order.
    std::map<std::uint32_t, Record> map;
    // key is a pointer to the record's id member, read with .*; insert_or_assign overwrites an
    // existing id, which is what makes the later record win.
    for (const Record& r : records) map.insert_or_assign(r.*key, r);
    return map;
}

// Both player-info and derived-stats world events go through here, so both give the same Stats
// form: attribute and skill lists re-keyed by id, and the other fields passed as given.
ClientViewEvent derived_stats_view(const std::vector<AttributeRecord>& attributes,
                                   const std::vector<SkillRecord>& skills, const vornacle_world::Resistances& resistances,
                                   std::int32_t armor, float vitae_multiplier) {
    return {ClientViewEvent::DerivedStatsUpdated{ClientViewEvent::DerivedStatsUpdated::Stats{
        by_id(attributes, &AttributeRecord::attribute), by_id(skills, &SkillRecord::skill), resistances, armor,
        vitae_multiplier}}};
}

ClientViewEvent vitals_view(const std::vector<VitalRecord>& vitals) {
    // PlayerVitalUpdated passes a one-element list, so its VitalsUpdated holds one entry; player
    // info and derived stats pass all their vitals.
    return {ClientViewEvent::VitalsUpdated{by_id(vitals, &VitalRecord::vital)}};
}

// True when any update sets the Setup or MotionTable data id; other data ids and other update
// kinds never count. Example: an int update plus a Setup data-id update gives true, while the int
// update alone gives false.
bool changes_motion_source(const std::vector<vornacle_common::PropertyUpdate>& updates) {
    using vornacle_common::PropertyDataId;
    return std::ranges::any_of(updates, [](const vornacle_common::PropertyUpdate& u) {
        const auto* did = std::get_if<vornacle_common::PropertyUpdate::DataId>(&u.value);
        return did && (did->key == PropertyDataId::Setup || did->key == PropertyDataId::MotionTable);
    });
}

}  // namespace

// Sends zero or more view events for one world event through out. Several kinds send nothing, and
// in_world gates only fellowship activity.
void project_world_event(const vornacle_world::WorldEvent& event, const vornacle_world::WorldState& world,
                         bool in_world, ViewEventSender& out) {
    using WE = vornacle_world::WorldEvent;
    using V = ClientViewEvent;
    const vornacle_common::Guid player = world.player.guid;
    // A null guid never counts as the player, so while world.player.guid is still Guid{}, an event
    // for an entity with a null guid does not trigger kinematics.
    const auto is_player = [&](vornacle_common::Guid guid) { return guid != vornacle_common::Guid{} && guid == player; };
    const auto emit = [&](ClientViewEvent view) { out.send(std::move(view)); };
    // Kinematics come from the world's state when called, not from the event, so they reflect the
    // world as it stands at projection time.
    const auto emit_self_movement_kinematics_updated = [&] { project_self_movement_kinematics(world, out); };

    std::visit(
        vornacle_common::overloaded{
            [&](const WE::EntityCreated& e) {
                emit({V::EntityCreated{e.entity}});
                // Only the player's own entity re-sends kinematics; any other entity yields the
                // one entity event.
                if (is_player(e.entity->guid)) emit_self_movement_kinematics_updated();
            },
            [&](const WE::EntityUpdated& e) {
                emit({V::EntityUpdated{e.entity}});
                if (is_player(e.entity->guid)) emit_self_movement_kinematics_updated();
            },
            [&](const WE::EntityHealthUpdated& e) { emit({V::EntityHealthUpdated{e.guid, e.health_fraction}}); },
            [&](const WE::BookUpdated& e) { emit({V::BookUpdated{e.guid, e.book}}); },
            [&](const WE::EntityPositionUpdated& e) { emit({V::EntityPositionUpdated{e.guid, e.position}}); },
            [&](const WE::EntityIdentified& e) { emit({V::EntityIdentified{e.entity}}); },
            [&](const WE::EntityVectorUpdated& e) { emit({V::EntityVectorUpdated{e.guid, e.velocity, e.omega}}); },
            [&](const WE::EntityMotionUpdated& e) { emit({V::EntityMotionUpdated{e.guid, e.motion}}); },
            [&](const WE::RuntimeBodyChanged& e) {
                // The world's view, not the scene's: a body dropped without an event of its own
                // still shows where its object now is, so no front end keeps it at the old place.
                if (auto view = world.runtime_body_view(e.body_id)) emit({V::RuntimeBodyUpdated{*view}});
            },
            [&](const WE::RuntimeBodyRemoved& e) { emit({V::RuntimeBodyRemoved{e.body_id}}); },
            [&](const WE::RuntimeBodiesSuspended& e) {
                // The world event's flag is converted to std::uint8_t to fit the view event's
                // field.
                emit({V::RuntimeBodiesReset{static_cast<std::uint8_t>(e.flag)}});
            },
            [&](const WE::EntityRemoved& e) {
                emit({V::EntityRemoved{e.guid}});
                if (is_player(e.guid)) emit_self_movement_kinematics_updated();
            },
            [&](const WE::PlayerVitalUpdated& e) { emit(vitals_view({e.vital})); },
            [](const WE::PlayerAttributeUpdated&) {},
            [](const WE::PlayerSkillUpdated&) {},
            [&](const WE::PlayerLevelInfoUpdated& e) { emit({V::LevelInfoUpdated{e.level_info}}); },
            [&](const WE::PropertiesUpdated& e) {
                emit({V::PropertiesUpdated{e.guid, e.updates}});
                // Both conditions are needed: a player property change re-sends kinematics only
                // when it touches Setup or MotionTable.
                if (is_player(e.guid) && changes_motion_source(e.updates)) emit_self_movement_kinematics_updated();
            },
            [&](const WE::PlayerInfoUpdated& e) {
                // Sends, in a fixed order, options, enchantments, derived stats, level info,
                // vitals, sorted spells and the player's entity, then kinematics last, after the
                // entity event.
                const vornacle_world::PlayerInfoData& info = *e.info;
                emit({V::PlayerOptionsUpdated{world.player.options1, world.player.options2}});  // as they are now
                emit({V::EnchantmentsUpdated{info.enchantments}});
                emit(derived_stats_view(info.attributes, info.skills, info.resistances, info.armor,
                                        info.vitae_multiplier));
                emit({V::LevelInfoUpdated{info.level_info}});
                emit(vitals_view(info.vitals));
                // Copied because info is shared and const; sorting the copy gives ascending ids,
                // so 40, 7, 12 becomes 7, 12, 40. The learned and removed spell lists below are
                // sent unsorted.
                std::vector<std::uint32_t> spells = info.spell_ids;
                std::ranges::sort(spells);
                emit({V::SpellsUpdated{std::move(spells)}});
                // The player's entity goes out as EntityCreated, taken from within the info by
                // part.
                emit({V::EntityCreated{e.info.part(&vornacle_world::PlayerInfoData::entity)}});
                // Sent unconditionally, unlike the entity cases above that check is_player.
                emit_self_movement_kinematics_updated();
            },
            [&](const WE::PlayerEnchantmentsUpdated& e) { emit({V::EnchantmentsUpdated{e.enchantments}}); },
            [&](const WE::PlayerGroundedUpdated& e) { emit({V::PlayerGroundedUpdated{e.grounded}}); },
            [](const WE::PlayerPositionAccepted&) {},
            [](const WE::PlayerAutonomousPositionAccepted&) {},
            [&](const WE::SpellLearned& e) { emit({V::SpellsUpdated{e.spell_ids}}); },
            [&](const WE::SpellRemoved& e) { emit({V::SpellsUpdated{e.spell_ids}}); },
            [&](const WE::CombatModeUpdated& e) { emit({V::CombatModeUpdated{e.mode}}); },
            [&](const WE::ServerTimeSynced& e) { emit({V::ServerTimeSynced{e.server_time}}); },
            [&](const WE::PlayerTeleportStarted& e) { emit({V::TeleportStarted{e.teleport_sequence}}); },
            [&](const WE::PlayerDerivedStatsUpdated& e) {
                const vornacle_world::DerivedStatsData& s = *e.stats;
                // Stats first, then vitals, both from the one derived-stats record.
                emit(derived_stats_view(s.attributes, s.skills, s.resistances, s.armor, s.vitae_multiplier));
                emit(vitals_view(s.vitals));
            },
            [](const WE::EntityPhysicsStateUpdated&) {},
            [](const WE::DoorOpenUpdated&) {},
            [](const WE::EntityVisibilityUpdated&) {},
            [&](const WE::PlayerServerControlledMovement& e) { emit({V::PlayerServerControlledMovement{e.movement}}); },
            [&](const WE::ForcedReposition& e) { emit({V::ForcedReposition{e.guid, e.pos, e.sequence}}); },
            [](const WE::WeenieError&) {},
            [](const WE::WeenieErrorWithString&) {},
            [](const WE::UseDone&) {},
            [&](const WE::ContainerOpened& e) { emit({V::ContainerOpened{e.guid}}); },
            [&](const WE::ContainerClosed& e) { emit({V::ContainerClosed{e.guid}}); },
            [&](const WE::VendorStateUpdated& e) { emit({V::VendorStateUpdated{e.vendor}}); },
            [&](const WE::VendorItemIdentified& e) { emit({V::VendorItemIdentified{e.item}}); },
            [&](const WE::FellowshipStateUpdated& e) { emit({V::FellowshipStateUpdated{e.fellowship}}); },
            [&](const WE::FellowshipActivity& e) {
                // The only handler gated by in_world: activity arriving when not in the world is
                // dropped.
                if (in_world) emit({V::FellowshipActivity{e.activity}});
            },
            [&](const WE::TradeStateUpdated& e) { emit({V::TradeStateUpdated{e.trade}}); },
        },
        event.value);
}

// Always sends exactly one SelfMovementKinematicsUpdated: the resolved kinematics, or std::nullopt
// after a warning when resolution fails, so the failure still reaches the front ends as an event.
void project_self_movement_kinematics(const vornacle_world::WorldState& world, ViewEventSender& out) {
    // Static, so the logger is built once on the first call and reused.
    static const vornacle_common::Logger log{"vornacle_core::client"};
    auto kinematics = world.resolve_self_movement_kinematics();
    if (!kinematics) {
        // to_string of the error puts the reason resolution failed into the log line.
        log.warn("self movement kinematics unavailable: {}", to_string(kinematics.error()));
        out.send({ClientViewEvent::SelfMovementKinematicsUpdated{std::nullopt}});
        return;
    }
    // Moves the value out of the result, which is not used again.
    out.send({ClientViewEvent::SelfMovementKinematicsUpdated{std::move(*kinematics)}});
}

}  // namespace vornacle_core::client
