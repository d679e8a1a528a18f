// ClientViewEvent: everything a front end learns (the connection, the world, the player,
// the outcome of its requests) arrives as one of these notifications on the view-event
// stream. Each event owns its data. Its large parts (entities, books, the player's derived
// stats, vendor, fellowship and trade state, bodies) are immutable Shared values, most of
// them the very values of the world events they were made from, so that a front end's
// copy of an event costs no copy of what it carries; so is the body list of
// RuntimeBodySnapshot.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "vornacle_common/describe.hpp"
#include "vornacle_common/guid.hpp"
#include "vornacle_common/numbered_enum.hpp"
#include "vornacle_common/properties/storage.hpp"
#include "vornacle_common/shared.hpp"
#include "vornacle_common/variant_record.hpp"
#include "vornacle_core/client/character_selection.hpp"
#include "vornacle_core/client/chat_channel.hpp"
#include "vornacle_core/client/confirmation.hpp"
#include "vornacle_core/client/types.hpp"
#include "vornacle_protocol/errors.hpp"
#include "vornacle_protocol/messages/combat/events.hpp"
#include "vornacle_protocol/messages/combat/types.hpp"
#include "vornacle_protocol/messages/magic/types.hpp"
#include "vornacle_protocol/messages/movement/motion.hpp"
#include "vornacle_world/book.hpp"
#include "vornacle_world/entity.hpp"
#include "vornacle_world/events.hpp"
#include "vornacle_world/fellowship.hpp"
#include "vornacle_world/level_info.hpp"
#include "vornacle_world/motion_resolution.hpp"
#include "vornacle_world/player/records.hpp"
#include "vornacle_world/spatial/body.hpp"
#include "vornacle_world/stats.hpp"
#include "vornacle_world/vendor.hpp"

namespace vornacle_core::client {

using vornacle_common::Guid;
using vornacle_common::Shared;
using vornacle_common::Vector3;
using vornacle_common::WorldPosition;
using vornacle_world::spatial::RuntimeBodyView;
using vornacle_world::spatial::SpatialBodyId;

// Where an action result came from: a server message, the runtime's state, or a
// front-end request refused or failed locally.
#define VORNACLE_ACTION_RESULT_SOURCES(X) X(Wire, 0) X(State, 1) X(Client, 2)
// Each X(name, number) pairs an enumerator with an explicit number, so Wire is 0, State 1 and
// Client 2 whatever their order in the list.
VORNACLE_NUMBERED_ENUM(ActionResultSource, VORNACLE_ACTION_RESULT_SOURCES)

// Why: a server error code, a failed inventory save, a character-screen error, a
// condition the client found itself, or a missing chat transport.
struct ActionResultReason {
    // code is value-initialized when not set; text is optional, so a reason can carry a code with
    // or without a message.
    struct Weenie {
        vornacle_protocol::WeenieError code{};
        std::optional<std::string> text;
        friend bool operator==(const Weenie&, const Weenie&) = default;
    };
    // Names the item whose inventory save failed, together with the error code for it.
    struct InventoryServerSaveFailed {
        Guid item_guid;
        vornacle_protocol::WeenieError error{};
        friend bool operator==(const InventoryServerSaveFailed&, const InventoryServerSaveFailed&) = default;
    };
    // kind holds CharacterErrorKind::None until set.
    struct Character {
        CharacterErrorKind kind = CharacterErrorKind::None;
        friend bool operator==(const Character&, const Character&) = default;
    };
    // General and Transport both carry only text; they stay separate alternatives so a reader
    // tells them apart by type, never by parsing the text.
    struct General {
        std::string text;
        friend bool operator==(const General&, const General&) = default;
    };
    struct Transport {
        std::string text;
        friend bool operator==(const Transport&, const Transport&) = default;
    };

