/*
 * Tests MotionKinematics serialisation and lookups. Each test builds assets, compares to_bytes
 * output with byte sequences assembled through TableBytes, and reads bytes back with BinaryReader.
 * The expected layout is a magic word and a version, a counted list of setup-to-table pairs, then
 * a counted list of motion tables. Each table holds an id, a default style and counted cycles of
 * key, flag byte and the vectors the flags select. walk_asset supplies the shared starting asset
 * that several tests copy and change.
 */
#include "vornacle_dat/file_type/motion_kinematics.hpp"

#include <gtest/gtest.h>

#include "vornacle_dat/testing/table_bytes.hpp"

namespace vornacle_dat::file_type {
namespace {

using testing::TableBytes;
using vornacle_common::BinaryReader;
using vornacle_common::Vector3;

// Style id whose low 16 bits, 0x003D, land in the high half of every cycle key built from it.
constexpr std::uint32_t kStyle = 0x8000003D;

// Builds table 7 under kStyle with two cycles, one carrying only velocity and one only the second
// vector, plus two setup pairs inserted with the larger setup id first.
MotionKinematics walk_asset() {
    MotionKinematics asset;
    MotionKinematicsTable table(7, kStyle);
    table.insert_cycle_kinematics(kStyle, 0x6500000D, {std::nullopt, Vector3{0, 0, 1.25f}});
    table.insert_cycle_kinematics(kStyle, 0x44000007, {Vector3{2.5f, 0, 0}, std::nullopt});
    asset.motion_tables.emplace(7, std::move(table));
    asset.default_motion_tables = {{0x02000010, 7}, {0x02000001, 7}};
    return asset;
}

TEST(DatMotionKinematics, EmptyAssetIsSixteenBytes) {
    const auto bytes = MotionKinematics{}.to_bytes();
    // Magic, version 1 and two zero counts, four little-endian words.
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x4B, 0x54, 0x4F, 0x4D, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    BinaryReader r(bytes);
    auto asset = MotionKinematics::read(r);
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->magic, 0x4D4F544Bu);
    EXPECT_EQ(asset->version, 1u);
    EXPECT_TRUE(asset->motion_tables.empty());
    EXPECT_TRUE(asset->default_motion_tables.empty());
}

TEST(DatMotionKinematics, WritesKeysInAscendingOrder) {
    auto expected = TableBytes().u32(0x4D4F544B).u32(1);
    // Setup pairs come out sorted by setup id, 0x02000001 before 0x02000010, although walk_asset
    // inserts them the other way round.
    expected.u32(2).u32(0x02000001).u32(7).u32(0x02000010).u32(7);
    // One table: id 7, its default style, then a cycle count of 2.
    expected.u32(1).u32(7).u32(kStyle).u32(2);
    // Flag 1 marks velocity only; key 0x003D0007 is the style's 0x003D over motion 0x0007 and
    // sorts before 0x003D000D.
    expected.u32(0x003D0007).put<std::uint8_t>(1).put(2.5f).put(0.0f).put(0.0f);
    // Flag 2 marks the second vector only.
    expected.u32(0x003D000D).put<std::uint8_t>(2).put(0.0f).put(0.0f).put(1.25f);
    EXPECT_EQ(walk_asset().to_bytes(), expected.bytes());

    auto asset = walk_asset();
    // Inserting under an existing key replaces that cycle rather than adding a third.
    asset.motion_tables.at(7).insert_cycle_kinematics(kStyle, 0x44000007, {Vector3{1, 2, 3}, Vector3{4, 5, 6}});
    const auto bytes = asset.to_bytes();
    // Offset 48 is the first cycle's flag byte: 8 header bytes, 4 + 16 for the setup pairs, 4 + 4
    // + 4 + 4 for table count, id, style and cycle count, then its 4-byte key.
    EXPECT_EQ(bytes[48], 3u);  // the replaced cycle now carries both vectors

    BinaryReader r(bytes);
    auto back = MotionKinematics::read(r);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, asset);
    // Reading consumes exactly what was written.
    EXPECT_EQ(r.position(), bytes.size());
}

