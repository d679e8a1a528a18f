// Writes the seed inputs of the fuzz targets whose formats have writers here (the
// game-data tables and the wire codec), each checked to read back before it is written:
//     write_seeds fuzz/corpus
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "vornacle_common/math.hpp"
#include "vornacle_common/position.hpp"
#include "vornacle_dat/file_type/chat_pose_table.hpp"
#include "vornacle_dat/file_type/motion_kinematics.hpp"
#include "vornacle_dat/file_type/skill_table.hpp"
#include "vornacle_dat/file_type/spell_table.hpp"
#include "vornacle_dat/file_type/xp_table.hpp"
#include "vornacle_dat/testing/table_bytes.hpp"
#include "vornacle_protocol/codec.hpp"
#include "vornacle_protocol/errors.hpp"
#include "vornacle_protocol/messages/transport/packet.hpp"

namespace {

using vornacle_common::BinaryReader;
using vornacle_dat::testing::TableBytes;
namespace ft = vornacle_dat::file_type;
using Bytes = std::vector<std::uint8_t>;

// Corpus directory from the command line; seed writes each target's files in a subdirectory of it.
std::filesystem::path root;

// Writes one seed after checking that `Reader` accepts it.
template <class Reader>
void seed(std::string_view target, std::string_view name, const Bytes& bytes) {
    BinaryReader r(bytes);
    // A seed that its own reader rejects stops the whole run with exit status 1 before anything is
    // written for it.
    if (!Reader::read(r)) {
        std::fprintf(stderr, "seed %.*s/%.*s does not read\n", int(target.size()), target.data(), int(name.size()),
                     name.data());
        std::exit(1);
    }
    // Creates the per-target directory on demand, so the corpus tree need not exist beforehand.
    const auto dir = root / target;
    std::filesystem::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                        static_cast<std::streamsize>(bytes.size()));
}

// One skill record: id, two padded pstrings, twelve u32 fields, then three doubles (the literals
// are double, so each put writes 8 bytes).
void put_skill(TableBytes& b, std::uint32_t id, std::string_view description, std::string_view name) {
    b.u32(id).pstring(description).pad().pstring(name).pad();
    b.u32(0x06000001).u32(6).u32(12).u32(2).u32(3).u32(4);
    b.u32(1).u32(2).u32(3).u32(4).u32(5).u32(6);
    b.put(10.5).put(-1.0).put(0.25);
}

// One spell record whose tail depends on meta_spell_type. Types 1 and 12 add a double and two
// floats (16 bytes); type 7 adds one double (8 bytes). So "Ward" (type 1) is 8 bytes longer than
// "Drain" (type 7), and "Bolt" (type 0) has neither.
void put_spell(TableBytes& b, std::uint32_t id, std::string_view name, std::uint32_t meta_spell_type) {
    b.u32(id).obfuscated(name).pad().obfuscated("Hi").pad();
    b.u32(4).u32(0x06001234).u32(5).u32(0x10).u32(30);
    b.put(2.5f).put(0.5f);
    b.u32(150).put(1.0f).u32(1).put(0.1f);
    b.u32(meta_spell_type).u32(id);
    if (meta_spell_type == 1 || meta_spell_type == 12) b.put(1800.0).put(0.75f).put(2.0f);
    if (meta_spell_type == 7) b.put(60.0);
    for (std::uint32_t c = 1; c <= 8; ++c) b.u32(c);
    b.u32(11).u32(12).u32(13);
    b.put(5.5).put(1.5f);
    b.u32(20).u32(21).u32(22);
}

