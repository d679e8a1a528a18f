// The game-action envelope (inside game message 0xF7B1): the client's action
// sequence number and one request, a variant of the action kinds plus Unknown.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "vornacle_common/variant_record.hpp"
#include "vornacle_protocol/messages/book/types.hpp"
#include "vornacle_protocol/messages/chat/actions.hpp"
#include "vornacle_protocol/messages/combat/actions.hpp"
#include "vornacle_protocol/messages/misc/actions.hpp"
#include "vornacle_protocol/messages/object/identify.hpp"
#include "vornacle_protocol/messages/object/state.hpp"
#include "vornacle_protocol/messages/envelope.hpp"
#include "vornacle_protocol/messages/fellowship/types.hpp"
#include "vornacle_protocol/messages/inventory/types.hpp"
#include "vornacle_protocol/messages/magic/actions.hpp"
#include "vornacle_protocol/messages/movement/actions.hpp"
#include "vornacle_protocol/messages/player/actions.hpp"
#include "vornacle_protocol/messages/trade/types.hpp"

namespace vornacle_protocol {

// These payload records are declared here rather than in the topic headers. Each one appears in
// VORNACLE_GAME_ACTIONS below through X, just like records that carry fields.
VORNACLE_EMPTY_RECORD(PingRequestActionData)
VORNACLE_EMPTY_RECORD(LoginCompleteActionData)
VORNACLE_EMPTY_RECORD(TeleToLifestoneActionData)
VORNACLE_EMPTY_RECORD(TeleToPklArenaActionData)
VORNACLE_EMPTY_RECORD(TeleToMarketPlaceActionData)
VORNACLE_EMPTY_RECORD(TeleToMansionActionData)
VORNACLE_EMPTY_RECORD(SuicideActionData)
VORNACLE_EMPTY_RECORD(EnterPkLiteActionData)
VORNACLE_EMPTY_RECORD(CancelAttackActionData)
VORNACLE_EMPTY_RECORD(CloseTradeNegotiationsActionData)
VORNACLE_EMPTY_RECORD(DeclineTradeActionData)
VORNACLE_EMPTY_RECORD(ResetTradeActionData)
VORNACLE_STRING_RECORD(AddPlayerPermissionActionData, player_name)
VORNACLE_STRING_RECORD(RemovePlayerPermissionActionData, player_name)

// (variant, action opcode, payload record), in declaration order.
#define VORNACLE_GAME_ACTIONS(X, E)                                                      \
    X(Jump, 0xF61B, JumpActionData)                                                      \
    X(AutonomousPosition, 0xF753, AutonomousPositionActionData)                          \
    X(AutonomyLevel, 0xF752, AutonomyLevelActionData)                                    \
    X(MoveToState, 0xF61C, MoveToStateActionData)                                        \
    X(TargetedMeleeAttack, 0x8, TargetedMeleeAttackActionData)                         \
    X(TargetedMissileAttack, 0xA, TargetedMissileAttackActionData)                     \
    X(GetAndWieldItem, 0x1A, GetAndWieldItemActionData)                                  \
    X(StackableMerge, 0x54, StackableMergeActionData)                                    \
    X(StackableSplitToContainer, 0x55, StackableSplitToContainerActionData)              \
    X(StackableSplitTo3D, 0x56, StackableSplitTo3DActionData)                            \
    X(StackableSplitToWield, 0x19B, StackableSplitToWieldActionData)                     \
    X(Talk, 0x15, TalkActionData)                                                        \
    X(Tell, 0x5D, TellActionData)                                                        \
    X(SwearAllegiance, 0x1D, SwearAllegianceActionData)                                  \
    X(BreakAllegiance, 0x1E, BreakAllegianceActionData)                                  \
    X(AddPlayerPermission, 0x219, AddPlayerPermissionActionData)                         \
    X(RemovePlayerPermission, 0x21A, RemovePlayerPermissionActionData)                   \
    X(Emote, 0x1DF, EmoteActionData)                                                     \
    X(SoulEmote, 0x1E1, SoulEmoteActionData)                                             \
    X(ChatChannel, 0x147, ChatChannelActionData)                                         \
    X(FellowshipCreate, 0xA2, FellowshipCreateActionData)                                \
    X(FellowshipQuit, 0xA3, FellowshipQuitActionData)                                    \
    X(FellowshipDismiss, 0xA4, FellowshipDismissActionData)                              \
    X(FellowshipRecruit, 0xA5, FellowshipRecruitActionData)                              \
    X(FellowshipAssignNewLeader, 0x290, FellowshipAssignNewLeaderActionData)             \
    X(FellowshipUpdateRequest, 0xA6, FellowshipUpdateRequestActionData)                  \
    X(PingRequest, 0x1E9, PingRequestActionData)                                         \
    X(DropItem, 0x1B, DropItemActionData)                                                \
    X(PutItemInContainer, 0x19, PutItemInContainerActionData)                            \
    X(SalvageItemsWith, 0x27D, SalvageItemsWithActionData)                               \
    X(Use, 0x36, UseActionData)                                                        \
    X(NoLongerViewingContents, 0x195, NoLongerViewingContentsActionData)                 \
    X(UseWithTarget, 0x35, UseWithTargetActionData)                                    \
    X(IdentifyObject, 0xC8, IdentifyObjectActionData)                                  \
    X(QueryHealth, 0x1BF, QueryHealthActionData)                                       \
    X(QueryItemMana, 0x263, QueryItemManaActionData)                                   \
    X(LoginComplete, 0xA1, LoginCompleteActionData)                                      \
    X(TeleToLifestone, 0x63, TeleToLifestoneActionData)                                  \
    X(TeleToPklArena, 0x26, TeleToPklArenaActionData)                                    \
    X(TeleToMarketPlace, 0x28D, TeleToMarketPlaceActionData)                             \
    X(TeleToMansion, 0x278, TeleToMansionActionData)                                     \
    X(Suicide, 0x279, SuicideActionData)                                                 \
    X(EnterPkLite, 0x28F, EnterPkLiteActionData)                                         \
    X(RaiseAttribute, 0x45, RaiseAttributeActionData)                                    \
    X(RaiseVital, 0x44, RaiseVitalActionData)                                            \
    X(RaiseSkill, 0x46, RaiseSkillActionData)                                            \
    X(TrainSkill, 0x47, TrainSkillActionData)                                            \
    X(SetSingleCharacterOption, 0x5, SetSingleCharacterOptionActionData)                 \
    X(GiveObjectRequest, 0xCD, GiveObjectRequestActionData)                              \
    X(CastTargetedSpell, 0x4A, CastTargetedSpellActionData)                              \
    X(CastUntargetedSpell, 0x48, CastUntargetedSpellActionData)                          \
    X(RemoveSpellFromBook, 0x1A8, RemoveSpellFromBookActionData)                         \
    X(ChangeCombatMode, 0x53, ChangeCombatModeActionData)                              \
    X(CancelAttack, 0x1B7, CancelAttackActionData)                                       \
    X(Buy, 0x5F, BuyActionData)                                                          \
    X(Sell, 0x60, SellActionData)                                                        \
    X(BookPageData, 0xAE, BookPageDataActionData)                                        \
    X(ConfirmationResponse, 0x275, ConfirmationResponseActionData)                     \
    X(OpenTradeNegotiations, 0x1F6, OpenTradeNegotiationsActionData)                     \
    X(CloseTradeNegotiations, 0x1F7, CloseTradeNegotiationsActionData)                   \
    X(AddToTrade, 0x1F8, AddToTradeActionData)                                           \
    X(AcceptTrade, 0x1FA, AcceptTradeActionData)                                         \
    X(DeclineTrade, 0x1FB, DeclineTradeActionData)                                       \
    X(ResetTrade, 0x204, ResetTradeActionData)

struct GameAction {
    // Expands the action list once per entry. This list uses only X and no E entries, so the
    // second argument is never invoked. The entries are not in opcode order: 0xF61B comes before
    // 0x8, for example. A new kind therefore means adding one line to the list and raising the
    // count in the static_assert in game_action.cpp.
    VORNACLE_GAME_ACTIONS(VORNACLE_ENVELOPE_ALT, VORNACLE_ENVELOPE_EMPTY_ALT)
    using Unknown = envelope::Unknown;
    using Value = std::variant<VORNACLE_GAME_ACTIONS(VORNACLE_ENVELOPE_NAME, VORNACLE_ENVELOPE_NAME) Unknown>;

