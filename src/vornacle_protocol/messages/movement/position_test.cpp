/*
 * Checks the byte layouts of the position messages against little-endian bytes spelled out field
 * by field with LeBytes, and that each layout reads back through read_at. Every case builds its
 * packs from the one fixed position kPos through pack_with, so the sizes and offsets below count a
 * 32-byte position (u32 cell plus seven floats) and four u16 sequences. Several cases also cut
 * bytes off the end to show that a short input yields no value rather than a partial one.
 */
#include "vornacle_protocol/messages/movement/position.hpp"

#include <gtest/gtest.h>

#include "vornacle_protocol/messages/movement/testing/le_bytes.hpp"

namespace vornacle_protocol {
namespace {

using vornacle_common::Vector3;
using vornacle_common::WorldPosition;
using movement_test::LeBytes;
using movement_test::read_at;

// Shared by all cases; the rotation has nonzero w and z but zero x and y, so dropping x and z
// leaves w readable while y travels as 0.
const WorldPosition kPos{0xA9B40021, {84.0f, 12.5f, 40.005f}, {0.7071f, 0.0f, 0.0f, -0.7071f}};

// Wire order of a position: cell id, x, y, z, then rotation w, x, y, z, 32 bytes in all.
LeBytes& put_position(LeBytes& b, const WorldPosition& p) {
    return b.u32(p.landblock_id)
        .f32(p.coords.x).f32(p.coords.y).f32(p.coords.z)
        .f32(p.rotation.w).f32(p.rotation.x).f32(p.rotation.y).f32(p.rotation.z);
}

// Velocity and placement stay empty, so only the flags decide which optional bytes appear.
PositionPack pack_with(UpdatePositionFlag flags) {
    PositionPack p;
    p.flags = flags;
    p.pos = kPos;
    p.instance_sequence = 1;
    p.position_sequence = 2;
    p.teleport_sequence = 3;
    p.force_position_sequence = 4;
    return p;
}

TEST(ProtocolMovement, PositionPackRotationByOrientationFlags) {
    using F = UpdatePositionFlag;
    const PositionPack full = pack_with(F{});
    LeBytes expected;
    // Flags 0 omit nothing: 4 flag bytes, 32 position bytes and 8 sequence bytes, 44 in all.
    put_position(expected.u32(0), kPos).u16(1).u16(2).u16(3).u16(4);
    EXPECT_EQ(to_bytes(full), expected.bytes);
    EXPECT_EQ(read_at<PositionPack>(expected.bytes, 0), full);

    // 0x78 is ORIENTATION_HAS_NO_W | X | Y | Z (0x8 + 0x10 + 0x20 + 0x40), so no rotation is
    // written and the pack is 4 + 16 + 8 = 28 bytes.
    const PositionPack none = pack_with(F::from_bits(0x78));
    const Bytes bytes = to_bytes(none);
    EXPECT_EQ(bytes, LeBytes{}.u32(0x78).u32(kPos.landblock_id).f32(84.0f).f32(12.5f).f32(40.005f)
                         .u16(1).u16(2).u16(3).u16(4).bytes);
    auto back = read_at<PositionPack>(bytes, 0);
    ASSERT_TRUE(back);
    // Omitted components read back as 0, so the round trip cannot equal `none` and only the
    // rotation is compared.
    EXPECT_EQ(back->pos.rotation, (vornacle_common::Quaternion{0, 0, 0, 0}));

    // Only x and z omitted: w and y travel, in that order.
    const PositionPack some = pack_with(F::ORIENTATION_HAS_NO_X | F::ORIENTATION_HAS_NO_Z);
    const Bytes partial = to_bytes(some);
    // 4 flag bytes, 16 for cell id and coordinates, 8 for w and y, 8 for the sequences.
    EXPECT_EQ(partial.size(), 4u + 16 + 8 + 8);
    back = read_at<PositionPack>(partial, 0);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pos.rotation, (vornacle_common::Quaternion{0.7071f, 0, 0, 0}));
}

TEST(ProtocolMovement, PositionPackOptionalFieldsFollowTheFlags) {
    using F = UpdatePositionFlag;
    // 44 bytes: every rotation component, no optional fields.
    const std::size_t base = to_bytes(pack_with(F{})).size();

    // A set flag without a value writes zeros.
    const Bytes flagged = to_bytes(pack_with(F::HAS_VELOCITY | F::HAS_PLACEMENT_ID));
    ASSERT_EQ(flagged.size(), base + 16);
    // Offset 36 is just past the flags and the position, so velocity (12 bytes) and placement id
    // (4) sit before the sequences.
    EXPECT_EQ(Bytes(flagged.begin() + 36, flagged.begin() + 52), Bytes(16, 0));
    auto back = read_at<PositionPack>(flagged, 0);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->velocity, Vector3{});
    EXPECT_EQ(back->placement_id, 0u);

