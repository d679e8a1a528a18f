/*
 * Tests the byte layout of the character records. Each test compares a record's bytes with
 * expected words or offsets and round-trips it through expect_round_trip. It then edits or
 * shortens the bytes to check that the read yields no value. The offsets assume each string16
 * takes a multiple of four bytes, so a change to field sizes or order must update them.
 */
#include "vornacle_protocol/messages/character/types.hpp"

#include <gtest/gtest.h>

#include "vornacle_protocol/testing/records.hpp"

namespace vornacle_protocol {
namespace {

using Response = CharacterGenerationVerificationResponse;

using vornacle_protocol::testing::expect_round_trip;

using vornacle_protocol::testing::words;

// Every field is set off its default, including an all-ones headgear style, a negative template
// option and one skill class of each kind, so a dropped field breaks the round trip.
CharacterCreateRequestData sample_request() {
    CharacterCreateRequestData request;
    request.account_name = "acct";
    request.unknown_constant = 1;
    request.heritage = 2;
    request.gender = 1;
    request.appearance.eyes = 3;
    request.appearance.headgear_style = 0xFFFFFFFF;
    request.appearance.footwear_color = 9;
    request.appearance.skin_hue = 0.25;
    request.appearance.footwear_hue = 1.0;
    request.template_option = -1;
    request.strength_ability = 100;
    request.self_ability = 60;
    request.character_slot = 4;
    request.class_id = 7;
    request.skill_advancement_classes = {SkillAdvancementClass::Inactive, SkillAdvancementClass::Untrained,
                                         SkillAdvancementClass::Trained, SkillAdvancementClass::Specialized};
    request.name = "Hero";
    request.start_area = 3;
    request.is_admin = true;
    return request;
}

TEST(ProtocolCharacter, EmptyCharacterListLayout) {
    // The expected bytes are four words ending in 11, then the account name as a string16 (length
    // 4 in two bytes, the letters, two zero padding bytes), then the two boolean words.
    const CharacterListData list{{}, 11, "acct", false, false};
    Bytes expected = words({0, 0, 0, 11});
    for (char b : {'\4', '\0', 'a', 'c', 'c', 't', '\0', '\0'}) expected.push_back(static_cast<std::uint8_t>(b));
    const Bytes tail = words({0, 0});
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(to_bytes(list), expected);
    expect_round_trip(list);
}

TEST(ProtocolCharacter, CharacterListIsCompleteOrAbsent) {
    const CharacterListData list{{{Guid{0x50000001}, "Ann", 0}, {Guid{0x50000002}, "Bartholomew", 3600}},
                                 11, "acct", true, false};
    expect_round_trip(list);
    const Bytes bytes = to_bytes(list);
    // Cut inside the second entry: no value at all.
    Reader r{std::span<const std::uint8_t>(bytes).first(8 + 12 + 10)};
    EXPECT_EQ(r.read<CharacterListData>(), std::nullopt);

    // A huge count with few bytes fails as short without reserving for it.
    const Bytes huge = words({0, 0xFFFFFFFF, 0});
    Reader h(huge);
    EXPECT_EQ(h.read<CharacterListData>(), std::nullopt);

    // Truth values are any non-zero word.
    Bytes seven = to_bytes(CharacterListData{{}, 1, "", false, false});
    // size - 8 is the low byte of the first of the two final boolean words, use_quorin_chat; set
    // to 7, it must still read as true.
    seven[seven.size() - 8] = 7;
    Reader s(seven);
    EXPECT_TRUE(s.read<CharacterListData>()->use_quorin_chat);
}

TEST(ProtocolCharacter, CreateRequestRoundTripsAndRejectsBadSkillClass) {
    const CharacterCreateRequestData request = sample_request();
    expect_round_trip(request);
    Bytes bytes = to_bytes(request);
    // account name (8) + 3 words + appearance (104) + template + 8 words, then the count.
    const std::size_t classes_at = 8 + 12 + 104 + 4 + 32 + 4;
    ASSERT_EQ(bytes[classes_at - 4], 4);
    EXPECT_EQ(bytes[classes_at + 12], 3);
    // Specialized is written as 3; a 4 there is not read as a skill class, so the whole request
    // fails.
    bytes[classes_at + 12] = 4;
    Reader r(bytes);
    EXPECT_EQ(r.read<CharacterCreateRequestData>(), std::nullopt);

    const Bytes admin = to_bytes(request);
    // The record ends with is_admin as the word 1, followed by a zero word.
    EXPECT_EQ(Bytes(admin.end() - 8, admin.end()), words({1, 0})) << "is_admin written as the u32 1";
}

TEST(ProtocolCharacter, AppearanceIs104Bytes) {
    CharacterCreateAppearanceData appearance;
    appearance.eyes = 1;
    appearance.footwear_hue = -2.5;
    const Bytes bytes = to_bytes(appearance);
    ASSERT_EQ(bytes.size(), 104u);
    EXPECT_EQ(bytes[0], 1);
    Reader r(bytes);
    EXPECT_EQ(r.read<CharacterCreateAppearanceData>(), appearance);
    // One byte short of 104 yields no value.
    Reader cut{std::span<const std::uint8_t>(bytes).first(103)};
    EXPECT_EQ(cut.read<CharacterCreateAppearanceData>(), std::nullopt);
}

TEST(ProtocolCharacter, OkResponseAlwaysCarriesItsCharacter) {
    const auto ok = CharacterCreateResponseData::ok({0x50000007, "Hero", 0});
    EXPECT_EQ(ok.response(), Response::Ok);
    expect_round_trip(ok);
    // Code, guid, "Hero" as a string16 padded to 8 bytes, and seconds_disabled: 20 bytes in all.
    EXPECT_EQ(to_bytes(ok).size(), 4u + 4u + 8u + 4u);
    EXPECT_EQ(fmt::format("{}", ok),
              "CharacterCreateResponseData { response: Ok, guid: Some(1342177287), name: Some(\"Hero\"), "
              "seconds_disabled: Some(0) }");

    // An Ok without its character cannot be built, so every response has a wire form.
    EXPECT_EQ(CharacterCreateResponseData::refused(Response::Ok), std::nullopt);

    // An Ok cut short on the wire is no response.
    const Bytes ok_bytes = to_bytes(ok);
    // 4, 8 and 16 bytes end after the code, the guid and the name; each cut must yield nothing
    // rather than a partial Ok.
    for (std::size_t keep : {4u, 8u, 16u}) {
        Reader r{std::span<const std::uint8_t>(ok_bytes).first(keep)};
        EXPECT_EQ(r.read<CharacterCreateResponseData>(), std::nullopt) << keep;
    }
}

TEST(ProtocolCharacter, RefusedResponseIsTheCodeAlone) {
    const auto in_use = CharacterCreateResponseData::refused(Response::NameInUse);
    ASSERT_TRUE(in_use);
    EXPECT_EQ(to_bytes(*in_use), words({3}));
    expect_round_trip(*in_use);
    EXPECT_EQ(in_use->created(), std::nullopt);
    EXPECT_EQ(fmt::format("{}", *in_use),
              "CharacterCreateResponseData { response: NameInUse, guid: None, name: None, seconds_disabled: None }");

    // Each of these codes reads as a bare refusal and leaves the following word unread, so the
    // cursor stops at 4; code 9 is not accepted.
    for (std::uint32_t code : {0u, 2u, 8u}) {
        const Bytes bytes = words({code, 0x50000001});
        Reader r(bytes);
        const auto response = r.read<CharacterCreateResponseData>();
        ASSERT_TRUE(response) << code;
        EXPECT_EQ(vornacle_common::to_repr(response->response()), code);
        EXPECT_EQ(r.cursor(), 4u) << "no further fields";
    }
    const Bytes nine_bytes = words({9});
    Reader nine(nine_bytes);
    EXPECT_EQ(nine.read<CharacterCreateResponseData>(), std::nullopt);
}

TEST(ProtocolCharacter, SmallRecordsRoundTrip) {
    expect_round_trip(ServerNameData{120, -1, "Vornacle"});
    expect_round_trip(CharacterDeleteRequestData{"acct", 2});
    expect_round_trip(CharacterRestoreRequestData{Guid{0x50000003}});
    expect_round_trip(CharacterEnterWorldRequestData{Guid{0x50000003}});
    expect_round_trip(CharacterEnterWorldData{Guid{0x50000003}, "acct"});
    // The enter-world request is the guid word alone.
    EXPECT_EQ(to_bytes(CharacterEnterWorldRequestData{Guid{0x50000003}}), words({0x50000003}));
    Reader cut(Bytes{1, 2, 3});
    EXPECT_EQ(cut.read<CharacterRestoreRequestData>(), std::nullopt);
}

}  // namespace
}  // namespace vornacle_protocol
