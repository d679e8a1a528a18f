// The game message: a 32-bit opcode and one payload record. Game actions (0xF7B1)
// and game events (0xF7B0) carry envelopes of their own.
//
// The object description, by far the largest payload, is boxed so it does not widen
// every message: reach it as `*alt.data` (it also converts to a const reference).
//
// `GameMessage::unpack` takes the whole received message, beginning at its opcode,
// so that string alignment inside payloads counts from the opcode.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "vornacle_common/variant_record.hpp"
#include "vornacle_protocol/messages/character/types.hpp"
#include "vornacle_protocol/messages/combat/events.hpp"
#include "vornacle_protocol/messages/misc/types.hpp"
#include "vornacle_protocol/messages/object/description.hpp"
#include "vornacle_protocol/messages/object/properties.hpp"
#include "vornacle_protocol/messages/object/state.hpp"
#include "vornacle_protocol/messages/chat/quorin.hpp"
#include "vornacle_protocol/messages/chat/types.hpp"
#include "vornacle_protocol/messages/effects/types.hpp"
#include "vornacle_protocol/messages/envelope.hpp"
#include "vornacle_protocol/messages/inventory/types.hpp"
#include "vornacle_protocol/messages/movement/motion.hpp"
#include "vornacle_protocol/messages/movement/position.hpp"
#include "vornacle_protocol/messages/player/types.hpp"
#include "vornacle_protocol/messages/game_action.hpp"
#include "vornacle_protocol/messages/game_event.hpp"

namespace vornacle_protocol {

// AccountBoot's payload: nothing when there is no reason, else a string16.
struct BootAccountData {
    std::optional<std::string> reason;

