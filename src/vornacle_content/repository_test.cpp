/*
 * Tests ContentRepository against FakeSource, an in-memory source that can hold pruned entries and
 * fail its reads, and once against a real archive file written to a temporary directory and
 * reopened. The tests pin the exact error chains. A missing asset names its key and label. A parse
 * failure puts the label context above the reader's field contexts. An archive read failure comes
 * back with no label context added. The tests also fix which source wins when several hold the
 * same key.
 */
#include "vornacle_content/repository.hpp"

#include <gtest/gtest.h>

#include <map>

#include "vornacle_dat/archive/reader.hpp"
#include "vornacle_dat/archive/testing/temp_dir.hpp"
#include "vornacle_dat/archive/writer.hpp"
#include "vornacle_dat/file_type/motion_kinematics.hpp"
#include "vornacle_dat/file_type/skill_table.hpp"
#include "vornacle_dat/file_type/xp_table.hpp"
#include "vornacle_dat/testing/table_bytes.hpp"

namespace vornacle_content {
namespace {

using vornacle_dat::DatError;
using vornacle_dat::DatResult;
using vornacle_dat::ResourceKey;
using vornacle_dat::ResourceMetadata;
using vornacle_dat::file_type::MotionKinematics;
using vornacle_dat::file_type::SkillTable;
using vornacle_dat::file_type::XpTable;
using vornacle_dat::testing::TableBytes;
using Bytes = std::vector<std::uint8_t>;

// An in-memory source; entries may be pruned, and reads may be made to fail.
class FakeSource final : public vornacle_dat::ResourceSource {
public:
    // Stores the entry under its namespace label and id, replacing any entry already there, and
    // returns the source so calls can be chained.
    FakeSource& put(std::string label, std::uint32_t id, Bytes data, bool pruned = false) {
        entries_[{std::move(label), id}] = {std::move(data), pruned};
        return *this;
    }
    // After this, only get_file_by_key fails. Metadata and has_namespace still answer from the
    // entries, so the repository finds the asset and then gets this error when it reads the bytes.
    FakeSource& fail_reads(DatError error) {
        failure_ = std::move(error);
        return *this;
    }