    // A value without its flag is not written.
    PositionPack unflagged = pack_with(F::IS_GROUNDED);
    unflagged.velocity = Vector3{1, 2, 3};
    unflagged.placement_id = 9;
    const Bytes plain = to_bytes(unflagged);
    EXPECT_EQ(plain.size(), base);
    back = read_at<PositionPack>(plain, 0);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->velocity, std::nullopt);
    EXPECT_EQ(back->placement_id, std::nullopt);
    EXPECT_EQ(back->flags, UpdatePositionFlag(F::IS_GROUNDED));

    PositionPack moving = pack_with(F::HAS_VELOCITY | F::HAS_PLACEMENT_ID);
    moving.velocity = Vector3{1, 2, 3};
    moving.placement_id = 0x65;
    const Bytes moving_bytes = to_bytes(moving);
    EXPECT_EQ(Bytes(moving_bytes.begin() + 36, moving_bytes.begin() + 52),
              LeBytes{}.f32(1).f32(2).f32(3).u32(0x65).bytes);
    EXPECT_EQ(read_at<PositionPack>(moving_bytes, 0), moving);
    // Removes 1, 8, 15 and so on up to 57 bytes from the 60-byte pack; each shortened input must
    // fail, whether it ends in the position, the optional fields or the sequences.
    for (std::size_t cut = 1; cut < moving_bytes.size(); cut += 7) {
        EXPECT_EQ(read_at<PositionPack>(Bytes(moving_bytes.begin(), moving_bytes.end() - cut), 0), std::nullopt);
    }
}

// The guid, then exactly the bytes the pack writes alone, whatever length its flags give it.
TEST(ProtocolMovement, UpdatePositionCarriesGuidThenPack) {
    using F = UpdatePositionFlag;
    // These flag sets give packs of 56, 44, 28 and 60 bytes, so the guid prefix is checked against
    // several pack lengths.
    for (const F flags : {F{F::HAS_VELOCITY}, F{}, F::from_bits(0x78), F{F::HAS_VELOCITY | F::HAS_PLACEMENT_ID}}) {
        UpdatePositionData u{Guid{0x50000001}, pack_with(flags)};
        u.pos.velocity = Vector3{0, 0, -9.8f};
        u.pos.placement_id = 0x65;
        const Bytes bytes = to_bytes(u);
        Bytes expected = LeBytes{}.u32(0x50000001).bytes;
        const Bytes pack = to_bytes(u.pos);
        expected.insert(expected.end(), pack.begin(), pack.end());
        EXPECT_EQ(bytes, expected) << flags.bits();
        const auto back = read_at<UpdatePositionData>(bytes, 0);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->guid, u.guid);
        // Compared as bytes because under some flags the velocity and placement id are dropped, so
        // the read pack would not equal u.pos.
        EXPECT_EQ(to_bytes(back->pos), pack);
    }
}

