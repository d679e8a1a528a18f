/*
 * Checks catalog lookups on a small table where one token's pose has texts, one token's pose has
 * none, and one pose has no token.
 */
#include "vornacle_content/soul_emote.hpp"

#include <gtest/gtest.h>

namespace vornacle_content {
namespace {

using vornacle_dat::file_type::ChatPoseTable;

// Two tokens and two poses that overlap only on Wave.
SoulEmoteCatalog wave_catalog() {
    ChatPoseTable table;
    table.chat_pose_hash = {{"wave", "Wave"}, {"shrug", "Shrug"}};
    table.chat_emote_hash = {{"Wave", {"You wave.", "%s waves."}}, {"Bow", {"You bow.", "%s bows."}}};
    return SoulEmoteCatalog::from_chat_pose_table(table);
}

TEST(ContentSoulEmote, ResolvesTokensExactlyAndCaseSensitively) {
    const auto catalog = wave_catalog();
    EXPECT_TRUE(catalog.is_known_token("wave"));
    // Wave is a pose name, not a token, and case is not folded.
    EXPECT_FALSE(catalog.is_known_token("Wave"));
    EXPECT_EQ(catalog.resolve("wave"),
              (SoulEmoteResolution{"wave", "Wave", SoulEmoteResolution::Texts{"You wave.", "%s waves."}}));
    // A token whose pose has no texts is still known; a pose no token names is still stored.
    EXPECT_TRUE(catalog.is_known_token("shrug"));
    EXPECT_EQ(catalog.resolve("shrug"), (SoulEmoteResolution{"shrug", "Shrug", std::nullopt}));
    EXPECT_EQ(catalog.resolve("wav"), std::nullopt);
    EXPECT_TRUE(catalog.poses().contains("Bow"));
    // shrug sorts before wave byte-wise, so it comes first.
    EXPECT_EQ(catalog.tokens().begin()->first, "shrug");  // ordered by key
}

TEST(ContentSoulEmote, EmptyCatalogKnowsNothing) {
    const SoulEmoteCatalog catalog;
    EXPECT_FALSE(catalog.is_known_token("wave"));
    // Even the empty token resolves to nothing.
    EXPECT_EQ(catalog.resolve(""), std::nullopt);
}

}  // namespace
}  // namespace vornacle_content