    // Unknown is the last alternative, after all the listed kinds, so a listed kind's variant
    // index is its position in VORNACLE_GAME_ACTIONS. Reordering the list changes those indices.
    // Some opcodes, such as 0x147, 0xA3 and 0xA4, also appear in the game-event list; that list is
    // a separate table for GameEvent::Value.
    Value value;

    // Only declares the variant's members here: equality and the debug form are defined in
    // game_action_compare.cpp, and copies, moves and destruction in game_action_value.cpp.
    VORNACLE_DESCRIBED_VARIANT_RECORD(GameAction)
};

struct GameActionMessage {
    // Written before the opcode, as the first 4 bytes of the message.
    std::uint32_t sequence = 0;
    GameAction action;

    // Writes the sequence, then passes the active alternative to envelope::write_alternative;
    // unpack_into reads them back in the same order.
    void pack(Writer& w) const;
    // Unknown action opcodes are kept silently with the rest of the slice.
    static std::optional<GameActionMessage> unpack(Reader& r);
    // The same, decoded into `out` where it lives; on failure `out` is valid but unspecified.
    // With a scratch, an action of another kind than `out` holds is decoded over the last one
    // of its kind kept there (see envelope::Scratch).
    using Scratch = envelope::Scratch<GameAction::Value>;
    // Needs at least 8 bytes for the sequence and the opcode. On false, the reader is back where
    // it started, but `out` may already hold a new sequence. The scratch is optional and defaults
    // to null.
    static bool unpack_into(Reader& r, GameActionMessage& out, Scratch* scratch = nullptr);

    // Compares the sequence and then the action, using GameAction's equality defined in
    // game_action_compare.cpp.
    friend bool operator==(const GameActionMessage&, const GameActionMessage&) = default;
};

// Gives the message the same named-field debug form as the records, with the sequence and the
// action.
VORNACLE_DESCRIBE(GameActionMessage, sequence, action)

}  // namespace vornacle_protocol
