// The game-event envelope (inside game message 0xF7B0): the object the event is
// addressed to, the server's event sequence number and one event, a variant of the
// event kinds plus Unknown.
//
// Some payloads hold copies of the envelope's target and sequence that are never
// on their wire: such a record reads with `unpack(Reader&, Guid target, std::uint32_t
// sequence)`, and its own writer leaves the copies out.
//
// The player description, by far the largest event, and an identification's property
// tables are boxed so they do not widen every event and every game message: reach them
// as `*alt.data`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "vornacle_common/variant_record.hpp"
#include "vornacle_protocol/messages/book/types.hpp"
#include "vornacle_protocol/messages/chat/events.hpp"
#include "vornacle_protocol/messages/combat/events.hpp"
#include "vornacle_protocol/messages/misc/events.hpp"
#include "vornacle_protocol/messages/object/identify.hpp"
#include "vornacle_protocol/messages/object/state.hpp"
#include "vornacle_protocol/messages/chat/quorin.hpp"
#include "vornacle_protocol/messages/envelope.hpp"
#include "vornacle_protocol/messages/fellowship/types.hpp"
#include "vornacle_protocol/messages/inventory/types.hpp"
#include "vornacle_protocol/messages/magic/events.hpp"
#include "vornacle_protocol/messages/player/events.hpp"
#include "vornacle_protocol/messages/trade/types.hpp"