    // A key with no entry yields NotFound carrying its file id.
    DatResult<Bytes> get_file_by_key(const ResourceKey& key) const override {
        if (failure_) return std::unexpected(*failure_);
        const auto it = entries_.find({std::string(key.namespace_label), key.file_id});
        if (it == entries_.end()) return std::unexpected(DatError(DatError::NotFound{key.file_id}));
        return it->second.data;
    }
    std::optional<ResourceMetadata> get_metadata_by_key(const ResourceKey& key) const override {
        const auto it = entries_.find({std::string(key.namespace_label), key.file_id});
        if (it == entries_.end()) return std::nullopt;
        // The reported size is the stored byte count, and the pruned flag is the one given to put.
        return ResourceMetadata{key.file_id, static_cast<std::uint32_t>(it->second.data.size()), it->second.pruned};
    }
    // Linear scan over all keys: a namespace exists as soon as any entry uses its label.
    bool has_namespace(std::string_view label) const override {
        for (const auto& [key, entry] : entries_) {
            if (key.first == label) return true;
        }
        return false;
    }

private:
    struct Entry {
        Bytes data;
        bool pruned;
    };
    std::map<std::pair<std::string, std::uint32_t>, Entry> entries_;
    std::optional<DatError> failure_;
};

std::shared_ptr<FakeSource> source() { return std::make_shared<FakeSource>(); }

// An id word followed by a hashed table with no entries. Tests give each source a different id to
// see which one was read.
Bytes empty_skill_table(std::uint32_t id = 0x0E000004) { return TableBytes().u32(id).hashed(0).bytes(); }

// One token, wave, mapped to the pose Wave, then one emote entry for Wave with its two texts. The
// catalog test below reads it successfully even without the last pad bytes.
Bytes wave_chat_poses() {
    return TableBytes()
        .u32(0x0E000007)
        .hashed(1)
        .pstring("wave").pad().pstring("Wave").pad()
        .hashed(1)
        .pstring("Wave").pad().pstring("You wave.").pad().pstring("%s waves.")
        .bytes();  // the final pad bytes are missing
}

TEST(ContentRepository, MissingAssetNamesKeyLabelAndClientDataPath) {
    const auto archive = source();
    // The archive holds a different id in the skill table's namespace, which still counts as
    // missing.
    archive->put("eor/portal", 0x0E00000E, {});
    const ContentRepository mounted({archive});
    auto skills = mounted.read_asset<SkillTable>("skill table");
    ASSERT_FALSE(skills);
    EXPECT_EQ(skills.error().chain(), (std::vector<std::string>{
                                          "Missing asset eor/portal:0x0E000004 (skill table) in the mounted resource "
                                          "namespaces."}));
    // with_context puts its message in front of the missing-asset error, joined by a colon.
    auto wrapped = with_context(std::move(skills), "failed to load skill table for client runtime");
    EXPECT_EQ(wrapped.error().to_string(),
              "failed to load skill table for client runtime: Missing asset eor/portal:0x0E000004 (skill table) in "
              "the mounted resource namespaces.");

    // With a client-data path, the tail of the message names the path instead of the mounted
    // namespaces.
    const ContentRepository with_path({archive}, "/opt/client");
    EXPECT_EQ(with_path.read_asset<SkillTable>("skill table").error().to_string(),
              "Missing asset eor/portal:0x0E000004 (skill table) while reading client data from /opt/client.");

    // A repository with no archives reports every asset missing, under that asset's own namespace.
    const ContentRepository nothing;
    EXPECT_EQ(nothing.read_asset<MotionKinematics>("motion kinematics table").error().to_string(),
              "Missing asset vornacle/core:0x4D4F544B (motion kinematics table) in the mounted resource namespaces.");
    EXPECT_FALSE(nothing.read_asset<XpTable>("XP table"));
}

TEST(ContentRepository, ReadsFromTheFirstUnprunedHolderAndIgnoresTrailingBytes) {
    const auto first = source();
    const auto second = source();
    const auto third = source();
    // The first source ranks highest but holds the entry pruned, so the second, unpruned copy is
    // read and id 2 comes back. The third source is never used.
    first->put("eor/portal", 0x0E000004, empty_skill_table(1), /*pruned=*/true);
    second->put("eor/portal", 0x0E000004, empty_skill_table(2));
    third->put("eor/portal", 0x0E000004, empty_skill_table(3));
    auto skills = ContentRepository({first, second, third}).read_asset<SkillTable>("skill table");
    ASSERT_TRUE(skills) << skills.error().to_string();
    EXPECT_EQ(skills->id, 2u);
    EXPECT_EQ(skills->skill_base_hash.size(), 10u);

    // Present only pruned: read, not reported missing. Extra bytes after the table are ignored.
    auto bytes = empty_skill_table(4);
    // Three bytes after the table are left unread and cause no error.
    bytes.insert(bytes.end(), {1, 2, 3});
    const auto pruned = source();
    pruned->put("eor/portal", 0x0E000004, bytes, true);
    EXPECT_EQ(ContentRepository({pruned}).read_asset<SkillTable>("skill table").value().id, 4u);
}

TEST(ContentRepository, ParseAndArchiveFailuresKeepTheirCauses) {
    const auto archive = source();
    // The bytes stop before the field vital_count is complete. The chain therefore runs from the
    // label context through the field context to the reader's cause.
    archive->put("eor/portal", 0x0E000018, TableBytes().u32(0x0E000018).u32(0).bytes());
    auto xp = ContentRepository({archive}).read_asset<XpTable>("XP table");
    ASSERT_FALSE(xp);
    EXPECT_EQ(xp.error().chain(),
              (std::vector<std::string>{"failed to parse XP table", "While parsing field 'vital_count' in XpTable",
                                        "failed to fill whole buffer"}));

    const auto broken = source();
    broken->put("eor/portal", 0x0E000004, empty_skill_table());
    // broken ranks first and holds the key unpruned, so its read is attempted. Its corruption
    // error comes back unchanged, with no label context added.
    broken->fail_reads(DatError(DatError::Corruption{"entry 0x0E000004 runs past the end"}));
    EXPECT_EQ(ContentRepository({broken, archive}).read_asset<SkillTable>("skill table").error().chain(),
              (std::vector<std::string>{"Corruption detected: entry 0x0E000004 runs past the end"}));

    // An IO error keeps its cause as a second link in the chain.
    broken->fail_reads(DatError(vornacle_dat::IoError::unexpected_eof()));
    EXPECT_EQ(ContentRepository({broken}).read_asset<SkillTable>("skill table").error().chain(),
              (std::vector<std::string>{"IO error: failed to fill whole buffer", "failed to fill whole buffer"}));
}

TEST(ContentRepository, SoulEmoteCatalogFromTheChatPoseTable) {
    const auto archive = source();
    archive->put("eor/portal", 0x0E000007, wave_chat_poses());
    auto catalog = ContentRepository({archive}).read_soul_emote_catalog();
    ASSERT_TRUE(catalog) << catalog.error().to_string();
    auto wave = catalog->resolve("wave");
    ASSERT_TRUE(wave && wave->texts);
    EXPECT_EQ(wave->pose, "Wave");
    EXPECT_EQ(wave->texts->other_emote, "%s waves.");

    auto cut = wave_chat_poses();
    // Dropping four bytes cuts into the last string. The chain shows the catalog context, the
    // parse context and both nested field contexts.
    cut.resize(cut.size() - 4);  // inside other_emote
    const auto short_archive = source();
    short_archive->put("eor/portal", 0x0E000007, cut);
    EXPECT_EQ(ContentRepository({short_archive}).read_soul_emote_catalog().error().chain(),
              (std::vector<std::string>{"failed to load chat pose table for soul emote catalog",
                                        "failed to parse chat pose table",
                                        "While parsing field 'chat_emote_hash' in ChatPoseTable",
                                        "While parsing field 'other_emote' in ChatEmoteData",
                                        "failed to fill whole buffer"}));

    // With nothing mounted, the missing-asset error is wrapped once by the catalog's own context.
    EXPECT_EQ(ContentRepository().read_soul_emote_catalog().error().chain(),
              (std::vector<std::string>{"failed to load chat pose table for soul emote catalog",
                                        "Missing asset eor/portal:0x0E000007 (chat pose table) in the mounted "
                                        "resource namespaces."}));
}

TEST(ContentRepository, ReadsTypedAssetsOutOfAnArchiveFile) {
    vornacle_dat::testing::TempDir dir;
    MotionKinematics kinematics;
    // A non-empty table, so the round trip through the archive is checked on real content.
    kinematics.default_motion_tables.emplace(0x02000001, 0x09000001);
    vornacle_dat::VnaWriter writer;
    ASSERT_TRUE(writer.add("eor/portal", 0x0E000004, 0x0E, empty_skill_table()));
    ASSERT_TRUE(writer.add("vornacle/core", 0x4D4F544B, 0xFFFFFF01, kinematics.to_bytes()));
    ASSERT_TRUE(std::move(writer).write(dir.file("client.vna")));
    auto reader = vornacle_dat::VnaReader::open(dir.file("client.vna"));
    ASSERT_TRUE(reader) << reader.error().to_string();

    // The reader is moved into a shared handle, the type the repository mounts.
    const ContentRepository repository({std::make_shared<vornacle_dat::VnaReader>(std::move(*reader))});
    EXPECT_EQ(repository.read_asset<SkillTable>("skill table").value().skill_base_hash.size(), 10u);
    EXPECT_EQ(repository.read_asset<MotionKinematics>("motion kinematics table").value(), kinematics);
}

}  // namespace
}  // namespace vornacle_content
