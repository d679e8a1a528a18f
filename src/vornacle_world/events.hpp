// WorldEvent: the world model's report of one change a front end, the local simulation
// or the movement system may care about. Operations append events in the order the
// changes happened; every event owns its data, so it stays valid after the world changes
// again. A large part (an entity, the player's records, a book, a vendor's, fellowship's
// or trade's state) is an immutable Shared value, copied once where the event is built
// and then shared by every copy of the event and by the view events made from it, which
// keeps an event small to copy and to keep in a list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "vornacle_common/describe.hpp"
#include "vornacle_common/properties/storage.hpp"
#include "vornacle_common/shared.hpp"
#include "vornacle_common/variant_record.hpp"
#include "vornacle_protocol/messages/magic/types.hpp"
#include "vornacle_protocol/messages/movement/motion.hpp"
#include "vornacle_world/book.hpp"
#include "vornacle_world/entity.hpp"
#include "vornacle_world/fellowship.hpp"
#include "vornacle_world/level_info.hpp"
#include "vornacle_world/player/records.hpp"
#include "vornacle_world/player/state.hpp"
#include "vornacle_world/spatial/body.hpp"
#include "vornacle_world/stats.hpp"
#include "vornacle_world/vendor.hpp"

namespace vornacle_world {

using spatial::SpatialBodyId;
using vornacle_common::Shared;
using vornacle_common::PropertyUpdate;

// Each kind of change is one nested struct, and value holds exactly one of them. Every nested
// struct defaults operator== over its fields, and kinds that concern one entity carry its Guid by
// value rather than a reference into the world.
struct WorldEvent {
    // In the tests this event comes first when a create message brings an unknown guid, followed
    // by EntityVisibilityUpdated when the new object has the HIDDEN bit.
    struct EntityCreated {
        Shared<Entity> entity;
        friend bool operator==(const EntityCreated&, const EntityCreated&) = default;
    };
    // In the tests this event alone follows a second create message for a guid the world already
    // knows.
    struct EntityUpdated {
        Shared<Entity> entity;
        friend bool operator==(const EntityUpdated&, const EntityUpdated&) = default;
    };
    struct EntityHealthUpdated {
        Guid guid;
        float health_fraction = 0;
        friend bool operator==(const EntityHealthUpdated&, const EntityHealthUpdated&) = default;
    };
    struct BookUpdated {
        Guid guid;
        Shared<BookData> book;
        friend bool operator==(const BookUpdated&, const BookUpdated&) = default;
    };
    struct EntityPositionUpdated {
        Guid guid;
        WorldPosition position;
        friend bool operator==(const EntityPositionUpdated&, const EntityPositionUpdated&) = default;
    };
    struct EntityIdentified {
        Shared<Entity> entity;
        friend bool operator==(const EntityIdentified&, const EntityIdentified&) = default;
    };
    struct EntityVectorUpdated {
        Guid guid;
        Vector3 velocity;
        Vector3 omega;
        friend bool operator==(const EntityVectorUpdated&, const EntityVectorUpdated&) = default;
    };
    // motion uses the same optional type the snapshot readers return; those give nullopt when a
    // message leaves nothing finite or meaningful to keep.
    struct EntityMotionUpdated {
        Guid guid;
        std::optional<EntityMotionSnapshot> motion;
        friend bool operator==(const EntityMotionUpdated&, const EntityMotionUpdated&) = default;
    };
    // Body ids are not plain guids: SpatialBodyId::entity(guid) is one form, so listeners match on
    // body_id.
    struct RuntimeBodyChanged {
        SpatialBodyId body_id;
        friend bool operator==(const RuntimeBodyChanged&, const RuntimeBodyChanged&) = default;
    };
    struct RuntimeBodyRemoved {
        SpatialBodyId body_id;
        friend bool operator==(const RuntimeBodyRemoved&, const RuntimeBodyRemoved&) = default;
    };
    // flag defaults to true, so RuntimeBodiesSuspended{} reports a suspension and an explicit
    // false reports its end.
    struct RuntimeBodiesSuspended {
        bool flag = true;
        friend bool operator==(const RuntimeBodiesSuspended&, const RuntimeBodiesSuspended&) = default;
    };
    // Only the guid travels; the removed entity's last data is not carried.
    struct EntityRemoved {
        Guid guid;
        friend bool operator==(const EntityRemoved&, const EntityRemoved&) = default;
    };
    struct PlayerVitalUpdated {
        VitalRecord vital;
        friend bool operator==(const PlayerVitalUpdated&, const PlayerVitalUpdated&) = default;
    };
    struct PlayerAttributeUpdated {
        AttributeRecord attribute;
        friend bool operator==(const PlayerAttributeUpdated&, const PlayerAttributeUpdated&) = default;
    };
    struct PlayerSkillUpdated {
        SkillRecord skill;
        friend bool operator==(const PlayerSkillUpdated&, const PlayerSkillUpdated&) = default;
    };
    struct PlayerLevelInfoUpdated {
        LevelInfo level_info;
        friend bool operator==(const PlayerLevelInfoUpdated&, const PlayerLevelInfoUpdated&) = default;
    };
    // Several property changes for one guid travel in a single event, and the vector keeps the
    // order they were applied in.
    struct PropertiesUpdated {
        Guid guid;
        std::vector<PropertyUpdate> updates;
        friend bool operator==(const PropertiesUpdated&, const PropertiesUpdated&) = default;
    };
    struct PlayerInfoUpdated {
        Shared<PlayerInfoData> info;
        friend bool operator==(const PlayerInfoUpdated&, const PlayerInfoUpdated&) = default;
    };
    // Unlike the Shared parts, this vector is owned by the event, so each copy of the event copies
    // it.
    struct PlayerEnchantmentsUpdated {
        std::vector<Enchantment> enchantments;
        friend bool operator==(const PlayerEnchantmentsUpdated&, const PlayerEnchantmentsUpdated&) = default;
    };
    struct PlayerGroundedUpdated {
        bool grounded = false;
        friend bool operator==(const PlayerGroundedUpdated&, const PlayerGroundedUpdated&) = default;
    };
    // Both sequence numbers are 16-bit values echoed back as accepted. The autonomous variant
    // below adds the server-control sequence.
    struct PlayerPositionAccepted {
        std::uint16_t teleport_sequence = 0;
        std::uint16_t force_position_sequence = 0;
        friend bool operator==(const PlayerPositionAccepted&, const PlayerPositionAccepted&) = default;
    };
    struct PlayerAutonomousPositionAccepted {
        std::uint16_t teleport_sequence = 0;
        std::uint16_t force_position_sequence = 0;
        std::uint16_t server_control_sequence = 0;
        friend bool operator==(const PlayerAutonomousPositionAccepted&, const PlayerAutonomousPositionAccepted&) = default;
    };
    // name is optional and spell_ids is a separate list carried alongside spell_id. All three are
    // owned by the event.
    struct SpellLearned {
        std::uint32_t spell_id = 0;
        std::optional<std::string> name;
        std::vector<std::uint32_t> spell_ids;
        friend bool operator==(const SpellLearned&, const SpellLearned&) = default;
    };
    struct SpellRemoved {
        std::uint32_t spell_id = 0;
        std::vector<std::uint32_t> spell_ids;
        friend bool operator==(const SpellRemoved&, const SpellRemoved&) = default;
    };
    struct CombatModeUpdated {
        std::uint32_t mode = 0;
        friend bool operator==(const CombatModeUpdated&, const CombatModeUpdated&) = default;
    };
    struct ServerTimeSynced {
        double server_time = 0;
        friend bool operator==(const ServerTimeSynced&, const ServerTimeSynced&) = default;
    };
    struct PlayerTeleportStarted {
        std::uint16_t teleport_sequence = 0;
        friend bool operator==(const PlayerTeleportStarted&, const PlayerTeleportStarted&) = default;
    };
    struct PlayerDerivedStatsUpdated {
        Shared<DerivedStatsData> stats;
        friend bool operator==(const PlayerDerivedStatsUpdated&, const PlayerDerivedStatsUpdated&) = default;
    };
    // physics_state is the raw bit set; the tests use 0x4000 for the HIDDEN bit.
    struct EntityPhysicsStateUpdated {
        Guid guid;
        std::uint32_t physics_state = 0;
        friend bool operator==(const EntityPhysicsStateUpdated&, const EntityPhysicsStateUpdated&) = default;
    };
    struct DoorOpenUpdated {
        Guid guid;
        bool open = false;
        friend bool operator==(const DoorOpenUpdated&, const DoorOpenUpdated&) = default;
    };
    // visible defaults to false. The tests see {guid, false} emitted for a newly created hidden
    // object.
    struct EntityVisibilityUpdated {
        Guid guid;
        bool visible = false;
        friend bool operator==(const EntityVisibilityUpdated&, const EntityVisibilityUpdated&) = default;
    };
    // Shares the whole protocol movement message rather than a snapshot of it, so listeners see
    // every field the message carried.
    struct PlayerServerControlledMovement {
        Shared<vornacle_protocol::MovementEventData> movement;
        friend bool operator==(const PlayerServerControlledMovement&, const PlayerServerControlledMovement&) = default;
    };
    // Carries the target position and the 16-bit sequence together, so a listener can tie the
    // reposition to that sequence.
    struct ForcedReposition {
        Guid guid;
        WorldPosition pos;
        std::uint16_t sequence = 0;
        friend bool operator==(const ForcedReposition&, const ForcedReposition&) = default;
    };
    // Only the numeric code; WeenieErrorWithString adds a text the event owns.
    struct WeenieError {
        std::uint32_t code = 0;
        friend bool operator==(const WeenieError&, const WeenieError&) = default;
    };
    struct WeenieErrorWithString {
        std::uint32_t code = 0;
        std::string text;
        friend bool operator==(const WeenieErrorWithString&, const WeenieErrorWithString&) = default;
    };
    struct UseDone {
        std::uint32_t code = 0;
        friend bool operator==(const UseDone&, const UseDone&) = default;
    };
    struct ContainerOpened {
        Guid guid;
        friend bool operator==(const ContainerOpened&, const ContainerOpened&) = default;
    };
    struct ContainerClosed {
        Guid guid;
        friend bool operator==(const ContainerClosed&, const ContainerClosed&) = default;
    };
    // The shared value is an optional, so one event kind reports both a new vendor state and its
    // absence.
    struct VendorStateUpdated {
        Shared<std::optional<VendorState>> vendor;
        friend bool operator==(const VendorStateUpdated&, const VendorStateUpdated&) = default;
    };
    struct VendorItemIdentified {
        Shared<CoreVendorItem> item;
        friend bool operator==(const VendorItemIdentified&, const VendorItemIdentified&) = default;
    };
    // As with the vendor, an empty optional reports that there is no fellowship state.
    struct FellowshipStateUpdated {
        Shared<std::optional<FellowshipState>> fellowship;
        friend bool operator==(const FellowshipStateUpdated&, const FellowshipStateUpdated&) = default;
    };
    // Inside WorldEvent the bare name would mean this nested struct, so the member's type must be
    // written with its namespace.
    struct FellowshipActivity {
        vornacle_world::FellowshipActivity activity;
        friend bool operator==(const FellowshipActivity&, const FellowshipActivity&) = default;
    };
    // An empty optional reports that no trade is in progress.
    struct TradeStateUpdated {
        Shared<std::optional<TradeState>> trade;
        friend bool operator==(const TradeStateUpdated&, const TradeStateUpdated&) = default;
    };