void tables() {
    seed<ft::SkillTable>("skill_table_fuzz", "empty", TableBytes().u32(0x0E000004).hashed(0).bytes());
    {
        TableBytes b;
        // The first hashed argument matches the number of put_skill calls that follow.
        b.u32(0x0E000004).hashed(2, 7);
        put_skill(b, 4, "abc", "Dagger");
        put_skill(b, 21, "Skill of the blade", "Blade Work");
        seed<ft::SkillTable>("skill_table_fuzz", "two_skills", b.bytes());
    }

    seed<ft::SpellTable>("spell_table_fuzz", "empty", TableBytes().u32(0x0E00000E).hashed(0).hashed(0).bytes());
    {
        TableBytes b;
        // Three spells cover the three tail shapes put_spell can write: none, the 16-byte one and
        // the 8-byte one.
        b.u32(0x0E00000E).hashed(3, 1);
        put_spell(b, 5, "Bolt", 0);
        put_spell(b, 6, "Ward", 1);
        put_spell(b, 7, "Drain", 7);
        // The second hashed block follows the spells directly, one u32 after the one-entry header.
        b.hashed(1, 9).u32(0x20);
        b.hashed(2).u32(1).u32(2).u32(100).u32(101);
        b.u32(3).u32(0);
        seed<ft::SpellTable>("spell_table_fuzz", "spells_and_sets", b.bytes());
    }

    // Each list loop runs from 0 to its count inclusive, so it writes count + 1 entries.
    // zero_counts is 24 header bytes plus four u32, one u64 and one u32, 52 bytes in all;
    // short_lists is 24 + 12·4 + 5·8 + 5·4 = 132 bytes.
    const auto xp = [](std::int32_t attributes, std::int32_t vitals, std::int32_t trained, std::int32_t specialized,
                       std::uint32_t levels) {
        TableBytes b;
        b.u32(0x0E000018).put(attributes).put(vitals).put(trained).put(specialized).u32(levels);
        for (std::int32_t i = 0; i <= attributes; ++i) b.u32(10 + i);
        for (std::int32_t i = 0; i <= vitals; ++i) b.u32(20 + i);
        for (std::int32_t i = 0; i <= trained; ++i) b.u32(30 + i);
        for (std::int32_t i = 0; i <= specialized; ++i) b.u32(40 + i);
        for (std::uint32_t i = 0; i <= levels; ++i) b.put(std::uint64_t{1000} * i);
        for (std::uint32_t i = 0; i <= levels; ++i) b.u32(i);
        return b.bytes();
    };
    seed<ft::XpTable>("xp_table_fuzz", "zero_counts", xp(0, 0, 0, 0, 0));
    seed<ft::XpTable>("xp_table_fuzz", "short_lists", xp(2, 1, 3, 2, 4));

    {
        TableBytes b;
        b.u32(0x0E000007).hashed(2, 32);
        b.pstring("wave").pad().pstring("Wave").pad();
        b.pstring("shrug").pad().pstring("Shrug").pad();
        // A second hashed table follows the first, holding one three-string entry.
        b.hashed(1, 32);
        b.pstring("Wave").pad().pstring("You wave.").pad().pstring("%s waves.").pad();
        seed<ft::ChatPoseTable>("chat_pose_table_fuzz", "wave", b.bytes());
        seed<ft::ChatPoseTable>("chat_pose_table_fuzz", "empty", TableBytes().u32(0x0E000007).hashed(0).hashed(0).bytes());
    }

    // A default-constructed asset's own bytes serve as the empty seed, so it matches whatever the
    // writer emits.
    seed<ft::MotionKinematics>("motion_kinematics_fuzz", "empty", ft::MotionKinematics{}.to_bytes());
    {
        constexpr std::uint32_t kStyle = 0x8000003D;
        ft::MotionKinematics asset;
        ft::MotionKinematicsTable table(7, kStyle);
        // Each cycle sets just one of its two optional vectors, so both empty-optional cases
        // appear in the seed.
        table.insert_cycle_kinematics(kStyle, 0x6500000D, {std::nullopt, vornacle_common::Vector3{0, 0, 1.25f}});
        table.insert_cycle_kinematics(kStyle, 0x44000007, {vornacle_common::Vector3{2.5f, 0, 0}, std::nullopt});
        asset.motion_tables.emplace(7, std::move(table));
        // Both keys map to the one table inserted above under 7.
        asset.default_motion_tables = {{0x02000010, 7}, {0x02000001, 7}};
        seed<ft::MotionKinematics>("motion_kinematics_fuzz", "walk", asset.to_bytes());
    }
}

// The codec target reads (selector byte, field) pairs; each seed is a run of fields
// written by the codec's writers behind their selectors.
struct AnyBytes {
    static bool read(BinaryReader&) { return true; }
};

void codec() {
    using namespace vornacle_protocol;
    Bytes out;
    Writer w(out);
    // Writes the one-byte selector that the codec target reduces modulo 10; these values 0–9 pick
    // the matching case directly.
    const auto select = [&](std::uint8_t selector) { w.scalar(selector); };
    select(0), write_string16(w, "Hello, world");
    select(9), w.align4();
    select(1), write_packed_data_id(w, kIconIdBase + 0x1234, kIconIdBase);
    select(2), write_packed_wclass_id(w, 0x9000);
    select(5), w.write(PacketHeader{7, 0x4, 0x12345678, 3, 0, 16, 0});
    select(6), w.write(FragmentHeader{1, 2, 1, 16, 0, 1});
    select(8), w.write(Guid{0x50000001});
    seed<AnyBytes>("codec_fuzz", "fields", out);

    // Clearing the buffer starts the second seed empty; w still appends to the same out.
    out.clear();
    select(4), w.write(vornacle_common::WorldPosition{});
    select(7), w.write(static_cast<WeenieError>(0x0000001Du));
    select(3), write_hashed_table(w, std::map<std::uint32_t, std::uint32_t>{{1, 2}, {3, 4}, {40, 50}}, 8);
    select(0), write_string16(w, std::string(300, 'x'));
    seed<AnyBytes>("codec_fuzz", "position_error_long_string", out);
}

}  // namespace

// Exits with status 2 on a wrong argument count. Table seeds are written before codec seeds, and a
// seed that fails to read ends the run with status 1.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR\n", argv[0]);
        return 2;
    }
    root = argv[1];
    tables();
    codec();
    return 0;
}