namespace vornacle_protocol {

VORNACLE_EMPTY_RECORD(PingResponseEventData)
VORNACLE_STRING_RECORD(CommunicationTransientStringEventData, message)

// (variant, event opcode, payload record) and (variant, opcode) without one, in declaration order.
#define VORNACLE_GAME_EVENTS(X, E)                                                          \
    X(PlayerDescription, 0x13, Boxed<PlayerDescriptionEventData>)                           \
    X(PingResponse, 0x1EA, PingResponseEventData)                                           \
    X(ViewContents, 0x196, ViewContentsEventData)                                           \
    X(InventoryPutObjInContainer, 0x22, InventoryPutObjInContainerEventData)                \
    X(InventoryPutObjectIn3D, 0x19A, InventoryPutObjectIn3DEventData)                       \
    X(WieldObject, 0x23, WieldObjectEventData)                                              \
    X(Tell, 0x2BD, TellEventData)                                                           \
    X(ChannelBroadcast, 0x147, ChannelBroadcastEventData)                                   \
    X(SetQuorinChatChannels, 0x295, SetQuorinChatChannelsEventData)                         \
    X(PopupString, 0x4, PopupStringEventData)                                             \
    X(CommunicationTransientString, 0x2EB, CommunicationTransientStringEventData)           \
    E(StartGame, 0x282)                                                                     \
    X(AttackDone, 0x1A7, AttackDoneEventData)                                             \
    X(AttackerNotification, 0x1B1, AttackerNotificationEventData)                         \
    X(DefenderNotification, 0x1B2, DefenderNotificationEventData)                         \
    X(EvasionAttackerNotification, 0x1B3, EvasionAttackerNotificationEventData)           \
    X(EvasionDefenderNotification, 0x1B4, EvasionDefenderNotificationEventData)           \
    E(CombatCommenceAttack, 0x1B8)                                                          \
    X(VictimNotification, 0x1AC, VictimNotificationEventData)                             \
    X(KillerNotification, 0x1AD, KillerNotificationEventData)                             \
    X(MagicUpdateEnchantment, 0x2C2, MagicUpdateEnchantmentEventData)                       \
    X(MagicUpdateMultipleEnchantments, 0x2C4, MagicUpdateMultipleEnchantmentsEventData)     \
    X(MagicRemoveEnchantment, 0x2C3, MagicRemoveEnchantmentEventData)                       \
    X(MagicRemoveMultipleEnchantments, 0x2C5, MagicRemoveMultipleEnchantmentsEventData)     \
    X(MagicPurgeEnchantments, 0x2C6, MagicPurgeEnchantmentsEventData)                       \
    X(MagicPurgeBadEnchantments, 0x312, MagicPurgeBadEnchantmentsEventData)                 \
    X(MagicUpdateSpell, 0x2C1, MagicUpdateSpellEventData)                                   \
    X(MagicRemoveSpell, 0x1A8, MagicRemoveSpellEventData)                                   \
    X(MagicDispelEnchantment, 0x2C7, MagicDispelEnchantmentEventData)                       \
    X(MagicDispelMultipleEnchantments, 0x2C8, MagicDispelMultipleEnchantmentsEventData)     \
    X(WeenieError, 0x28A, WeenieErrorEventData)                                           \
    X(WeenieErrorWithString, 0x28B, WeenieErrorWithStringEventData)                       \
    X(UseDone, 0x1C7, UseDoneEventData)                                                   \
    X(IdentifyObjectResponse, 0xC9, Boxed<IdentifyObjectResponseEventData>)               \
    X(InventoryServerSaveFailed, 0xA0, InventoryServerSaveFailedEventData)                  \
    X(CharacterConfirmationRequest, 0x274, CharacterConfirmationRequestEventData)         \
    X(CharacterConfirmationDone, 0x276, CharacterConfirmationDoneEventData)               \
    X(CloseGroundContainer, 0x52, CloseGroundContainerEventData)                            \
    X(UpdateHealth, 0x1C0, UpdateHealthEventData)                                         \
    X(QueryItemManaResponse, 0x264, QueryItemManaResponseEventData)                       \
    X(FellowshipFullUpdate, 0x2BE, FellowshipFullUpdateEventData)                           \
    E(FellowshipDisband, 0x2BF)                                                             \
    X(FellowshipUpdateFellow, 0x2C0, FellowshipUpdateFellowEventData)                       \
    X(RegisterTrade, 0x1FD, RegisterTradeEventData)                                         \
    X(OpenTrade, 0x1FE, OpenTradeEventData)                                                 \
    X(CloseTrade, 0x1FF, CloseTradeEventData)                                               \
    X(AddToTrade, 0x200, AddToTradeEventData)                                               \
    X(AcceptTrade, 0x202, AcceptTradeEventData)                                             \
    X(DeclineTrade, 0x203, DeclineTradeEventData)                                           \
    X(ResetTrade, 0x205, ResetTradeEventData)                                               \
    X(TradeFailure, 0x207, TradeFailureEventData)                                           \
    E(ClearTradeAcceptance, 0x208)                                                          \
    X(BookDataResponse, 0xB4, BookDataResponseEventData)                                    \
    X(BookPageDataResponse, 0xB8, BookPageDataResponseEventData)                            \
    X(ApproachVendor, 0x62, ApproachVendorEventData)                                        \
    X(FellowshipQuit, 0xA3, FellowshipQuitEventData)                                        \
    X(FellowshipDismiss, 0xA4, FellowshipDismissEventData)                                  \
    E(FellowshipFellowUpdateDone, 0x1C9)                                                    \
    E(FellowshipFellowStatsDone, 0x1CA)

struct GameEvent {
    VORNACLE_GAME_EVENTS(VORNACLE_ENVELOPE_ALT, VORNACLE_ENVELOPE_EMPTY_ALT)
    using Unknown = envelope::Unknown;
    using Value = std::variant<VORNACLE_GAME_EVENTS(VORNACLE_ENVELOPE_NAME, VORNACLE_ENVELOPE_NAME) Unknown>;

    Value value;

    VORNACLE_DESCRIBED_VARIANT_RECORD(GameEvent)
};

struct GameEventMessage {
    Guid target;
    std::uint32_t sequence = 0;
    GameEvent event;

    void pack(Writer& w) const;
    // Unknown event opcodes are kept with the rest of the slice and logged at Warn.
    static std::optional<GameEventMessage> unpack(Reader& r);
    // The same, decoded into `out` where it lives; on failure `out` is valid but unspecified.
    // With a scratch, an event of another kind than `out` holds is decoded over the last one
    // of its kind kept there (see envelope::Scratch).
    using Scratch = envelope::Scratch<GameEvent::Value>;
    static bool unpack_into(Reader& r, GameEventMessage& out, Scratch* scratch = nullptr);

    friend bool operator==(const GameEventMessage&, const GameEventMessage&) = default;
};

VORNACLE_DESCRIBE(GameEventMessage, target, sequence, event)

}  // namespace vornacle_protocol