    using Value = std::variant<EntityCreated, EntityUpdated, EntityHealthUpdated, BookUpdated, EntityPositionUpdated, EntityIdentified, EntityVectorUpdated, EntityMotionUpdated, RuntimeBodyChanged, RuntimeBodyRemoved, RuntimeBodiesSuspended, EntityRemoved, PlayerVitalUpdated, PlayerAttributeUpdated, PlayerSkillUpdated, PlayerLevelInfoUpdated, PropertiesUpdated, PlayerInfoUpdated, PlayerEnchantmentsUpdated, PlayerGroundedUpdated, PlayerPositionAccepted, PlayerAutonomousPositionAccepted, SpellLearned, SpellRemoved, CombatModeUpdated, ServerTimeSynced, PlayerTeleportStarted, PlayerDerivedStatsUpdated, EntityPhysicsStateUpdated, DoorOpenUpdated, EntityVisibilityUpdated, PlayerServerControlledMovement, ForcedReposition, WeenieError, WeenieErrorWithString, UseDone, ContainerOpened, ContainerClosed, VendorStateUpdated, VendorItemIdentified, FellowshipStateUpdated, FellowshipActivity, TradeStateUpdated>;
    // The order of Value's alternatives is what kind_name's table indexes, so reordering or
    // inserting one means reordering that table to match.
    Value value;