    // Holds exactly one alternative. A default-built reason is Weenie, the first alternative, with
    // a value-initialized code and no text.
    std::variant<Weenie, InventoryServerSaveFailed, Character, General, Transport> value;
    // Defaulted equality is true only when both reasons hold the same alternative and that
    // alternative's members compare equal, member by member; each alternative needs its own
    // operator== for this to compile.
    friend bool operator==(const ActionResultReason&, const ActionResultReason&) = default;
};
// Weenie(Code, Some("text")), InventoryServerSaveFailed { item_guid: .., error: .. },
// Character(Logon), General("text"), Transport("text").
void describe_to(vornacle_common::DebugWriter& d, const ActionResultReason& reason);

// The combat game events and the player-killed message, copied for the front end.
struct CombatFeedback {
    struct AttackDone {
        vornacle_protocol::WeenieError error{};
        friend bool operator==(const AttackDone&, const AttackDone&) = default;
    };
    // Carries no data: the alternative's type is the whole message.
    struct AttackCommenced {
        friend bool operator==(const AttackCommenced&, const AttackCommenced&) = default;
    };
    // Seen from the attacker's side: it names the defender, where DefenderNotification names the
    // attacker and adds the damage location.
    struct AttackerNotification {
        std::string defender_name;
        vornacle_common::DamageType damage_type;
        // health_percent and damage default to 0 and critical_hit to false; damage_type has no
        // initializer of its own.
        double health_percent = 0;
        std::uint32_t damage = 0;
        bool critical_hit = false;
        vornacle_protocol::AttackConditions attack_conditions;
        friend bool operator==(const AttackerNotification&, const AttackerNotification&) = default;
    };
    struct DefenderNotification {
        std::string attacker_name;
        vornacle_common::DamageType damage_type;
        double health_percent = 0;
        std::uint32_t damage = 0;
        // Defaults to Head, so a default-built notification reports that location rather than
        // none.
        vornacle_protocol::DamageLocation damage_location = vornacle_protocol::DamageLocation::Head;
        bool critical_hit = false;
        vornacle_protocol::AttackConditions attack_conditions;
        friend bool operator==(const DefenderNotification&, const DefenderNotification&) = default;
    };
    struct EvasionAttacker {
        std::string defender_name;
        friend bool operator==(const EvasionAttacker&, const EvasionAttacker&) = default;
    };
    struct EvasionDefender {
        std::string attacker_name;
        friend bool operator==(const EvasionDefender&, const EvasionDefender&) = default;
    };
    // Victim and Killer carry only the text; PlayerKilled alone also carries the victim and killer
    // guids.
    struct Victim {
        std::string death_message;
        friend bool operator==(const Victim&, const Victim&) = default;
    };
    struct Killer {
        std::string death_message;
        friend bool operator==(const Killer&, const Killer&) = default;
    };
    struct PlayerKilled {
        std::string death_message;
        Guid victim_id;
        Guid killer_id;
        friend bool operator==(const PlayerKilled&, const PlayerKilled&) = default;
    };

    // Exactly one feedback kind at a time. A default-built CombatFeedback is AttackDone with a
    // value-initialized error.
    std::variant<AttackDone, AttackCommenced, AttackerNotification, DefenderNotification, EvasionAttacker,
                 EvasionDefender, Victim, Killer, PlayerKilled>
        value;
    friend bool operator==(const CombatFeedback&, const CombatFeedback&) = default;
};
// Each line names the fields the debug form writes, in that order; a field added to a struct
// appears in the debug form only once it is listed here too.
VORNACLE_DESCRIBE(CombatFeedback::AttackDone, error)
VORNACLE_DESCRIBE_EMPTY(CombatFeedback::AttackCommenced)
VORNACLE_DESCRIBE(CombatFeedback::AttackerNotification, defender_name, damage_type, health_percent, damage,
                  critical_hit, attack_conditions)
VORNACLE_DESCRIBE(CombatFeedback::DefenderNotification, attacker_name, damage_type, health_percent, damage,
                  damage_location, critical_hit, attack_conditions)
VORNACLE_DESCRIBE(CombatFeedback::EvasionAttacker, defender_name)
VORNACLE_DESCRIBE(CombatFeedback::EvasionDefender, attacker_name)
VORNACLE_DESCRIBE(CombatFeedback::Victim, death_message)
VORNACLE_DESCRIBE(CombatFeedback::Killer, death_message)
VORNACLE_DESCRIBE(CombatFeedback::PlayerKilled, death_message, victim_id, killer_id)
template <::vornacle_common::DebugWriterOf W>
void describe_to(W& d, const CombatFeedback& v) { d.value(v.value); }

// The requests that occupy the character until the server answers (Salvage is never armed).
#define VORNACLE_BUSY_OPERATION_KINDS(X) \
    X(Use, 0) X(UseWithTarget, 1) X(Salvage, 2) X(SpellCast, 3) X(Buy, 4) X(Sell, 5)
// Use is 0 through Sell at 5, numbered explicitly in the list above.
VORNACLE_NUMBERED_ENUM(BusyOperationKind, VORNACLE_BUSY_OPERATION_KINDS)

struct BusyOperationResult {
    // error_code 0 is success, any other a server error code; the text only when the code
    // came with one while the operation was pending.
    struct Completed {
        // Defaults to 0, so a default-built Completed, and therefore a default-built
        // BusyOperationResult, reads as success with no text.
        std::uint32_t error_code = 0;
        std::optional<std::string> error_text;
        friend bool operator==(const Completed&, const Completed&) = default;
    };
    // No data: being this alternative rather than Completed is the whole outcome.
    struct TimedOut {
        friend bool operator==(const TimedOut&, const TimedOut&) = default;
    };

