#include "vornacle_protocol/messages/game_message.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <new>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "vornacle_common/testing/log_capture.hpp"

namespace vornacle_protocol {
namespace {

using vornacle_common::testing::LogCapture;

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes u32(std::uint32_t v) { return {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)}; }

std::optional<GameMessage> decode(const Bytes& bytes, std::size_t* cursor = nullptr) {
    Reader r(bytes);
    auto m = GameMessage::unpack(r);
    if (cursor) *cursor = r.cursor();
    return m;
}

TEST(ProtocolGameMessage, ShortAndEmptyOpcodes) {
    std::size_t cursor = 99;
    EXPECT_EQ(decode({0, 0, 0}, &cursor), std::nullopt);
    EXPECT_EQ(cursor, 0u);
    auto none = decode({0, 0, 0, 0}, &cursor);
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(std::holds_alternative<GameMessage::None>(none->value));
    EXPECT_EQ(cursor, 4u);
    for (std::uint32_t op : {0xF653u, 0xF7DFu, 0xF7E5u}) {
        auto m = decode(u32(op));
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ(to_bytes(*m), u32(op));
    }
}

TEST(ProtocolGameMessage, AccountBootReasonIsOptional) {
    auto bare = decode(u32(0xF7DC));
    ASSERT_TRUE(bare.has_value());
    EXPECT_EQ(std::get<GameMessage::AccountBoot>(bare->value).data.reason, std::nullopt);
    EXPECT_EQ(decode(concat({u32(0xF7DC), {0x01}})), std::nullopt);
    const GameMessage with{GameMessage::AccountBoot{BootAccountData{"bye"}}};
    EXPECT_EQ(decode(to_bytes(with)), with);
}

TEST(ProtocolGameMessage, UnknownOpcodeKeepsBytesAndWarns) {
    LogCapture capture{"vornacle_protocol::messages::game_message::unpack"};
    const Bytes bytes = concat({u32(0x12345678), {1, 2, 3, 4, 5, 6}});
    std::size_t cursor = 0;
    auto m = decode(bytes, &cursor);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(*m, (GameMessage{GameMessage::Unknown{0x12345678, {1, 2, 3, 4, 5, 6}}}));
    EXPECT_EQ(cursor, bytes.size());
    EXPECT_TRUE(capture.contains(spdlog::level::warn, "<<< Unknown Opcode: 12345678 Data Len: 6"));
    EXPECT_EQ(to_bytes(*m), bytes);

    // An unassigned opcode between assigned ones is unknown too.
    auto between = decode(u32(0x1E1));
    ASSERT_TRUE(between.has_value());
    EXPECT_TRUE(std::holds_alternative<GameMessage::Unknown>(between->value));
}

TEST(ProtocolGameMessage, UnknownWithAKnownOpcodeRereadsAsThatKind) {
    const GameMessage unknown{GameMessage::Unknown{0xF653, {}}};
    auto back = decode(to_bytes(unknown));
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(std::holds_alternative<GameMessage::CharacterLogOff>(back->value));
}

TEST(ProtocolGameAction, EnvelopeHeaderAndUnknownActions) {
    const Bytes seven = concat({u32(kGameActionOpcode), {1, 0, 0, 0, 0xE9, 0x01, 0}});
    EXPECT_EQ(decode(seven), std::nullopt);

    const Bytes ping = concat({u32(kGameActionOpcode), u32(5), u32(0x1E9)});
    auto m = decode(ping);
    ASSERT_TRUE(m.has_value());
    const auto& action = std::get<GameMessage::GameAction>(m->value).data;
    EXPECT_EQ(action.sequence, 5u);
    EXPECT_TRUE(std::holds_alternative<GameAction::PingRequest>(action.action.value));

    LogCapture capture{"vornacle_protocol::messages::game_message::unpack"};
    const Bytes odd = concat({u32(kGameActionOpcode), u32(1), u32(0xBEEF), {7, 8, 9}});
    auto unknown = decode(odd);
    ASSERT_TRUE(unknown.has_value());
    EXPECT_EQ(std::get<GameMessage::GameAction>(unknown->value).data.action,
              (GameAction{GameAction::Unknown{0xBEEF, {7, 8, 9}}}));
    EXPECT_EQ(to_bytes(*unknown), odd);
    EXPECT_TRUE(capture.records().empty());  // unknown actions are kept silently
}

TEST(ProtocolGameAction, EmptyRecordsPackToEightBytes) {
    for (const GameAction& a : {GameAction{GameAction::PingRequest{}}, GameAction{GameAction::Suicide{}},
                                GameAction{GameAction::ResetTrade{}}}) {
        EXPECT_EQ(to_bytes(GameActionMessage{3, a}).size(), 8u);
    }
    const GameActionMessage permission{9, GameAction{GameAction::AddPlayerPermission{{"Bob"}}}};
    Bytes bytes = to_bytes(GameMessage{GameMessage::GameAction{permission}});
    EXPECT_EQ(bytes.size(), 4u + 8 + 2 + 3 + 3);  // string padded from the message start
    EXPECT_EQ(decode(bytes), (GameMessage{GameMessage::GameAction{permission}}));
}

TEST(ProtocolGameEvent, EnvelopeHeaderAndUnknownEvents) {
    EXPECT_EQ(decode(concat({u32(kGameEventOpcode), {1, 2, 3}})), std::nullopt);
    EXPECT_EQ(decode(concat({u32(kGameEventOpcode), u32(1), u32(2), {0x82, 0x02, 0}})), std::nullopt);

    auto start = decode(concat({u32(kGameEventOpcode), u32(0x50000001), u32(7), u32(0x282)}));
    ASSERT_TRUE(start.has_value());
    const auto& event = std::get<GameMessage::GameEvent>(start->value).data;
    EXPECT_EQ(event.target, Guid{0x50000001});
    EXPECT_EQ(event.sequence, 7u);
    EXPECT_TRUE(std::holds_alternative<GameEvent::StartGame>(event.event.value));

    LogCapture capture{"vornacle_protocol::messages::game_event"};
    const Bytes odd = concat({u32(kGameEventOpcode), u32(0x50000001), u32(9), u32(3), {1, 2, 3, 4, 5}});
    auto unknown = decode(odd);
    ASSERT_TRUE(unknown.has_value());
    EXPECT_TRUE(capture.contains(spdlog::level::warn, "<<< Unknown GameEvent Opcode: 00000003 Target: 50000001 Seq: 9"));
    EXPECT_EQ(to_bytes(*unknown), odd);
}

TEST(ProtocolGameMessage, DebugFormNamesVariantsAndFields) {
    const GameMessage m{GameMessage::GameAction{GameActionMessage{1, GameAction{GameAction::PingRequest{}}}}};
    EXPECT_EQ(fmt::format("{}", m),
              "GameAction(GameActionMessage { sequence: 1, action: PingRequest(PingRequestActionData) })");
}

}  // namespace
}  // namespace vornacle_protocol

