/*
 * Checks the stat-update records in their two wire forms. The private form starts with the
 * sequence byte and carries no object id. The public form is the same bytes with a 4-byte
 * little-endian guid after the sequence, so it is exactly 4 bytes longer. check_forms round-trips
 * each record through both forms. The other tests pin how skill fields are cut to 16 bits, a
 * layout two records share, the debug text and the player-create id.
 */
#include "vornacle_protocol/messages/player/types.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace vornacle_protocol {
namespace {

// Packs `sample` in both forms and checks sizes, the id's place and the round trip.
template <class T>
void check_forms(T sample, std::size_t private_size) {
    SCOPED_TRACE(fmt::format("{}", sample));
    // stat_object_id<T> points at the record's optional id member. Setting it gives the public
    // form a known guid to write and shows the private form dropping it.
    auto& id = sample.*stat_object_id<T>;
    id = Guid{0xA1B2C3D4};

    const Bytes priv = to_bytes(PrivateStatUpdate<T>{sample});
    ASSERT_EQ(priv.size(), private_size);
    EXPECT_EQ(priv[0], sample.sequence);
    Reader pr(priv);
    const auto private_back = pr.read<PrivateStatUpdate<T>>();
    ASSERT_TRUE(private_back);
    T expected = sample;
    // The private form has no room for the id, so the record read back has it empty.
    expected.*stat_object_id<T> = std::nullopt;
    EXPECT_EQ(private_back->update, expected);

    // One byte short must fail, and a failed read leaves the cursor where it was.
    Reader short_reader{std::span<const std::uint8_t>(priv).first(private_size - 1)};
    EXPECT_EQ(short_reader.read<PrivateStatUpdate<T>>(), std::nullopt);
    EXPECT_EQ(short_reader.cursor(), 0u);

    const Bytes pub = to_bytes(PublicStatUpdate<T>{sample});
    ASSERT_EQ(pub.size(), private_size + 4);
    // The guid 0xA1B2C3D4 lands in bytes 1 to 4, least significant byte first.
    EXPECT_EQ(Bytes(pub.begin() + 1, pub.begin() + 5), (Bytes{0xD4, 0xC3, 0xB2, 0xA1}));
    Reader ur(pub);
    EXPECT_EQ(ur.read<PublicStatUpdate<T>>(), PublicStatUpdate<T>{sample});
}

TEST(ProtocolPlayerStats, BothFormsOfEveryStatUpdate) {
    check_forms(UpdateAttribute{.sequence = 3, .attribute = 1, .ranks = 10, .start = 100, .xp = 5000}, 17);
    check_forms(UpdateSkill{.sequence = 4,
                            .skill = 6,
                            .ranks = 12,
                            .adjust_pp = 1,
                            .status = 2,
                            .xp = 700,
                            .init = 10,
                            .resistance = 0,
                            .last_used = 1.5},
                33);
    // The second argument is the private size. Here 9 is the sequence byte plus two u32 words, the
    // layout SkillLevelAndVitalCurrentShareALayout spells out byte by byte.
    check_forms(UpdateSkillLevel{.sequence = 5, .skill = 24, .ranks = 40}, 9);
    check_forms(UpdateVital{.sequence = 6, .vital = 1, .ranks = 2, .start = 3, .xp = 4, .current = 55}, 21);
    check_forms(UpdateVitalCurrent{.sequence = 7, .vital = 5, .current = 80}, 9);
}

TEST(ProtocolPlayerStats, SkillRanksAndAdjustTravelAsLow16Bits) {
    // ranks 0x12345 and adjust_pp 0x10001 overflow 16 bits. Bytes 5 and 6 hold 0x2345 and bytes 7
    // and 8 hold 0x0001, so the values read back are 0x2345 and 1.
    const UpdateSkill skill{.skill = 6, .ranks = 0x12345, .adjust_pp = 0x10001};
    const Bytes bytes = to_bytes(PrivateStatUpdate<UpdateSkill>{skill});
    EXPECT_EQ(Bytes(bytes.begin() + 5, bytes.begin() + 9), (Bytes{0x45, 0x23, 0x01, 0x00}));
    Reader r(bytes);
    const auto back = r.read<PrivateStatUpdate<UpdateSkill>>();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->update.ranks, 0x2345u);
    EXPECT_EQ(back->update.adjust_pp, 1u);
}

TEST(ProtocolPlayerStats, SkillLevelAndVitalCurrentShareALayout) {
    // Sequence 9, then 24 and 40 as u32 words. Both records decode these same bytes, and only the
    // field names differ.
    const Bytes bytes{9, 0x18, 0, 0, 0, 0x28, 0, 0, 0};
    Reader a(bytes), b(bytes);
    EXPECT_EQ(a.read<PrivateStatUpdate<UpdateSkillLevel>>()->update,
              (UpdateSkillLevel{.sequence = 9, .skill = 24, .ranks = 40}));
    EXPECT_EQ(b.read<PrivateStatUpdate<UpdateVitalCurrent>>()->update,
              (UpdateVitalCurrent{.sequence = 9, .vital = 24, .current = 40}));
}

TEST(ProtocolPlayerStats, DebugFormIsTheRecordsAndPlayerCreateIsOneId) {
    EXPECT_EQ(fmt::format("{}", PublicStatUpdate<UpdateSkillLevel>{{.sequence = 1, .guid = Guid{2}, .skill = 3}}),
              "UpdateSkillLevel { sequence: 1, guid: Some(0x00000002), skill: 3, ranks: 0 }");
    // PlayerCreateData is the guid alone, four bytes little-endian, so three bytes are not enough.
    const Bytes bytes = to_bytes(PlayerCreateData{Guid{0x50000001}});
    EXPECT_EQ(bytes, (Bytes{1, 0, 0, 0x50}));
    Reader r{std::span<const std::uint8_t>(bytes).first(3)};
    EXPECT_EQ(r.read<PlayerCreateData>(), std::nullopt);
}

}  // namespace
}  // namespace vornacle_protocol
