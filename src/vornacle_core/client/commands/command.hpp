// ClientCommand: what a front end asks the client core to do, one value per request,
// handed to `ClientRuntime::handle_command`. The alternatives keep their order: a
// command's index in the variant is the number by which the runtime's log lines, tests
// and families refer to it. Plain values, movable between tasks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "vornacle_common/character.hpp"
#include "vornacle_common/guid.hpp"
#include "vornacle_common/stats.hpp"
#include "vornacle_common/variant_record.hpp"
#include "vornacle_core/client/chat_channel.hpp"
#include "vornacle_core/client/commands/equip_slots.hpp"
#include "vornacle_core/client/drive.hpp"
#include "vornacle_protocol/messages/character/types.hpp"
#include "vornacle_protocol/messages/combat/types.hpp"
#include "vornacle_protocol/messages/trade/types.hpp"

namespace vornacle_core::client {

// Each nested struct is one alternative of Value, and its defaulted operator== compares it member
// by member. The dispatcher routes commands by ranges of variant indexes, from a first type to a
// last type in declaration order. Inserting or moving an alternative therefore shifts which
// commands fall inside a range, not only the numbers in the trailing comments.
struct ClientCommand {
    using Guid = vornacle_common::Guid;

    // Carries only the password. It is the first index of the Auth range that the dispatcher sends
    // to the character screen handler.
    struct Login {  // 0
        std::string password;
        friend bool operator==(const Login&, const Login&) = default;
    };
    // Picks a character by Guid. It belongs to the same Auth and character screen route as Login.
    struct SelectCharacter {  // 1
        Guid guid;
        friend bool operator==(const SelectCharacter&, const SelectCharacter&) = default;
    };
    // Names both the account and the character, unlike EnterWorldWithSelectedCharacter, which
    // carries no fields.
    struct EnterWorld {  // 2
        std::string account;
        Guid guid;
        friend bool operator==(const EnterWorld&, const EnterWorld&) = default;
    };
    // Wraps the protocol's character creation request data as it is, so the front end fills in the
    // protocol fields itself.
    struct CreateCharacter {  // 3
        vornacle_protocol::CharacterCreateRequestData request;
        friend bool operator==(const CreateCharacter&, const CreateCharacter&) = default;
    };
    // Identifies the character by a slot number, while RestoreCharacter uses a Guid. A
    // default-constructed value asks for slot 0.
    struct DeleteCharacter {  // 4
        std::uint32_t slot = 0;
        friend bool operator==(const DeleteCharacter&, const DeleteCharacter&) = default;
    };
    struct RestoreCharacter {  // 5
        Guid guid;
        friend bool operator==(const RestoreCharacter&, const RestoreCharacter&) = default;
    };
    // Has no fields, so the character it enters has to come from the runtime's own state. It
    // closes the Auth range that starts at Login.
    struct EnterWorldWithSelectedCharacter {  // 6
        friend bool operator==(const EnterWorldWithSelectedCharacter&, const EnterWorldWithSelectedCharacter&) = default;
    };
    // Opens the Chat range Say to Emote. Commands in that range are dropped with a successful
    // result and no log line while the state is anything but InWorld.
    struct Say {  // 7
        std::string message;
        friend bool operator==(const Say&, const Say&) = default;
    };
    struct Tell {  // 8
        std::string target;
        std::string message;
        friend bool operator==(const Tell&, const Tell&) = default;
    };
    // The channel defaults to Unknown, so a value built without naming a channel still compares
    // and routes normally.
    struct ChannelChat {  // 9
        ChatChannelKind channel = ChatChannelKind::Unknown;
        std::string message;
        friend bool operator==(const ChannelChat&, const ChannelChat&) = default;
    };
    struct Emote {  // 10
        std::string message;
        friend bool operator==(const Emote&, const Emote&) = default;
    };
    // Has its own handler topic but stays in the Chat family, so it is also dropped outside the
    // world.
    struct SoulEmote {  // 11
        std::string token;
        friend bool operator==(const SoulEmote&, const SoulEmote&) = default;
    };
    // Starts the Interaction range RecallToLifestone to EnterPkLite, which is handled by the chat
    // and social topic. Unlike chat, these commands reach their handler in every phase.
    struct RecallToLifestone {  // 12
        friend bool operator==(const RecallToLifestone&, const RecallToLifestone&) = default;
    };
    struct TeleportToPklArena {  // 13
        friend bool operator==(const TeleportToPklArena&, const TeleportToPklArena&) = default;
    };
    struct TeleportToMarketplace {  // 14
        friend bool operator==(const TeleportToMarketplace&, const TeleportToMarketplace&) = default;
    };
    struct RecallToAllegianceHousing {  // 15
        friend bool operator==(const RecallToAllegianceHousing&, const RecallToAllegianceHousing&) = default;
    };
    // The target is a raw 32-bit number, not a Guid, as in the other allegiance, party and trade
    // targets.
    struct SwearAllegiance {  // 16
        std::uint32_t target = 0;
        friend bool operator==(const SwearAllegiance&, const SwearAllegiance&) = default;
    };
    struct Unswear {  // 17
        std::uint32_t target = 0;
        friend bool operator==(const Unswear&, const Unswear&) = default;
    };
    struct Suicide {  // 18
        friend bool operator==(const Suicide&, const Suicide&) = default;
    };
    struct EnterPkLite {  // 19
        friend bool operator==(const EnterPkLite&, const EnterPkLite&) = default;
    };
    // Belongs to the System family and is handled by the chat and social topic, so it is never
    // dropped for being outside the world.
    struct Ping {  // 20
        friend bool operator==(const Ping&, const Ping&) = default;
    };
    // Answered locally. The dispatcher logs the request and emits the initial view state snapshot
    // without contacting the server.
    struct RequestInitialViewState {  // 21
        friend bool operator==(const RequestInitialViewState&, const RequestInitialViewState&) = default;
    };
    // A System command, so it is not dropped outside the world, although it is handled by the chat
    // and social topic.
    struct SetFellowshipUpdatesSubscribed {  // 22
        bool subscribed = false;
        friend bool operator==(const SetFellowshipUpdatesSubscribed&, const SetFellowshipUpdatesSubscribed&) = default;
    };
    // Starts the Interaction range Identify to Use, which the inventory handler serves.
    struct Identify {  // 23
        Guid guid;
        friend bool operator==(const Identify&, const Identify&) = default;
    };
    struct ReadBookPage {  // 24
        Guid book;
        std::uint32_t page = 0;
        friend bool operator==(const ReadBookPage&, const ReadBookPage&) = default;
    };
    struct QueryHealth {  // 25
        std::uint32_t target = 0;
        friend bool operator==(const QueryHealth&, const QueryHealth&) = default;
    };
    struct Use {  // 26
        Guid guid;
        friend bool operator==(const Use&, const Use&) = default;
    };
    // Opens the Inventory family, DropItem to SplitToWield, which also goes to the inventory
    // handler.
    struct DropItem {  // 27
        Guid guid;
        friend bool operator==(const DropItem&, const DropItem&) = default;
    };
    struct GetItem {  // 28
        Guid guid;
        friend bool operator==(const GetItem&, const GetItem&) = default;
    };
    // Amount defaults to 0. Any check on how much to move is left to the handler.
    struct StackItem {  // 29
        Guid item;
        Guid target;
        std::uint32_t amount = 0;
        friend bool operator==(const StackItem&, const StackItem&) = default;
    };
    struct SplitToContainer {  // 30
        Guid item;
        Guid container;
        std::uint32_t amount = 0;
        friend bool operator==(const SplitToContainer&, const SplitToContainer&) = default;
    };
    struct MoveItem {  // 31
        Guid item;
        Guid container;
        std::uint32_t slot = 0;
        friend bool operator==(const MoveItem&, const MoveItem&) = default;
    };
    // A slot of nullopt means the caller named no equip slot. Equality treats nullopt and a given
    // slot as different commands.
    struct GetAndWieldItem {  // 32
        Guid item;
        std::optional<TargetSlot> slot;
        friend bool operator==(const GetAndWieldItem&, const GetAndWieldItem&) = default;
    };
    struct SplitToWield {  // 33
        Guid item;
        std::uint32_t amount = 0;
        std::optional<TargetSlot> slot;
        friend bool operator==(const SplitToWield&, const SplitToWield&) = default;
    };
    // The only member of the Drive family. The dispatcher passes the intent straight to the
    // movement queue in every phase, and no handler topic is involved.
    struct Drive {  // 34
        PlayerDriveIntent intent;
        friend bool operator==(const Drive&, const Drive&) = default;
    };
    // Starts the Progression range RaiseAttribute to TrainSkill.
    struct RaiseAttribute {  // 35
        vornacle_common::AttributeType attribute{};
        std::uint32_t xp = 0;
        friend bool operator==(const RaiseAttribute&, const RaiseAttribute&) = default;
    };
    struct RaiseVital {  // 36
        vornacle_common::VitalType vital{};
        std::uint32_t xp = 0;
        friend bool operator==(const RaiseVital&, const RaiseVital&) = default;
    };
    struct RaiseSkill {  // 37
        vornacle_common::SkillType skill{};
        std::uint32_t xp = 0;
        friend bool operator==(const RaiseSkill&, const RaiseSkill&) = default;
    };
    // Spends credits rather than xp, unlike the three raise commands before it.
    struct TrainSkill {  // 38
        vornacle_common::SkillType skill{};
        std::uint32_t credits = 0;
        friend bool operator==(const TrainSkill&, const TrainSkill&) = default;
    };
    // Starts the Interaction range GiveItem to AddToTrade. That range sends vendor and trade
    // commands to the inventory handler too.
    struct GiveItem {  // 39
        Guid item;
        Guid target;
        std::uint32_t amount = 0;
        friend bool operator==(const GiveItem&, const GiveItem&) = default;
    };
    // The item list compares element by element, so two Buy values with the same items in a
    // different order are not equal.
    struct Buy {  // 40
        Guid vendor;
        std::vector<vornacle_protocol::ItemProfileActionData> items;
        friend bool operator==(const Buy&, const Buy&) = default;
    };
    struct Sell {  // 41
        Guid vendor;
        std::vector<vornacle_protocol::ItemProfileActionData> items;
        friend bool operator==(const Sell&, const Sell&) = default;
    };
    struct OpenTrade {  // 42
        std::uint32_t partner = 0;
        friend bool operator==(const OpenTrade&, const OpenTrade&) = default;
    };
    struct CloseTrade {  // 43
        friend bool operator==(const CloseTrade&, const CloseTrade&) = default;
    };
    struct AcceptTrade {  // 44
        friend bool operator==(const AcceptTrade&, const AcceptTrade&) = default;
    };
    struct DeclineTrade {  // 45
        friend bool operator==(const DeclineTrade&, const DeclineTrade&) = default;
    };
    struct ResetTrade {  // 46
        friend bool operator==(const ResetTrade&, const ResetTrade&) = default;
    };
    // Names the item by a 32-bit number, not a Guid, unlike most other item commands.
    struct AddToTrade {  // 47
        std::uint32_t item = 0;
        friend bool operator==(const AddToTrade&, const AddToTrade&) = default;
    };
    // Opens the Social range CreateParty to UninviteFromParty, which is dropped outside the world
    // like chat.
    struct CreateParty {  // 48
        std::string name;
        friend bool operator==(const CreateParty&, const CreateParty&) = default;
    };
    struct ShowPartyStatus {  // 49
        friend bool operator==(const ShowPartyStatus&, const ShowPartyStatus&) = default;
    };
    struct InviteToParty {  // 50
        std::uint32_t target = 0;
        friend bool operator==(const InviteToParty&, const InviteToParty&) = default;
    };
    struct PromotePartyLeader {  // 51
        std::uint32_t target = 0;
        friend bool operator==(const PromotePartyLeader&, const PromotePartyLeader&) = default;
    };
    struct LeaveParty {  // 52
        friend bool operator==(const LeaveParty&, const LeaveParty&) = default;
    };
    struct UninviteFromParty {  // 53
        std::uint32_t target = 0;
        friend bool operator==(const UninviteFromParty&, const UninviteFromParty&) = default;
    };
    // Starts the Interaction range CloseContainer to Salvage, which goes back to the inventory
    // handler.
    struct CloseContainer {  // 54
        Guid container;
        friend bool operator==(const CloseContainer&, const CloseContainer&) = default;
    };
    struct UseWithTarget {  // 55
        Guid item;
        Guid target;
        friend bool operator==(const UseWithTarget&, const UseWithTarget&) = default;
    };
    // The tool is a Guid but the salvaged items are raw 32-bit numbers.
    struct Salvage {  // 56
        Guid tool;
        std::vector<std::uint32_t> items;
        friend bool operator==(const Salvage&, const Salvage&) = default;
    };
    // Starts the Interaction range CastTargetedSpell to SetCharacterOption, handled by the
    // progression topic. Spells, both attack kinds and character options all go through that
    // range.
    struct CastTargetedSpell {  // 57
        std::uint32_t target = 0;
        std::uint32_t spell_id = 0;
        friend bool operator==(const CastTargetedSpell&, const CastTargetedSpell&) = default;
    };
    struct CastUntargetedSpell {  // 58
        std::uint32_t spell_id = 0;
        friend bool operator==(const CastUntargetedSpell&, const CastUntargetedSpell&) = default;
    };
    // Power is a float compared with == by the defaulted operator, so only bit-for-bit equal
    // values (apart from ±0) make equal commands.
    struct MeleeAttack {  // 59
        std::uint32_t target = 0;
        vornacle_protocol::AttackHeight height{};
        float power = 0;
        friend bool operator==(const MeleeAttack&, const MeleeAttack&) = default;
    };
    struct MissileAttack {  // 60
        std::uint32_t target = 0;
        vornacle_protocol::AttackHeight height{};
        float accuracy = 0;
        friend bool operator==(const MissileAttack&, const MissileAttack&) = default;
    };
    struct SetCharacterOption {  // 61
        vornacle_common::CharacterOption option{};
        bool enabled = false;
        friend bool operator==(const SetCharacterOption&, const SetCharacterOption&) = default;
    };
    // Names the other player by name, not by Guid or number.
    struct PermitCorpseLoot {  // 62
        std::string player_name;
        friend bool operator==(const PermitCorpseLoot&, const PermitCorpseLoot&) = default;
    };
    struct RevokeCorpseLoot {  // 63
        std::string player_name;
        friend bool operator==(const RevokeCorpseLoot&, const RevokeCorpseLoot&) = default;
    };
    // The confirmation handler passes accept on to respond_to_confirmation and returns that result
    // unchanged.
    struct RespondToConfirmation {  // 64
        bool accept = false;
        friend bool operator==(const RespondToConfirmation&, const RespondToConfirmation&) = default;
    };
    // Starts the System range ChangeCombatMode to RequestDebugSnapshot, which the progression
    // topic serves.
    struct ChangeCombatMode {  // 65
        vornacle_protocol::CombatMode mode{};
        friend bool operator==(const ChangeCombatMode&, const ChangeCombatMode&) = default;
    };
    struct CancelAttack {  // 66
        friend bool operator==(const CancelAttack&, const CancelAttack&) = default;
    };
    struct RequestDebugSnapshot {  // 67
        Guid guid;
        friend bool operator==(const RequestDebugSnapshot&, const RequestDebugSnapshot&) = default;
    };
    // The last alternative. The dispatcher calls disconnect() directly for it.
    struct Disconnect {  // 68
        friend bool operator==(const Disconnect&, const Disconnect&) = default;
    };