    std::variant<Completed, TimedOut> value;
    friend bool operator==(const BusyOperationResult&, const BusyOperationResult&) = default;
};
// Completed prints its code and optional text; TimedOut prints as an empty record.
VORNACLE_DESCRIBE(BusyOperationResult::Completed, error_code, error_text)
VORNACLE_DESCRIBE_EMPTY(BusyOperationResult::TimedOut)
template <::vornacle_common::DebugWriterOf W>
void describe_to(W& d, const BusyOperationResult& v) { d.value(v.value); }

// One notification for a front end, held in value as one alternative of Value. Some alternatives
// are aliases of the matching world-event types, so projection builds them straight from the world
// event's fields; the others are defined here. events_value.cpp asserts that the whole event fits
// in 128 bytes.
struct ClientViewEvent {
    struct StatusChanged {
        ClientState state;
        friend bool operator==(const StatusChanged&, const StatusChanged&) = default;
    };
    // Projection builds this from both player-info and derived-stats world events through one
    // helper, so both give the same form.
    struct DerivedStatsUpdated {
        struct Stats {
            // Attributes are keyed by attribute id and skills by skill id. Projection's by_id
            // keeps the last record when an id repeats, and each map iterates in ascending id
            // order.
            std::map<std::uint32_t, vornacle_world::AttributeRecord> attributes;
            std::map<std::uint32_t, vornacle_world::SkillRecord> skills;
            vornacle_world::Resistances resistances;
            std::int32_t armor = 0;
            // Defaults to 1.0, and armor to 0, when the Stats is default-built.
            float vitae_multiplier = 1.0f;
            friend bool operator==(const Stats&, const Stats&) = default;
        };
        // Shared, so copying the event out to each receiver shares one Stats instead of copying
        // both maps.
        Shared<Stats> stats;
        friend bool operator==(const DerivedStatsUpdated&, const DerivedStatsUpdated&) = default;
    };
    struct LevelInfoUpdated {
        vornacle_world::LevelInfo level_info;
        friend bool operator==(const LevelInfoUpdated&, const LevelInfoUpdated&) = default;
    };
    struct VitalsUpdated {
        // Keyed by vital id through projection's by_id; how many entries arrive depends on which
        // world event produced it.
        std::map<std::uint32_t, vornacle_world::VitalRecord> vitals;
        friend bool operator==(const VitalsUpdated&, const VitalsUpdated&) = default;
    };
    struct SpellsUpdated {
        // Sorted ascending when projection builds it from player info; the lists from learning or
        // removing a spell are passed on in the order the world event holds them.
        std::vector<std::uint32_t> spell_ids;
        friend bool operator==(const SpellsUpdated&, const SpellsUpdated&) = default;
    };
    struct PlayerOptionsUpdated {
        // Raw option words, copied by projection from the world's player state at projection time
        // rather than from the triggering event.
        std::uint32_t options1 = 0;
        std::uint32_t options2 = 0;
        friend bool operator==(const PlayerOptionsUpdated&, const PlayerOptionsUpdated&) = default;
    };
    struct EnchantmentsUpdated {
        std::vector<vornacle_protocol::Enchantment> enchantments;
        friend bool operator==(const EnchantmentsUpdated&, const EnchantmentsUpdated&) = default;
    };
    struct ActiveCharacterConfirmationUpdated {
        std::optional<ActiveCharacterConfirmation> confirmation;
        friend bool operator==(const ActiveCharacterConfirmationUpdated&, const ActiveCharacterConfirmationUpdated&) = default;
    };
    struct BusyOperationUpdated {
        // Optional, so one event kind can carry both a pending operation and the absence of one.
        std::optional<BusyOperationKind> operation;
        friend bool operator==(const BusyOperationUpdated&, const BusyOperationUpdated&) = default;
    };
    struct BusyOperationCompleted {
        // Defaults to Use, the enumerator numbered 0; result defaults to a successful Completed.
        BusyOperationKind operation = BusyOperationKind::Use;
        BusyOperationResult result;
        friend bool operator==(const BusyOperationCompleted&, const BusyOperationCompleted&) = default;
    };
    struct ActionResult {
        // Defaults to Client when the source is not set.
        ActionResultSource source = ActionResultSource::Client;
        ActionResultReason reason;
        friend bool operator==(const ActionResult&, const ActionResult&) = default;
    };
    struct EntityCreated {
        // The created, updated, identified and debug-snapshot events all hold an entity this way;
        // projection fills the first three straight from the world event's entity.
        Shared<vornacle_world::Entity> entity;
        friend bool operator==(const EntityCreated&, const EntityCreated&) = default;
    };
    struct EntityUpdated {
        Shared<vornacle_world::Entity> entity;
        friend bool operator==(const EntityUpdated&, const EntityUpdated&) = default;
    };
    using EntityHealthUpdated = vornacle_world::WorldEvent::EntityHealthUpdated;
    // Carries the book's guid outside the shared book data; projection copies both from the world
    // event.
    struct BookUpdated {
        Guid guid;
        Shared<vornacle_world::BookData> book;
        friend bool operator==(const BookUpdated&, const BookUpdated&) = default;
    };
    struct EntityIdentified {
        Shared<vornacle_world::Entity> entity;
        friend bool operator==(const EntityIdentified&, const EntityIdentified&) = default;
    };
    struct PropertiesUpdated {
        Guid guid;
        std::vector<vornacle_common::PropertyUpdate> updates;
        friend bool operator==(const PropertiesUpdated&, const PropertiesUpdated&) = default;
    };
    struct EntityPositionUpdated {
        // guid names the entity and pos its world position, both taken from the world event by
        // projection.
        Guid guid;
        WorldPosition pos;
        friend bool operator==(const EntityPositionUpdated&, const EntityPositionUpdated&) = default;
    };
    using EntityVectorUpdated = vornacle_world::WorldEvent::EntityVectorUpdated;
    struct EntityMotionUpdated {
        Guid guid;
        // Optional, so the event can also report that the entity has no motion snapshot.
        std::optional<vornacle_world::EntityMotionSnapshot> motion;
        friend bool operator==(const EntityMotionUpdated&, const EntityMotionUpdated&) = default;
    };
    struct RuntimeBodySnapshot {
        // A plain shared_ptr that may be null; its describe_to then prints monostate in place of
        // the list. Equality compares the pointers, not the lists they point to.
        std::shared_ptr<const std::vector<RuntimeBodyView>> bodies;
        friend bool operator==(const RuntimeBodySnapshot&, const RuntimeBodySnapshot&) = default;
    };
    struct RuntimeBodyUpdated {
        // Projection fills it from the world's current view of the body, not from the changed-body
        // event, and sends nothing when the world has no view for that body.
        Shared<RuntimeBodyView> body;
        friend bool operator==(const RuntimeBodyUpdated&, const RuntimeBodyUpdated&) = default;
    };
    using RuntimeBodyRemoved = vornacle_world::WorldEvent::RuntimeBodyRemoved;
    struct RuntimeBodiesReset {
        // Defaults to 1; projection sets it from the world's suspend event flag, converted to
        // std::uint8_t.
        std::uint8_t flag = 1;
        friend bool operator==(const RuntimeBodiesReset&, const RuntimeBodiesReset&) = default;
    };
    using PlayerGroundedUpdated = vornacle_world::WorldEvent::PlayerGroundedUpdated;
    struct SelfMovementKinematicsUpdated {
        // std::nullopt when the world could not resolve the kinematics;
        // project_self_movement_kinematics then logs a warning and sends this empty form.
        std::optional<vornacle_world::SelfMovementKinematics> kinematics;
        friend bool operator==(const SelfMovementKinematicsUpdated&, const SelfMovementKinematicsUpdated&) = default;
    };
    using PlayerServerControlledMovement = vornacle_world::WorldEvent::PlayerServerControlledMovement;
    using ForcedReposition = vornacle_world::WorldEvent::ForcedReposition;
    struct TeleportStarted {
        // A 16-bit teleport sequence, copied from the world's teleport-started event.
        std::uint16_t teleport_sequence = 0;
        friend bool operator==(const TeleportStarted&, const TeleportStarted&) = default;
    };
    using EntityRemoved = vornacle_world::WorldEvent::EntityRemoved;
    using ServerTimeSynced = vornacle_world::WorldEvent::ServerTimeSynced;
    using CombatModeUpdated = vornacle_world::WorldEvent::CombatModeUpdated;
    struct VendorStateUpdated {
        // The optional sits inside the Shared, so an empty state is still a shared value.
        // Fellowship and trade below use the same shape, and projection passes all three through
        // from the world event.
        Shared<std::optional<vornacle_world::VendorState>> vendor;
        friend bool operator==(const VendorStateUpdated&, const VendorStateUpdated&) = default;
    };
    struct VendorItemIdentified {
        Shared<vornacle_world::CoreVendorItem> item;
        friend bool operator==(const VendorItemIdentified&, const VendorItemIdentified&) = default;
    };
    struct FellowshipStateUpdated {
        Shared<std::optional<vornacle_world::FellowshipState>> fellowship;
        friend bool operator==(const FellowshipStateUpdated&, const FellowshipStateUpdated&) = default;
    };
    using FellowshipActivity = vornacle_world::WorldEvent::FellowshipActivity;
    struct TradeStateUpdated {
        Shared<std::optional<vornacle_world::TradeState>> trade;
        friend bool operator==(const TradeStateUpdated&, const TradeStateUpdated&) = default;
    };
    using ContainerOpened = vornacle_world::WorldEvent::ContainerOpened;
    using ContainerClosed = vornacle_world::WorldEvent::ContainerClosed;
    struct ItemManaResponse {
        Guid target;
        float mana = 0;
        // Kept as the raw 32-bit value, not reduced to a bool.
        std::uint32_t success = 0;
        friend bool operator==(const ItemManaResponse&, const ItemManaResponse&) = default;
    };
    struct SystemMessage {
        vornacle_protocol::ChatMessageTypeId chat_type;
        std::string text;
        friend bool operator==(const SystemMessage&, const SystemMessage&) = default;
    };
    struct SpeechHeard {
        vornacle_protocol::ChatMessageTypeId chat_type;
        std::string sender_name;
        std::string message;
        friend bool operator==(const SpeechHeard&, const SpeechHeard&) = default;
    };
    struct ChannelMessage {
        ChatChannelInfo channel;
        std::string sender_name;
        std::string message;
        friend bool operator==(const ChannelMessage&, const ChannelMessage&) = default;
    };
    struct TellReceived {
        std::string sender_name;
        std::string message;
        friend bool operator==(const TellReceived&, const TellReceived&) = default;
    };
    struct CodedText {
        std::uint32_t code = 0;
        std::optional<std::string> text;
        friend bool operator==(const CodedText&, const CodedText&) = default;
    };
    struct CharacterList {
        std::vector<vornacle_protocol::CharacterEntry> characters;
        friend bool operator==(const CharacterList&, const CharacterList&) = default;
    };
    struct CharacterCreateResponse {
        // Optional, so a response can arrive with or without an operation attached.
        std::optional<CharacterOperation> operation;
        vornacle_protocol::CharacterCreateResponseData response;
        friend bool operator==(const CharacterCreateResponse&, const CharacterCreateResponse&) = default;
    };
    // CharacterDeleteResponse, CharacterEnterWorldServerReady, PingResponse and ViewReset carry no
    // data; each is told apart by its type alone.
    struct CharacterDeleteResponse {
        friend bool operator==(const CharacterDeleteResponse&, const CharacterDeleteResponse&) = default;
    };
    struct CharacterEnterWorldServerReady {
        friend bool operator==(const CharacterEnterWorldServerReady&, const CharacterEnterWorldServerReady&) = default;
    };
    struct PlayerCreated {
        Guid guid;
        std::string name;
        friend bool operator==(const PlayerCreated&, const PlayerCreated&) = default;
    };
    struct ServerName {
        std::string name;
        friend bool operator==(const ServerName&, const ServerName&) = default;
    };
    struct EmoteText {
        std::string sender_name;
        std::string text;
        friend bool operator==(const EmoteText&, const EmoteText&) = default;
    };
    // Same fields as EmoteText, kept a separate type so the two stay distinct in Value and in
    // kind_name.
    struct SoulEmote {
        std::string sender_name;
        std::string text;
        friend bool operator==(const SoulEmote&, const SoulEmote&) = default;
    };
    struct PingResponse {
        friend bool operator==(const PingResponse&, const PingResponse&) = default;
    };
    struct LogLine {
        std::string line;
        friend bool operator==(const LogLine&, const LogLine&) = default;
    };
    // This nested struct shares its name with the namespace-level CombatFeedback and hides it
    // inside ClientViewEvent, so the field spells client::CombatFeedback to reach the outer type.
    struct CombatFeedback {
        client::CombatFeedback feedback;
        friend bool operator==(const CombatFeedback&, const CombatFeedback&) = default;
    };
    struct AccountBooted {
        std::string reason;
        friend bool operator==(const AccountBooted&, const AccountBooted&) = default;
    };
    struct DebugSnapshot {
        Shared<vornacle_world::Entity> entity;
        friend bool operator==(const DebugSnapshot&, const DebugSnapshot&) = default;
    };
    struct PlainRecord {
        std::uint32_t tag = 0;
        std::uint64_t value = 0;
        friend bool operator==(const PlainRecord&, const PlainRecord&) = default;
    };
    struct ViewReset {
        friend bool operator==(const ViewReset&, const ViewReset&) = default;
    };