    void pack(Writer& w) const;
    static std::optional<BootAccountData> unpack(Reader& r);
    friend bool operator==(const BootAccountData&, const BootAccountData&) = default;
};
VORNACLE_DESCRIBE(BootAccountData, reason)

inline constexpr std::uint32_t kGameActionOpcode = 0xF7B1;
inline constexpr std::uint32_t kGameEventOpcode = 0xF7B0;
inline constexpr std::uint32_t kCharacterDeleteOpcode = 0xF655;

// CharacterDeleteResponse (D) shares 0xF655 with the request: it is that opcode with
// nothing after it, which the reader tells apart itself.
//
// (variant, opcode, payload record) and (variant, opcode) without one, in declaration
// order; F(variant, opcode, record, wire form) for records with a private and a public form.
#define VORNACLE_GAME_MESSAGES(X, E, F, D)                                                                  \
    E(None, 0)                                                                                              \
    X(CharacterList, 0xF658, CharacterListData)                                                             \
    X(CharacterCreate, 0xF656, CharacterCreateRequestData)                                                  \
    X(CharacterCreateResponse, 0xF643, CharacterCreateResponseData)                                         \
    X(CharacterDeleteRequest, kCharacterDeleteOpcode, CharacterDeleteRequestData)                           \
    D(CharacterDeleteResponse, kCharacterDeleteOpcode)                                                      \
    X(CharacterRestoreRequest, 0xF7D9, CharacterRestoreRequestData)                                         \
    X(CharacterEnterWorldRequest, 0xF7C8, CharacterEnterWorldRequestData)                                   \
    X(CharacterEnterWorld, 0xF657, CharacterEnterWorldData)                                                 \
    E(CharacterEnterWorldServerReady, 0xF7DF)                                                               \
    X(ServerName, 0xF7E1, ServerNameData)                                                                   \
    X(ServerMessage, 0xF7E0, ServerMessageData)                                                             \
    X(PlayerKilled, 0x19E, PlayerKilledData)                                                              \
    X(QuorinChat, 0xF7DE, QuorinChatMessageData)                                                            \
    E(DddInterrogation, 0xF7E5)                                                                             \
    X(DddInterrogationResponse, 0xF7E6, DddInterrogationResponseData)                                     \
    X(CharacterError, 0xF659, CharacterErrorData)                                                         \
    X(AccountBoot, 0xF7DC, BootAccountData)                                                                 \
    E(CharacterLogOff, 0xF653)                                                                              \
    X(GameAction, kGameActionOpcode, GameActionMessage)                                                     \
    X(GameEvent, kGameEventOpcode, GameEventMessage)                                                        \
    F(PrivateUpdateAttribute, 0x2E3, UpdateAttribute, PrivateStatUpdate<UpdateAttribute>)                   \
    F(PublicUpdateAttribute, 0x2E4, UpdateAttribute, PublicStatUpdate<UpdateAttribute>)                     \
    F(PrivateUpdateSkill, 0x2DD, UpdateSkill, PrivateStatUpdate<UpdateSkill>)                               \
    F(PublicUpdateSkill, 0x2DE, UpdateSkill, PublicStatUpdate<UpdateSkill>)                                 \
    F(PrivateUpdateSkillLevel, 0x2DF, UpdateSkillLevel, PrivateStatUpdate<UpdateSkillLevel>)                \
    F(PublicUpdateSkillLevel, 0x2E0, UpdateSkillLevel, PublicStatUpdate<UpdateSkillLevel>)                  \
    F(PrivateUpdateVital, 0x2E7, UpdateVital, PrivateStatUpdate<UpdateVital>)                               \
    F(PublicUpdateVital, 0x2E8, UpdateVital, PublicStatUpdate<UpdateVital>)                                 \
    F(PrivateUpdateVitalCurrent, 0x2E9, UpdateVitalCurrent, PrivateStatUpdate<UpdateVitalCurrent>)          \
    X(HearSpeech, 0x2BB, HearSpeechData)                                                                    \
    X(HearRangedSpeech, 0x2BC, HearRangedSpeechData)                                                        \
    X(EmoteText, 0x1E0, EmoteTextData)                                                                      \
    X(SoulEmote, 0x1E2, SoulEmoteData)                                                                      \
    X(ObjectCreate, 0xF745, Boxed<ObjectDescriptionData>)                                                 \
    X(PlayerCreate, 0xF746, PlayerCreateData)                                                               \
    X(UpdateObject, 0xF7DB, Boxed<ObjectDescriptionData>)                                                 \
    X(ObjectDelete, 0xF747, ObjectDeleteData)                                                             \
    X(ObjDescEvent, 0xF625, ObjDescEventData)                                                             \
    X(ForceObjectDescSend, 0xF6EA, ForceObjectDescSendData)                                               \
    X(UpdatePosition, 0xF748, UpdatePositionData)                                                           \
    X(PrivateUpdatePosition, 0x2DB, PrivateUpdatePositionData)                                              \
    X(PublicUpdatePosition, 0x2DC, PublicUpdatePositionData)                                                \
    X(VectorUpdate, 0xF74E, VectorUpdateData)                                                               \
    X(UpdateMotion, 0xF74C, MovementEventData)                                                              \
    X(PlayerTeleport, 0xF751, PlayerTeleportData)                                                           \
    X(AutonomousPosition, 0xF753, ServerAutonomousPositionData)                                             \
    F(PrivateUpdatePropertyInt, 0x2CD, UpdatePropertyInt, PrivateForm<UpdatePropertyInt>)                   \
    F(PublicUpdatePropertyInt, 0x2CE, UpdatePropertyInt, PublicForm<UpdatePropertyInt>)                     \
    F(PrivateUpdatePropertyInt64, 0x2CF, UpdatePropertyInt64, PrivateForm<UpdatePropertyInt64>)             \
    F(PublicUpdatePropertyInt64, 0x2D0, UpdatePropertyInt64, PublicForm<UpdatePropertyInt64>)               \
    F(PrivateUpdatePropertyBool, 0x2D1, UpdatePropertyBool, PrivateForm<UpdatePropertyBool>)                \
    F(PublicUpdatePropertyBool, 0x2D2, UpdatePropertyBool, PublicForm<UpdatePropertyBool>)                  \
    F(PrivateUpdatePropertyFloat, 0x2D3, UpdatePropertyFloat, PrivateForm<UpdatePropertyFloat>)             \
    F(PublicUpdatePropertyFloat, 0x2D4, UpdatePropertyFloat, PublicForm<UpdatePropertyFloat>)               \
    F(PrivateUpdatePropertyString, 0x2D5, UpdatePropertyString, PrivateForm<UpdatePropertyString>)          \
    F(PublicUpdatePropertyString, 0x2D6, UpdatePropertyString, PublicForm<UpdatePropertyString>)            \
    F(PrivateUpdatePropertyDataId, 0x2D7, UpdatePropertyDataId, PrivateForm<UpdatePropertyDataId>)          \
    F(PublicUpdatePropertyDataId, 0x2D8, UpdatePropertyDataId, PublicForm<UpdatePropertyDataId>)            \
    F(PrivateUpdatePropertyInstanceId, 0x2D9, UpdatePropertyInstanceId, PrivateForm<UpdatePropertyInstanceId>)\
    F(PublicUpdatePropertyInstanceId, 0x2DA, UpdatePropertyInstanceId, PublicForm<UpdatePropertyInstanceId>)\
    X(ParentEvent, 0xF749, ParentEventData)                                                               \
    X(PickupEvent, 0xF74A, PickupEventData)                                                               \
    X(InventoryRemoveObject, 0x24, InventoryRemoveObjectData)                                               \
    X(SetStackSize, 0x197, SetStackSizeData)                                                                \
    X(SetState, 0xF74B, SetStateData)                                                                     \
    X(PlaySound, 0xF750, PlaySoundData)                                                                     \
    X(PlayEffect, 0xF755, PlayEffectData)

#define VORNACLE_GAME_MESSAGE_OUTSIDE_TABLE_(Name, Opcode)                        \
    struct Name {                                                                 \
        static constexpr std::uint32_t kOpcode = Opcode;                          \
        static constexpr bool kOutsideTable = true;                               \
        friend bool operator==(const Name&, const Name&) = default;               \
        template <::vornacle_common::DebugWriterOf W>                             \
        friend void describe_to(W& d, const Name&) {                              \
            d.begin(#Name);                                                       \
            d.end();                                                              \
        }                                                                         \
    };

struct GameMessage {
    VORNACLE_GAME_MESSAGES(VORNACLE_ENVELOPE_ALT, VORNACLE_ENVELOPE_EMPTY_ALT, VORNACLE_ENVELOPE_FORM_ALT,
                           VORNACLE_GAME_MESSAGE_OUTSIDE_TABLE_)
    using Unknown = envelope::Unknown;
    using Value = std::variant<VORNACLE_GAME_MESSAGES(VORNACLE_ENVELOPE_NAME, VORNACLE_ENVELOPE_NAME,
                                                      VORNACLE_ENVELOPE_NAME, VORNACLE_ENVELOPE_NAME) Unknown>;