namespace vornacle_protocol {
namespace {

TEST(ProtocolGameMessage, DeleteRequestAndResponseShareAnOpcode) {
    const Bytes opcode = u32(kCharacterDeleteOpcode);
    std::size_t cursor = 0;
    auto response = decode(opcode, &cursor);
    ASSERT_TRUE(response.has_value());
    EXPECT_TRUE(std::holds_alternative<GameMessage::CharacterDeleteResponse>(response->value));
    EXPECT_EQ(cursor, 4u);
    EXPECT_EQ(to_bytes(*response), opcode);

    const GameMessage request{GameMessage::CharacterDeleteRequest{CharacterDeleteRequestData{"acct", 2}}};
    EXPECT_EQ(decode(to_bytes(request)), request);
    EXPECT_EQ(decode(concat({opcode, {1, 0}})), std::nullopt);
}

TEST(ProtocolGameMessage, PrivateAndPublicFormsCarryOneRecord) {
    const Bytes private_vital = concat({u32(0x2E9), {7}, u32(2), u32(55)});
    auto m = decode(private_vital);
    ASSERT_TRUE(m.has_value());
    const auto& current = std::get<GameMessage::PrivateUpdateVitalCurrent>(m->value).data;
    EXPECT_EQ(current.sequence, 7);
    EXPECT_EQ(current.object_guid, std::nullopt);
    EXPECT_EQ(to_bytes(*m), private_vital);

    UpdateAttribute attribute;
    attribute.sequence = 3;
    attribute.object_guid = Guid{0x50000001};
    attribute.attribute = 1;
    const GameMessage pub{GameMessage::PublicUpdateAttribute{attribute}};
    const Bytes bytes = to_bytes(pub);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 9), concat({u32(0x2E4), {3}, u32(0x50000001)}));
    EXPECT_EQ(decode(bytes), pub);
}