    using Value = std::variant<
        Login, SelectCharacter, EnterWorld, CreateCharacter, DeleteCharacter, RestoreCharacter,
        EnterWorldWithSelectedCharacter, Say, Tell, ChannelChat, Emote, SoulEmote, RecallToLifestone,
        TeleportToPklArena, TeleportToMarketplace, RecallToAllegianceHousing, SwearAllegiance, Unswear,
        Suicide, EnterPkLite, Ping, RequestInitialViewState, SetFellowshipUpdatesSubscribed, Identify,
        ReadBookPage, QueryHealth, Use, DropItem, GetItem, StackItem, SplitToContainer, MoveItem,
        GetAndWieldItem, SplitToWield, Drive, RaiseAttribute, RaiseVital, RaiseSkill, TrainSkill,
        GiveItem, Buy, Sell, OpenTrade, CloseTrade, AcceptTrade, DeclineTrade, ResetTrade, AddToTrade,
        CreateParty, ShowPartyStatus, InviteToParty, PromotePartyLeader, LeaveParty, UninviteFromParty,
        CloseContainer, UseWithTarget, Salvage, CastTargetedSpell, CastUntargetedSpell, MeleeAttack,
        MissileAttack, SetCharacterOption, PermitCorpseLoot, RevokeCorpseLoot, RespondToConfirmation,
        ChangeCombatMode, CancelAttack, RequestDebugSnapshot, Disconnect>;
    // value.index() is the key the dispatcher looks up in its route table.
    Value value;

    // Paired with the define macros in command_value.cpp and command_compare.cpp, which
    // instantiate the copies, moves, destruction and equality there.
    VORNACLE_VARIANT_RECORD(ClientCommand)
};

// Sizes the dispatcher's route table, one entry per alternative.
inline constexpr std::size_t kClientCommandKinds = std::variant_size_v<decltype(ClientCommand::value)>;
// Adding or removing an alternative fails here first. The dispatcher's own static_assert then
// requires the new index to be covered by some route.
static_assert(kClientCommandKinds == 69);

}  // namespace vornacle_core::client