    Value value;

    // The last record of each kind (and of each game event's kind) a stream of messages
    // has met, kept by the caller that decodes the stream into one message, beside it: a
    // message of another kind than the kept one holds is decoded over the last of its own
    // kind, keeping that one's storage (see envelope::Scratch). Empty, it allocates nothing;
    // it takes its records on its first use.
    class Scratch {
    public:
        Scratch();
        Scratch(Scratch&&) noexcept;
        Scratch& operator=(Scratch&&) noexcept;
        ~Scratch();

    private:
        friend struct GameMessage;
        envelope::Scratch<Value>* kinds() { return kinds_ ? kinds_.get() : make_kinds(); }
        // On first use.
        envelope::Scratch<Value>* make_kinds();

        std::unique_ptr<envelope::Scratch<Value>> kinds_;
    };

    void pack(Writer& w) const;
    // No value when the opcode is cut short or the payload fails to decode; an
    // opcode outside the table becomes Unknown with a Warn line. What it gives is built
    // for this decode alone.
    static std::optional<GameMessage> unpack(Reader& r);
    // The same, decoded into `out` where it lives: a caller that keeps one message and
    // decodes each received one into it reuses the alternative and the buffers it holds,
    // and with a scratch the records of the other kinds it has met.
    // On failure `out` is valid but unspecified, and the cursor is restored.
    static bool unpack_into(Reader& r, GameMessage& out, Scratch* scratch = nullptr);

    VORNACLE_DESCRIBED_VARIANT_RECORD(GameMessage)

private:
    [[gnu::noinline]] static bool unpack_other(Reader& r, GameMessage& out, Scratch* scratch);
};

}  // namespace vornacle_protocol