TEST(ProtocolGameMessage, EventHeaderCopiesAreFilledOnReadAndNeverWritten) {
    const GameEventMessage purge{Guid{0x50000001}, 9,
                                 GameEvent{GameEvent::MagicPurgeBadEnchantments{{Guid{0x12345678}, 1}}}};
    const Bytes bytes = to_bytes(GameMessage{GameMessage::GameEvent{purge}});
    EXPECT_EQ(bytes.size(), 16u);
    auto back = decode(bytes);
    ASSERT_TRUE(back.has_value());
    const auto& record = std::get<GameEvent::MagicPurgeBadEnchantments>(
                             std::get<GameMessage::GameEvent>(back->value).data.event.value)
                             .data;
    EXPECT_EQ(record.target, Guid{0x50000001});
    EXPECT_EQ(record.sequence, 9u);
}

// Decodes each payload of `stream` in turn into `reused` (with `scratch`, if given) and
// checks it against a fresh decode of the same bytes: the same outcome, the same cursor,
// the same message.
void expect_decodes_into_like_fresh(const std::vector<Bytes>& stream, GameMessage& reused,
                                    GameMessage::Scratch* scratch = nullptr) {
    for (std::size_t i = 0; i < stream.size(); ++i) {
        Reader fresh_reader(stream[i]);
        const auto fresh = GameMessage::unpack(fresh_reader);
        Reader r(stream[i]);
        ASSERT_EQ(GameMessage::unpack_into(r, reused, scratch), fresh.has_value()) << i;
        EXPECT_EQ(r.cursor(), fresh_reader.cursor()) << i;
        if (fresh) {
            EXPECT_EQ(reused, *fresh) << i;
        }
    }
}