    // The kind's name, as its debug form begins.
    std::string_view kind_name() const;

    VORNACLE_DESCRIBED_VARIANT_RECORD(WorldEvent)
};

using WorldEvents = std::vector<WorldEvent>;

// These lines name, for each alternative, the fields handed to the describe macro for its debug
// form.
VORNACLE_DESCRIBE(WorldEvent::EntityCreated, entity)
VORNACLE_DESCRIBE(WorldEvent::EntityUpdated, entity)
VORNACLE_DESCRIBE(WorldEvent::EntityHealthUpdated, guid, health_fraction)
VORNACLE_DESCRIBE(WorldEvent::BookUpdated, guid, book)
VORNACLE_DESCRIBE(WorldEvent::EntityPositionUpdated, guid, position)
VORNACLE_DESCRIBE(WorldEvent::EntityIdentified, entity)
VORNACLE_DESCRIBE(WorldEvent::EntityVectorUpdated, guid, velocity, omega)
VORNACLE_DESCRIBE(WorldEvent::EntityMotionUpdated, guid, motion)
VORNACLE_DESCRIBE(WorldEvent::RuntimeBodyChanged, body_id)
VORNACLE_DESCRIBE(WorldEvent::RuntimeBodyRemoved, body_id)
VORNACLE_DESCRIBE(WorldEvent::RuntimeBodiesSuspended, flag)
VORNACLE_DESCRIBE(WorldEvent::EntityRemoved, guid)
VORNACLE_DESCRIBE(WorldEvent::PlayerVitalUpdated, vital)
VORNACLE_DESCRIBE(WorldEvent::PlayerAttributeUpdated, attribute)
VORNACLE_DESCRIBE(WorldEvent::PlayerSkillUpdated, skill)
VORNACLE_DESCRIBE(WorldEvent::PlayerLevelInfoUpdated, level_info)
VORNACLE_DESCRIBE(WorldEvent::PropertiesUpdated, guid, updates)
VORNACLE_DESCRIBE(WorldEvent::PlayerInfoUpdated, info)
VORNACLE_DESCRIBE(WorldEvent::PlayerEnchantmentsUpdated, enchantments)
VORNACLE_DESCRIBE(WorldEvent::PlayerGroundedUpdated, grounded)
VORNACLE_DESCRIBE(WorldEvent::PlayerPositionAccepted, teleport_sequence, force_position_sequence)
VORNACLE_DESCRIBE(WorldEvent::PlayerAutonomousPositionAccepted, teleport_sequence, force_position_sequence, server_control_sequence)
VORNACLE_DESCRIBE(WorldEvent::SpellLearned, spell_id, name, spell_ids)
VORNACLE_DESCRIBE(WorldEvent::SpellRemoved, spell_id, spell_ids)
VORNACLE_DESCRIBE(WorldEvent::CombatModeUpdated, mode)
VORNACLE_DESCRIBE(WorldEvent::ServerTimeSynced, server_time)
VORNACLE_DESCRIBE(WorldEvent::PlayerTeleportStarted, teleport_sequence)
VORNACLE_DESCRIBE(WorldEvent::PlayerDerivedStatsUpdated, stats)
VORNACLE_DESCRIBE(WorldEvent::EntityPhysicsStateUpdated, guid, physics_state)
VORNACLE_DESCRIBE(WorldEvent::DoorOpenUpdated, guid, open)
VORNACLE_DESCRIBE(WorldEvent::EntityVisibilityUpdated, guid, visible)
VORNACLE_DESCRIBE(WorldEvent::PlayerServerControlledMovement, movement)
VORNACLE_DESCRIBE(WorldEvent::ForcedReposition, guid, pos, sequence)
VORNACLE_DESCRIBE(WorldEvent::WeenieError, code)
VORNACLE_DESCRIBE(WorldEvent::WeenieErrorWithString, code, text)
VORNACLE_DESCRIBE(WorldEvent::UseDone, code)
VORNACLE_DESCRIBE(WorldEvent::ContainerOpened, guid)
VORNACLE_DESCRIBE(WorldEvent::ContainerClosed, guid)
VORNACLE_DESCRIBE(WorldEvent::VendorStateUpdated, vendor)
VORNACLE_DESCRIBE(WorldEvent::VendorItemIdentified, item)
VORNACLE_DESCRIBE(WorldEvent::FellowshipStateUpdated, fellowship)
VORNACLE_DESCRIBE(WorldEvent::FellowshipActivity, activity)
VORNACLE_DESCRIBE(WorldEvent::TradeStateUpdated, trade)

}  // namespace vornacle_world