    using Value = std::variant<StatusChanged, DerivedStatsUpdated, LevelInfoUpdated, VitalsUpdated, SpellsUpdated, PlayerOptionsUpdated, EnchantmentsUpdated, ActiveCharacterConfirmationUpdated, BusyOperationUpdated, BusyOperationCompleted, ActionResult, EntityCreated, EntityUpdated, EntityHealthUpdated, BookUpdated, EntityIdentified, PropertiesUpdated, EntityPositionUpdated, EntityVectorUpdated, EntityMotionUpdated, RuntimeBodySnapshot, RuntimeBodyUpdated, RuntimeBodyRemoved, RuntimeBodiesReset, PlayerGroundedUpdated, SelfMovementKinematicsUpdated, PlayerServerControlledMovement, ForcedReposition, TeleportStarted, EntityRemoved, ServerTimeSynced, CombatModeUpdated, VendorStateUpdated, VendorItemIdentified, FellowshipStateUpdated, FellowshipActivity, TradeStateUpdated, ContainerOpened, ContainerClosed, ItemManaResponse, SystemMessage, SpeechHeard, ChannelMessage, TellReceived, CodedText, CharacterList, CharacterCreateResponse, CharacterDeleteResponse, CharacterEnterWorldServerReady, PlayerCreated, ServerName, EmoteText, SoulEmote, PingResponse, LogLine, CombatFeedback, AccountBooted, DebugSnapshot, PlainRecord, ViewReset>;
    // Alternatives are numbered by their position here, and kind_name in events.cpp indexes its
    // name table by that position, so an alternative added, removed or moved here needs the same
    // change there. A default-built event is StatusChanged, the first alternative.
    Value value;