// One message reused for a whole stream must hold exactly what a fresh decode gives,
// whatever the kind it held before: nothing of an earlier message may linger.
TEST(ProtocolGameMessage, DecodingIntoAReusedMessageMatchesAFreshDecode) {
    ObjectDescriptionData full;
    full.physics_flags = PhysicsDescriptionFlag::POSITION | PhysicsDescriptionFlag::VELOCITY;
    full.pos = vornacle_common::WorldPosition{0x12340011, {10, 20, 30}, {1, 0, 0, 0}};
    full.velocity = vornacle_common::Vector3{1, 0, 0};
    full.public_weenie_desc.guid = Guid{0x80001000};
    full.public_weenie_desc.name = "Rusty Sword";
    ObjectDescriptionData bare;
    bare.public_weenie_desc.guid = Guid{0x80001001};

    PlayerDescriptionEventData rich;
    rich.properties.apply_raw_int(25, 10);
    rich.properties.apply_raw_string(1, "Hala");
    rich.spells = {{1, 2.0f}, {7, 1.0f}};
    rich.inventory = {{Guid{0x80000001}, 0}};
    PlayerDescriptionEventData plain;
    plain.properties.apply_raw_int(1, 3);

    const auto event = [](PlayerDescriptionEventData d) {
        return GameMessage{GameMessage::GameEvent{GameEventMessage{Guid{0x50000001}, 2, GameEvent{GameEvent::PlayerDescription{d}}}}};
    };
    const GameMessage speech{GameMessage::HearSpeech{HearSpeechData{"Well met", 0x80001000, "Guard", 2}}};
    UpdatePositionData moving;
    moving.guid = Guid{0x80001000};
    moving.pos.flags = UpdatePositionFlag::HAS_VELOCITY | UpdatePositionFlag::HAS_PLACEMENT_ID;
    moving.pos.pos = vornacle_common::WorldPosition{0x12340011, {1, 2, 3}, {1, 0.5f, 0.25f, 0.125f}};
    moving.pos.velocity = vornacle_common::Vector3{4, 5, 6};
    moving.pos.placement_id = 7;
    UpdatePositionData still;
    still.guid = Guid{0x80001001};
    still.pos.flags = UpdatePositionFlag::ORIENTATION_HAS_NO_X | UpdatePositionFlag::ORIENTATION_HAS_NO_Y;
    still.pos.pos = vornacle_common::WorldPosition{0x12340012, {1, 2, 3}, {1, 0, 0, 0.5f}};
    Bytes cut = to_bytes(speech);
    cut.resize(cut.size() - 4);

    const std::vector<Bytes> stream = {
        to_bytes(GameMessage{GameMessage::ObjectCreate{full}}), to_bytes(GameMessage{GameMessage::ObjectCreate{bare}}),
        to_bytes(speech), to_bytes(event(rich)), to_bytes(event(plain)), concat({u32(0x12345678), {9, 9}}),
        cut, to_bytes(GameMessage{GameMessage::UpdateObject{full}}), to_bytes(speech), u32(kCharacterDeleteOpcode),
        to_bytes(GameMessage{GameMessage::UpdatePosition{moving}}), to_bytes(GameMessage{GameMessage::UpdatePosition{still}}),
    };
    GameMessage reused;
    ASSERT_NO_FATAL_FAILURE(expect_decodes_into_like_fresh(stream, reused));
    GameMessage kept;
    GameMessage::Scratch scratch;
    ASSERT_NO_FATAL_FAILURE(expect_decodes_into_like_fresh(stream, kept, &scratch));
}

// A message of the kind the reused one holds is read over it: its texts keep their storage
// when the new ones fit, and nothing of the earlier texts or numbers remains, whether the
// new text is shorter, empty, not plain ASCII, or the message is cut short.
TEST(ProtocolGameMessage, ChatReadOverChatOfItsKindKeepsStorageAndNothingElse) {
    const auto speech = [](std::string message, std::uint32_t sender, std::string name, std::uint32_t type) {
        return to_bytes(GameMessage{GameMessage::HearSpeech{HearSpeechData{std::move(message), sender, std::move(name), type}}});
    };
    const auto emote = [](std::uint32_t sender, std::string name, std::string text) {
        return to_bytes(GameMessage{GameMessage::EmoteText{EmoteTextData{sender, std::move(name), std::move(text)}}});
    };
    Bytes cut = speech("Cut short before its type", 5, "Guard", 2);
    cut.resize(cut.size() - 4);
    const std::vector<Bytes> stream = {
        speech("A greeting far longer than any short string could hold", 0x80001000, "A guard of the long name", 2),
        speech("Hi", 0x80001001, "Bo", 0),
        speech("", 0, "", 0),
        speech("Caf\xC3\xA9 au lait", 7, "Cl\xC3\xA9ment", 3),
        cut,
        speech("Well met, traveller!", 0x80001002, "Guard", 2),
        emote(0x80001003, "A dancer with a long name indeed", "dances a long and winding dance"),
        emote(0x80001004, "Al", ""),
    };
    GameMessage reused;
    ASSERT_NO_FATAL_FAILURE(expect_decodes_into_like_fresh(stream, reused));

    Reader first(stream[0]);
    ASSERT_TRUE(GameMessage::unpack_into(first, reused));
    const char* storage = std::get<GameMessage::HearSpeech>(reused.value).data.message.data();
    Reader second(stream[1]);
    ASSERT_TRUE(GameMessage::unpack_into(second, reused));
    EXPECT_EQ(std::get<GameMessage::HearSpeech>(reused.value).data.message.data(), storage);
}