TEST(ProtocolMovement, PrivateAndPublicPositionsAreUnaligned) {
    const PrivateUpdatePositionData priv{0x7F, PositionType::Location, kPos};
    const Bytes priv_bytes = to_bytes(priv);
    LeBytes priv_expected;
    put_position(priv_expected.u8(0x7F).u32(1), kPos);
    // 1 sequence byte, 4 for the position type, 32 for the position.
    ASSERT_EQ(priv_bytes.size(), 37u);
    EXPECT_EQ(priv_bytes, priv_expected.bytes);
    EXPECT_EQ(read_at<PrivateUpdatePositionData>(priv_bytes, 0), priv);

    const PublicUpdatePositionData pub{0x80, Guid{0x50000002}, PositionType::TeleportedCharacter, kPos};
    const Bytes pub_bytes = to_bytes(pub);
    LeBytes pub_expected;
    // TeleportedCharacter is 27, the largest position type that reads back.
    put_position(pub_expected.u8(0x80).u32(0x50000002).u32(27), kPos);
    ASSERT_EQ(pub_bytes.size(), 41u);
    EXPECT_EQ(pub_bytes, pub_expected.bytes);
    EXPECT_EQ(read_at<PublicUpdatePositionData>(pub_bytes, 0), pub);

    // Inside a message the u32 fields start at odd offsets (opcode 4 + sequence 1).
    Bytes msg = LeBytes{}.u32(0x2DB).bytes;
    Writer w(msg);
    w.write(priv);
    std::size_t end = 0;
    EXPECT_EQ(read_at<PrivateUpdatePositionData>(msg, 4, &end), priv);
    EXPECT_EQ(end, 41u);

    // A position type past TeleportedCharacter, or one byte missing, yields nothing.
    Bytes bad_priv = priv_bytes;
    // Byte 1 is the low byte of the position type, just after the sequence byte; 28 is one past
    // TeleportedCharacter.
    bad_priv[1] = 28;
    EXPECT_EQ(read_at<PrivateUpdatePositionData>(bad_priv, 0), std::nullopt);
    Bytes bad_pub = pub_bytes;
    // In the public message the type starts at byte 5, after the sequence byte and the guid.
    bad_pub[5] = 28;
    EXPECT_EQ(read_at<PublicUpdatePositionData>(bad_pub, 0), std::nullopt);
    EXPECT_EQ(read_at<PrivateUpdatePositionData>(Bytes(priv_bytes.begin(), priv_bytes.end() - 1), 0), std::nullopt);
    EXPECT_EQ(read_at<PublicUpdatePositionData>(Bytes(pub_bytes.begin(), pub_bytes.end() - 1), 0), std::nullopt);
}

TEST(ProtocolMovement, VectorTeleportAndServerAutonomousPosition) {
    // 4 guid bytes, two 12-byte vectors and two u16 sequences, 32 in all.
    const VectorUpdateData v{Guid{0x50000003}, {1, 2, 3}, {0, 0, 0.5f}, 7, 8};
    const Bytes v_bytes = to_bytes(v);
    EXPECT_EQ(v_bytes, LeBytes{}.u32(0x50000003).f32(1).f32(2).f32(3).f32(0).f32(0).f32(0.5f).u16(7).u16(8).bytes);
    EXPECT_EQ(read_at<VectorUpdateData>(v_bytes, 0), v);
    EXPECT_EQ(read_at<VectorUpdateData>(Bytes(v_bytes.begin(), v_bytes.end() - 1), 0), std::nullopt);

    const PlayerTeleportData t{0x1234};
    // 0x1234 little-endian, then two zero bytes of alignment.
    EXPECT_EQ(to_bytes(t), (Bytes{0x34, 0x12, 0, 0}));
    std::size_t end = 0;
    EXPECT_EQ(read_at<PlayerTeleportData>(Bytes{0x34, 0x12}, 0, &end), t);  // padding need not exist
    // The cursor reports 4 although the input holds only 2 bytes.
    EXPECT_EQ(end, 4u);
    EXPECT_EQ(read_at<PlayerTeleportData>(Bytes{0x34}, 0), std::nullopt);

    // 4 guid + 32 position + 8 sequences + 4 contact flags = 48 bytes, already a multiple of 4, so
    // no padding appears in the expected bytes.
    const ServerAutonomousPositionData a{Guid{0x50000004}, kPos, 1, 2, 3, 4, 0x5};
    const Bytes a_bytes = to_bytes(a);
    LeBytes a_expected;
    put_position(a_expected.u32(0x50000004), kPos).u16(1).u16(2).u16(3).u16(4).u32(5);
    EXPECT_EQ(a_bytes, a_expected.bytes);
    EXPECT_EQ(read_at<ServerAutonomousPositionData>(a_bytes, 0), a);
    EXPECT_EQ(read_at<ServerAutonomousPositionData>(Bytes(a_bytes.begin(), a_bytes.end() - 1), 0), std::nullopt);
}

}  // namespace
}  // namespace vornacle_protocol