TEST(DatMotionKinematics, LookupsUseTheCycleKeyWithoutFallback) {
    const auto asset = walk_asset();
    // 0x8000003D and 0x44000007 give 0x003D0007: the style's low half shifted up, joined with the
    // motion's low half.
    EXPECT_EQ(cycle_key(kStyle, 0x44000007), 0x003D0007u);
    ASSERT_NE(asset.motion_table(7), nullptr);
    EXPECT_EQ(asset.motion_table(7)->default_style, kStyle);
    EXPECT_EQ(asset.motion_table(8), nullptr);
    EXPECT_EQ(asset.default_motion_table_for_setup(0x02000010), 7u);
    // An unknown setup id gives nullopt, not some default table.
    EXPECT_EQ(asset.default_motion_table_for_setup(0x02000011), std::nullopt);

    const auto* walk = asset.cycle_kinematics(7, kStyle, 0x44000007);
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->velocity, (Vector3{2.5f, 0, 0}));
    EXPECT_EQ(asset.cycle_kinematics(8, kStyle, 0x44000007), nullptr);
    EXPECT_EQ(asset.cycle_kinematics(7, 0x80000041, 0x44000007), nullptr);  // no fallback to the default style

    // Bits 16-19 of the motion join the style's low bits.
    MotionKinematicsTable table(9, kStyle);
    table.insert_cycle_kinematics(kStyle, 0x000A0003, {Vector3{1, 0, 0}, std::nullopt});
    MotionKinematics high;
    high.motion_tables.emplace(9, table);
    // 0x3D | 0x0A is 0x3F, so the stored key is 0x003F0003.
    EXPECT_TRUE(table.cycles.contains(0x003D0003u | 0x000A0000u));
    EXPECT_NE(high.cycle_kinematics(9, kStyle, 0x000A0003), nullptr);
    // Without its high bits the motion forms a different key, so nothing is found.
    EXPECT_EQ(high.cycle_kinematics(9, kStyle, 0x00000003), nullptr);
}

TEST(DatMotionKinematics, ReadKeepsStoredMagicAndHonoursFlags) {
    // Magic bytes 'XYZW' and version 9 are not rejected. Then come zero setup pairs and one table
    // with id 5, style 0 and two cycles.
    auto b = TableBytes().raw({'X', 'Y', 'Z', 'W'}).u32(9).u32(0).u32(1).u32(5).u32(0).u32(2);
    // Flag 0x04 sets neither vector bit, so no floats follow and the cycle reads as empty.
    b.u32(1).put<std::uint8_t>(0x04);
    // Flag 3 pulls both vectors, six floats.
    b.u32(2).put<std::uint8_t>(0x03).put(1.0f).put(2.0f).put(3.0f).put(4.0f).put(5.0f).put(6.0f);
    BinaryReader r(b);
    auto asset = MotionKinematics::read(r);
    ASSERT_TRUE(asset) << asset.error().to_string();
    EXPECT_EQ(asset->magic, 0x575A5958u);
    EXPECT_EQ(asset->version, 9u);
    const auto& cycles = asset->motion_tables.at(5).cycles;
    EXPECT_EQ(cycles.at(1), CycleKinematics{});
    EXPECT_EQ(cycles.at(2), (CycleKinematics{Vector3{1, 2, 3}, Vector3{4, 5, 6}}));
}

TEST(DatMotionKinematics, TruncatedOrOverstatedAssetsFail) {
    const auto bytes = walk_asset().to_bytes();
    // Every proper prefix, the empty one included, fails with a bare end-of-data error and leaves
    // the reader where it began.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        BinaryReader r(std::span<const std::uint8_t>(bytes).first(size));
        auto asset = MotionKinematics::read(r);
        ASSERT_FALSE(asset) << size;
        EXPECT_EQ(asset.error().message, vornacle_common::kEndOfData);
        EXPECT_TRUE(asset.error().context.empty());
        EXPECT_EQ(r.position(), 0u);
    }
    // A count of 0xFFFFFFFF setup pairs backed by a single word must fail.
    auto huge = TableBytes().u32(0x4D4F544B).u32(1).u32(0xFFFFFFFF).u32(1);
    BinaryReader h(huge);
    EXPECT_FALSE(MotionKinematics::read(h));
}

}  // namespace
}  // namespace vornacle_dat::file_type