// With a scratch, a message of each kind is decoded over the last record of its kind, which
// it must overwrite whole: here every kind comes back after others, rich after bare and
// bare after rich, and a description after an event of another kind.
TEST(ProtocolGameMessage, ARecordLeftByAnEarlierDecodeKeepsNothingOfIt) {
    ObjectDescriptionData full;
    full.physics_flags = PhysicsDescriptionFlag::MOVEMENT | PhysicsDescriptionFlag::POSITION |
                         PhysicsDescriptionFlag::CHILDREN | PhysicsDescriptionFlag::OBJSCALE;
    full.movement_data = Bytes{1, 2, 3, 4};
    full.autonomous_movement = true;
    full.pos = vornacle_common::WorldPosition{0x12340011, {10, 20, 30}, {1, 0, 0, 0}};
    full.children = std::vector<PhysicsChildData>{{Guid{0x80000001}, 2}};
    full.obj_scale = 2.0f;
    full.sequences = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    full.model_data.header = ModelData::kListsHeader;
    full.model_data.extra = {1, 0, 0};
    full.model_data.palette_id = kPaletteIdBase + 5;
    full.model_data.sub_palettes = {{kPaletteIdBase + 7, 1, 2}};
    full.public_weenie_desc.guid = Guid{0x80001000};
    full.public_weenie_desc.weenie_flags = WeenieHeaderFlag::PLURAL_NAME | WeenieHeaderFlag::VALUE;
    full.public_weenie_desc.name = "A name longer than any short string holds";
    full.public_weenie_desc.icon_id = kIconIdBase + 3;
    full.public_weenie_desc.plural_name = "Swords";
    full.public_weenie_desc.value = 12;
    ObjectDescriptionData bare;
    bare.public_weenie_desc.guid = Guid{0x80001001};
    bare.public_weenie_desc.name = "";
    bare.public_weenie_desc.icon_id = kIconIdBase;
    // As a decode gives them: the header's sequence copied in, one (empty) spell bar.
    PlayerDescriptionEventData rich;
    rich.guid = Guid{0x50000001};
    rich.sequence = 2;
    rich.hotbar_spells = {{}};
    rich.properties.apply_raw_int(25, 10);
    rich.inventory = {{Guid{0x80000001}, 0}};
    PlayerDescriptionEventData plain;
    plain.guid = Guid{0x50000001};
    plain.sequence = 2;
    plain.hotbar_spells = {{}};

    const auto event = [](const PlayerDescriptionEventData& d) {
        return GameMessage{GameMessage::GameEvent{GameEventMessage{d.guid, d.sequence, GameEvent{GameEvent::PlayerDescription{d}}}}};
    };
    const GameMessage purge{GameMessage::GameEvent{GameEventMessage{
        Guid{0x50000001}, 2, GameEvent{GameEvent::MagicPurgeBadEnchantments{{Guid{0x50000001}, 2}}}}}};
    const GameMessage speech{GameMessage::HearSpeech{HearSpeechData{"Well met", 0x80001000, "Guard", 2}}};
    const std::vector<GameMessage> stream = {
        GameMessage{GameMessage::ObjectCreate{full}}, speech, GameMessage{GameMessage::ObjectCreate{bare}},
        GameMessage{GameMessage::UpdateObject{full}}, event(rich), speech, GameMessage{GameMessage::UpdateObject{bare}},
        purge, event(plain), GameMessage{GameMessage::ObjectCreate{full}}, event(rich),
    };
    GameMessage kept;
    GameMessage::Scratch scratch;
    const ObjectDescriptionData* first_create = nullptr;
    for (std::size_t i = 0; i < stream.size(); ++i) {
        const Bytes bytes = to_bytes(stream[i]);
        Reader r(bytes);
        ASSERT_TRUE(GameMessage::unpack_into(r, kept, &scratch)) << i;
        EXPECT_EQ(kept, stream[i]) << i;
        EXPECT_EQ(decode(bytes), stream[i]) << i;
        if (const auto* create = std::get_if<GameMessage::ObjectCreate>(&kept.value)) {
            // Every create, after messages of other kinds, is decoded over the record of the first.
            if (first_create == nullptr) first_create = &*create->data;
            EXPECT_EQ(&*create->data, first_create) << i;
        }
    }
}

