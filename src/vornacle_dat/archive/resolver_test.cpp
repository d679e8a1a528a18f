/*
 * Checks the resolver's search order using in-memory fake sources. Their call counters show which
 * sources were consulted. The tests cover four cases: an unpruned hit stops the search, pruned
 * entries are served only when nothing unpruned exists, a missing key gives `NotFound`, and the
 * winner's read error is passed through rather than retried on another source.
 */
#include "vornacle_dat/archive/resolver.hpp"

#include <map>
#include <string>

#include <gtest/gtest.h>

namespace vornacle_dat {
namespace {

// A source that serves a few entries of one namespace from memory and counts lookups.
class FakeSource : public ResourceSource {
public:
    // `read_error`, when set, makes reads fail while metadata still reports the entry, so a source
    // can win resolution and then fail to deliver.
    struct Entry {
        Entry(std::vector<std::uint8_t> d, bool p = false, std::optional<DatError> e = std::nullopt)
            : data(std::move(d)), pruned(p), read_error(std::move(e)) {}
        std::vector<std::uint8_t> data;
        bool pruned;
        std::optional<DatError> read_error;
    };
    std::map<std::uint32_t, Entry> entries;
    // The counters are mutable because the overridden lookups are const.
    mutable int metadata_calls = 0;
    mutable int file_calls = 0;

    DatResult<std::vector<std::uint8_t>> get_file_by_key(const ResourceKey& key) const override {
        ++file_calls;
        auto it = entries.find(key.file_id);
        if (key.namespace_label != "eor/portal" || it == entries.end()) return dat_fail(DatError::NotFound{key.file_id});
        if (it->second.read_error) return std::unexpected(*it->second.read_error);
        return it->second.data;
    }
    std::optional<ResourceMetadata> get_metadata_by_key(const ResourceKey& key) const override {
        ++metadata_calls;
        auto it = entries.find(key.file_id);
        if (key.namespace_label != "eor/portal" || it == entries.end()) return std::nullopt;
        return ResourceMetadata{key.file_id, static_cast<std::uint32_t>(it->second.data.size()), it->second.pruned};
    }
    bool has_namespace(std::string_view label) const override { return label == "eor/portal"; }
};

std::shared_ptr<FakeSource> source(std::map<std::uint32_t, FakeSource::Entry> entries) {
    auto s = std::make_shared<FakeSource>();
    s->entries = std::move(entries);
    return s;
}

constexpr ResourceKey kKey{"eor/portal", 7};
// The payloads have distinct lengths, so the size in the returned metadata identifies the
// answering source: 1 byte is kA, 2 is kB, 3 is kC.
const std::vector<std::uint8_t> kA{1}, kB{2, 2}, kC{3, 3, 3};

TEST(DatResolver, FirstUnprunedHitWinsAndStopsTheSearch) {
    auto first = source({{7, {kA}}});
    auto second = source({{7, {kB}}});
    LayeredResourceResolver resolver{{first, second}};
    EXPECT_EQ(resolver.get_file_by_key(kKey), kA);
    EXPECT_EQ(resolver.get_metadata_by_key(kKey), (ResourceMetadata{7, 1, false}));
    // Zero metadata calls on the second source proves that resolve returned at the first source
    // instead of scanning the rest.
    EXPECT_EQ(second->metadata_calls, 0);
    EXPECT_EQ(second->file_calls, 0);
    EXPECT_TRUE(first->exists_by_key(kKey));
}

TEST(DatResolver, PrunedEntriesAreOnlyAFallback) {
    auto pruned_a = source({{7, {kA, true}}});
    auto pruned_b = source({{7, {kB, true}}});
    auto live = source({{7, {kC}}});

    LayeredResourceResolver prefers_live{{pruned_a, pruned_b, live}};
    EXPECT_EQ(prefers_live.get_file_by_key(kKey), kC);
    EXPECT_EQ(prefers_live.get_metadata_by_key(kKey), (ResourceMetadata{7, 3, false}));
    // pruned_a's metadata is consulted during the scan, but its data is never read because live
    // wins.
    EXPECT_EQ(pruned_a->file_calls, 0);

    LayeredResourceResolver only_pruned{{pruned_a, pruned_b}};
    EXPECT_EQ(only_pruned.get_file_by_key(kKey), kA);
    EXPECT_EQ(only_pruned.get_metadata_by_key(kKey), (ResourceMetadata{7, 1, true}));
    // Only the first pruned hit is read; the second pruned source is passed over entirely.
    EXPECT_EQ(pruned_b->file_calls, 0);
}

TEST(DatResolver, MissingKeyIsNotFound) {
    // An empty source list and a source that lacks id 7 must both end in NotFound carrying the
    // requested id.
    for (const auto& resolver : {LayeredResourceResolver{}, LayeredResourceResolver{{source({{8, {kA}}})}}}) {
        EXPECT_EQ(resolver.get_metadata_by_key(kKey), std::nullopt);
        EXPECT_EQ(resolver.get_file_by_key(kKey), dat_fail(DatError::NotFound{7}));
    }
}

TEST(DatResolver, ReadErrorOfTheWinnerIsReturnedUnchanged) {
    auto broken = source({{7, {kA, false, DatError(DatError::Corruption{"bad"})}}});
    auto good = source({{7, {kB}}});
    LayeredResourceResolver resolver{{broken, good}};
    EXPECT_EQ(resolver.get_file_by_key(kKey), dat_fail(DatError::Corruption{"bad"}));
    // The resolver does not fall back on a read error: the good source is never read.
    EXPECT_EQ(good->file_calls, 0);
}

}  // namespace
}  // namespace vornacle_dat