    // The variant's name, as its debug form begins.
    std::string_view kind_name() const;

    // Declares the event's equality, debug form, copies, moves and destruction; they are defined
    // once, over all alternatives, in events_compare.cpp and events_value.cpp.
    VORNACLE_DESCRIBED_VARIANT_RECORD(ClientViewEvent)
};

// Debug forms of the alternatives defined in this header; the aliased world-event types are not
// listed here.
VORNACLE_DESCRIBE(ClientViewEvent::StatusChanged, state)
VORNACLE_DESCRIBE(ClientViewEvent::DerivedStatsUpdated::Stats, attributes, skills, resistances, armor, vitae_multiplier)
VORNACLE_DESCRIBE(ClientViewEvent::DerivedStatsUpdated, stats)
VORNACLE_DESCRIBE(ClientViewEvent::LevelInfoUpdated, level_info)
VORNACLE_DESCRIBE(ClientViewEvent::VitalsUpdated, vitals)
VORNACLE_DESCRIBE(ClientViewEvent::SpellsUpdated, spell_ids)
VORNACLE_DESCRIBE(ClientViewEvent::PlayerOptionsUpdated, options1, options2)
VORNACLE_DESCRIBE(ClientViewEvent::EnchantmentsUpdated, enchantments)
VORNACLE_DESCRIBE(ClientViewEvent::ActiveCharacterConfirmationUpdated, confirmation)
VORNACLE_DESCRIBE(ClientViewEvent::BusyOperationUpdated, operation)
VORNACLE_DESCRIBE(ClientViewEvent::BusyOperationCompleted, operation, result)
VORNACLE_DESCRIBE(ClientViewEvent::ActionResult, source, reason)
VORNACLE_DESCRIBE(ClientViewEvent::EntityCreated, entity)
VORNACLE_DESCRIBE(ClientViewEvent::EntityUpdated, entity)
VORNACLE_DESCRIBE(ClientViewEvent::BookUpdated, guid, book)
VORNACLE_DESCRIBE(ClientViewEvent::EntityIdentified, entity)
VORNACLE_DESCRIBE(ClientViewEvent::PropertiesUpdated, guid, updates)
VORNACLE_DESCRIBE(ClientViewEvent::EntityPositionUpdated, guid, pos)
VORNACLE_DESCRIBE(ClientViewEvent::EntityMotionUpdated, guid, motion)
template <::vornacle_common::DebugWriterOf W>
void describe_to(W& d, const ClientViewEvent::RuntimeBodySnapshot& v) {
    // Written by hand rather than through VORNACLE_DESCRIBE, so a null bodies pointer prints as
    // monostate instead of being dereferenced.
    d.begin("ClientViewEvent::RuntimeBodySnapshot");
    if (v.bodies) d.field("bodies", *v.bodies);
    else d.field("bodies", std::monostate{});
    d.end();
}
VORNACLE_DESCRIBE(ClientViewEvent::RuntimeBodyUpdated, body)
VORNACLE_DESCRIBE(ClientViewEvent::RuntimeBodiesReset, flag)
VORNACLE_DESCRIBE(ClientViewEvent::SelfMovementKinematicsUpdated, kinematics)
VORNACLE_DESCRIBE(ClientViewEvent::TeleportStarted, teleport_sequence)
VORNACLE_DESCRIBE(ClientViewEvent::VendorStateUpdated, vendor)
VORNACLE_DESCRIBE(ClientViewEvent::VendorItemIdentified, item)
VORNACLE_DESCRIBE(ClientViewEvent::FellowshipStateUpdated, fellowship)
VORNACLE_DESCRIBE(ClientViewEvent::TradeStateUpdated, trade)
VORNACLE_DESCRIBE(ClientViewEvent::ItemManaResponse, target, mana, success)
VORNACLE_DESCRIBE(ClientViewEvent::SystemMessage, chat_type, text)
VORNACLE_DESCRIBE(ClientViewEvent::SpeechHeard, chat_type, sender_name, message)
VORNACLE_DESCRIBE(ClientViewEvent::ChannelMessage, channel, sender_name, message)
VORNACLE_DESCRIBE(ClientViewEvent::TellReceived, sender_name, message)
VORNACLE_DESCRIBE(ClientViewEvent::CodedText, code, text)
VORNACLE_DESCRIBE(ClientViewEvent::CharacterList, characters)
VORNACLE_DESCRIBE(ClientViewEvent::CharacterCreateResponse, operation, response)
VORNACLE_DESCRIBE_EMPTY(ClientViewEvent::CharacterDeleteResponse)
VORNACLE_DESCRIBE_EMPTY(ClientViewEvent::CharacterEnterWorldServerReady)
VORNACLE_DESCRIBE(ClientViewEvent::PlayerCreated, guid, name)
VORNACLE_DESCRIBE(ClientViewEvent::ServerName, name)
VORNACLE_DESCRIBE(ClientViewEvent::EmoteText, sender_name, text)
VORNACLE_DESCRIBE(ClientViewEvent::SoulEmote, sender_name, text)
VORNACLE_DESCRIBE_EMPTY(ClientViewEvent::PingResponse)
VORNACLE_DESCRIBE(ClientViewEvent::LogLine, line)
VORNACLE_DESCRIBE(ClientViewEvent::CombatFeedback, feedback)
VORNACLE_DESCRIBE(ClientViewEvent::AccountBooted, reason)
VORNACLE_DESCRIBE(ClientViewEvent::DebugSnapshot, entity)
VORNACLE_DESCRIBE(ClientViewEvent::PlainRecord, tag, value)
VORNACLE_DESCRIBE_EMPTY(ClientViewEvent::ViewReset)

}  // namespace vornacle_core::client