// A payload cut short fails the whole message and leaves the cursor where the message
// began, before its opcode, whichever road its kind takes (a wire form, a record, a boxed
// record, a nested envelope), with or without a scratch.
TEST(ProtocolGameMessage, ACutPayloadLeavesTheCursorBeforeTheOpcode) {
    ObjectDescriptionData object;
    object.public_weenie_desc.name = "Rusty Sword";
    UpdateVitalCurrent vital;
    vital.current = 120;
    const std::vector<GameMessage> kinds = {
        GameMessage{GameMessage::PrivateUpdateVitalCurrent{vital}},
        GameMessage{GameMessage::HearSpeech{HearSpeechData{"Well met", 0x80001000, "Guard", 2}}},
        GameMessage{GameMessage::ObjectCreate{object}},
        GameMessage{GameMessage::GameEvent{GameEventMessage{
            Guid{0x50000001}, 2, GameEvent{GameEvent::MagicPurgeBadEnchantments{{Guid{0x50000001}, 2}}}}}},
    };
    GameMessage kept;
    GameMessage::Scratch scratch;
    for (const GameMessage& m : kinds) {
        Bytes cut = to_bytes(m);
        cut.resize(cut.size() - 4);  // past any padding
        Reader fresh(cut);
        EXPECT_EQ(GameMessage::unpack(fresh), std::nullopt) << vornacle_common::debug_string(m);
        EXPECT_EQ(fresh.cursor(), 0u) << vornacle_common::debug_string(m);
        Reader into(cut);
        EXPECT_FALSE(GameMessage::unpack_into(into, kept, &scratch)) << vornacle_common::debug_string(m);
        EXPECT_EQ(into.cursor(), 0u) << vornacle_common::debug_string(m);
    }
}

// With a scratch, a record that owns texts keeps their storage across messages of other
// kinds, plain records (a vital, a position) among them.
TEST(ProtocolGameMessage, TextsKeepTheirStorageAcrossOtherKinds) {
    const GameMessage speech{GameMessage::HearSpeech{
        HearSpeechData{"A greeting far longer than any short string could hold", 0x80001000, "Guard", 2}}};
    UpdateVitalCurrent vital;
    vital.vital = 2;
    vital.current = 120;
    UpdatePositionData position;
    position.guid = Guid{0x80001000};
    position.pos.pos = vornacle_common::WorldPosition{0x12340011, {1, 2, 3}, {1, 0, 0, 0}};
    const std::vector<GameMessage> stream = {speech, GameMessage{GameMessage::PrivateUpdateVitalCurrent{vital}},
                                             GameMessage{GameMessage::UpdatePosition{position}}, speech};
    GameMessage kept;
    GameMessage::Scratch scratch;
    const char* storage = nullptr;
    for (std::size_t i = 0; i < stream.size(); ++i) {
        const Bytes bytes = to_bytes(stream[i]);
        Reader r(bytes);
        ASSERT_TRUE(GameMessage::unpack_into(r, kept, &scratch)) << i;
        EXPECT_EQ(kept, stream[i]) << i;
        if (const auto* held = std::get_if<GameMessage::HearSpeech>(&kept.value)) {
            if (storage == nullptr) storage = held->data.message.data();
            EXPECT_EQ(held->data.message.data(), storage) << i;
        }
    }
}

// A decoder's new record is built by the default constructor alone, with no zeroing pass
// first: every member must have its initialiser, or it would start from whatever the heap held.
TEST(ProtocolGameMessage, BoxedRecordsNeedNoZeroingPass) {
    const auto starts_as_default = []<class T>(std::type_identity<T>) {
        alignas(T) std::array<std::byte, sizeof(T)> storage;
        storage.fill(std::byte{0xA5});
        T* record = new (storage.data()) T;
        const bool same = *record == T{};
        record->~T();
        return same;
    };
    EXPECT_TRUE(starts_as_default(std::type_identity<ObjectDescriptionData>{}));
    EXPECT_TRUE(starts_as_default(std::type_identity<PlayerDescriptionEventData>{}));
}

