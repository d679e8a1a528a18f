/*
 * Checks the fellowship records end to end: pack and unpack round trips, exact byte layouts, and
 * rejected input. One test shows that members and departed members come back in bucket order while
 * locks keep their held order. Another pins the empty full update byte for byte and shows a flag
 * word of 2 normalized to 1. A third shows that a member one byte short, an oversized table count
 * and an update type of 4 are all refused. The last checks small records and their debug form.
 */
#include "vornacle_protocol/messages/fellowship/types.hpp"

#include <gtest/gtest.h>

namespace vornacle_protocol {
namespace {

// All other numeric fields stay zero, so level 7 is the only word besides the guid that shows up
// in the encoding.
FellowshipMemberData member(std::uint32_t guid, std::string name = "x") {
    FellowshipMemberData m;
    m.guid = Guid{guid};
    m.level = 7;
    m.name = std::move(name);
    return m;
}

// Collects the guids in stored order so that order can be compared as a plain vector.
std::vector<std::uint32_t> member_guids(const FellowshipFullUpdateEventData& f) {
    std::vector<std::uint32_t> out;
    for (const auto& m : f.fellows) out.push_back(m.guid.value);
    return out;
}

TEST(ProtocolFellowship, FullUpdateWritesMembersInBucketOrderAndReadsWireOrder) {
    FellowshipFullUpdateEventData f;
    // By guid mod 16, these fall in buckets 2, 1 and 1, so the expected order after the round trip
    // is 0x50000011, 0x50000021, 0x50000002.
    f.fellows = {member(0x50000002), member(0x50000021), member(0x50000011)};
    f.fellowship_name = "Band";
    f.leader_guid = Guid{0x50000002};
    f.open = true;
    // Both guids fall in bucket 1 of 32, so guid 1 is expected first.
    f.departed_members = {{Guid{33}, 1}, {Guid{1}, 2}};
    // "zeta" ahead of "alpha" shows that locks are neither sorted by name nor bucketed.
    f.fellowship_locks = {{"zeta", {1, 2, 3, 4, 5}}, {"alpha", {}}};
    const Bytes bytes = to_bytes(f);
    Reader r(bytes);
    auto back = r.read<FellowshipFullUpdateEventData>();
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(member_guids(*back), (std::vector<std::uint32_t>{0x50000011, 0x50000021, 0x50000002}));
    EXPECT_EQ(back->departed_members, (std::vector<FellowshipDepartedMemberData>{{Guid{1}, 2}, {Guid{33}, 1}}));
    EXPECT_EQ(back->fellowship_locks, f.fellowship_locks);  // locks keep the order held
    // A cursor at the end shows that unpack consumed exactly what pack wrote.
    EXPECT_EQ(r.cursor(), bytes.size());
    EXPECT_TRUE(back->open);
    EXPECT_FALSE(back->share_xp);
}

TEST(ProtocolFellowship, EmptyFullUpdateLayout) {
    const Bytes bytes = to_bytes(FellowshipFullUpdateEventData{});
    // The headers are little-endian 16-bit counts and bucket numbers: 0 and 16 for members, then 0
    // and 32 twice at the end for departed members and locks.
    const Bytes expected{0x00, 0x00, 0x10, 0x00,                    // no members, 16 buckets
                         0x00, 0x00, 0x00, 0x00,                    // empty name
                         0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // leader, four flags
                         0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x20, 0x00};
    EXPECT_EQ(bytes, expected);

    // A flag word of 2 reads as true and is written back as 1.
    Bytes two = expected;
    // Byte 20 is where `open` starts: 4 header bytes, 4 name bytes, 4 leader bytes, then share_xp
    // and even_share at 4 bytes each.
    two[20] = 2;  // `open`
    Reader r(two);
    auto f = r.read<FellowshipFullUpdateEventData>();
    ASSERT_TRUE(f.has_value());
    EXPECT_TRUE(f->open);
    EXPECT_EQ(to_bytes(*f)[20], 1);
}

TEST(ProtocolFellowship, RejectsShortMembersHugeCountsAndBadUpdateTypes) {
    Bytes short_member = to_bytes(member(5));
    // 43 bytes is one short of the 44 fixed bytes, so the read fails before the name is reached.
    short_member.resize(43);
    Reader r(short_member);
    EXPECT_EQ(r.read<FellowshipMemberData>(), std::nullopt);

    // A count of 0xFFFF followed by only two bytes must fail rather than produce a record.
    const Bytes huge{0xFF, 0xFF, 0x10, 0x00, 0x01, 0x02};
    Reader h(huge);
    EXPECT_EQ(h.read<FellowshipFullUpdateEventData>(), std::nullopt);

    // 3, which is Vitals, is the highest accepted type, and 4 must be refused.
    for (std::uint32_t type : {3u, 4u}) {
        Bytes bytes = to_bytes(member(5));
        // The type word goes after the packed member, where FellowshipUpdateFellowEventData
        // expects it.
        Writer w(bytes);
        w.scalar(type);
        Reader u(bytes);
        auto update = u.read<FellowshipUpdateFellowEventData>();
        EXPECT_EQ(update.has_value(), type == 3);
        if (update) {
            EXPECT_EQ(update->update_type, FellowshipUpdateType::Vitals);
        }
    }
}

TEST(ProtocolFellowship, SmallRecords) {
    // A true Bool32 becomes the 32-bit word 1, low byte first.
    EXPECT_EQ(to_bytes(FellowshipQuitActionData{true}), (Bytes{1, 0, 0, 0}));
    const FellowshipCreateActionData create{"Band", true};
    const Bytes bytes = to_bytes(create);
    Reader r(bytes);
    EXPECT_EQ(r.read<FellowshipCreateActionData>(), create);
    EXPECT_EQ(fmt::format("{}", FellowshipDismissActionData{Guid{1}}), "FellowshipDismissActionData { player_guid: 0x00000001 }");
}

}  // namespace
}  // namespace vornacle_protocol