// The player and object descriptions are boxed: they do not set the size of every message.
TEST(ProtocolGameMessage, LargePayloadsAreBoxed) {
    EXPECT_LT(sizeof(GameEvent), sizeof(PlayerDescriptionEventData));
    EXPECT_LT(sizeof(GameMessage), sizeof(ObjectDescriptionData));
    const GameEvent::PlayerDescription empty{};
    EXPECT_EQ(*empty.data, PlayerDescriptionEventData{});  // reads as a default record without allocating
    GameEvent::PlayerDescription copy = empty;
    copy.data->wee_type = 7;
    EXPECT_EQ(empty.data->wee_type, 0u);
    EXPECT_NE(copy, empty);
}


// --- A record's promise to be read whole ---------------------------------------------
// A record that declares kFieldsCoverAllMembers is decoded over an earlier value of its
// kind, and a member its field list does not name would keep that value's. The list is run
// by a runner that reads nothing and counts the members it names, against the number of
// members the record has.

// Converts to any member type: a record takes as many of these as it has members.
struct AnyMember {
    template <class T>
        requires(!vornacle_common::is_optional<T>::value)  // an optional takes its value's
    operator T() const;
};

template <class T, class... Members>
constexpr std::size_t member_count() {
    if constexpr (requires { T{Members{}..., AnyMember{}}; }) {
        return member_count<T, Members..., AnyMember>();
    } else {
        return sizeof...(Members);
    }
}

// A field runner that reads nothing: it notes each member the list names, once.
class MemberCounter {
public:
    static constexpr bool kReading = true;

    template <class Enc, class T>
    bool operator()(const Enc&, T& field) {
        note(&field);
        return true;
    }
    template <class Enc, class T, class... Absent>
    bool operator()(const Enc&, bool, T& field, const Absent&...) {
        note(&field);
        return true;
    }
    bool align4() { return true; }

    std::size_t named() const { return named_.size(); }

private:
    void note(const void* member) {
        if (std::ranges::find(named_, member) == named_.end()) named_.push_back(member);
    }
    std::vector<const void*> named_;
};

template <class T>
bool names_every_member() {
    T record{};
    MemberCounter counter;
    T::fields(counter, record);
    return counter.named() == member_count<T>();
}

template <class T>
struct Unboxed {
    using type = T;
};
template <class T>
struct Unboxed<Boxed<T>> {
    using type = T;
};

// Every payload of the three envelopes that makes the promise, boxed or not.
template <class Variant>
std::size_t check_promised_payloads() {
    std::size_t checked = 0;
    [&]<class... Alts>(std::type_identity<std::variant<Alts...>>) {
        (
            [&] {
                if constexpr (envelope::HasPayload<Alts>) {
                    using Payload = typename Unboxed<decltype(Alts::data)>::type;
                    if constexpr (FieldsCoverAllMembers<Payload>) {
                        EXPECT_TRUE(names_every_member<Payload>()) << typeid(Payload).name();
                        ++checked;
                    }
                }
            }(),
            ...);
    }(std::type_identity<Variant>{});
    return checked;
}

struct NamesOneOfTwo {
    std::uint32_t named = 0;
    std::optional<std::string> forgotten;
    template <class Io, class Self>
    static bool fields(Io& io, Self& d) {
        return io(wire::u32, d.named);
    }
};

TEST(ProtocolGameMessage, RecordsReadOverEarlierOnesNameEveryMember) {
    EXPECT_FALSE(names_every_member<NamesOneOfTwo>());  // the check itself sees a forgotten member
    EXPECT_TRUE(names_every_member<HearSpeechData>());
    EXPECT_GT(check_promised_payloads<GameMessage::Value>() + check_promised_payloads<GameEvent::Value>() +
                  check_promised_payloads<GameAction::Value>(),
              20u);
}

}  // namespace
}  // namespace vornacle_protocol
