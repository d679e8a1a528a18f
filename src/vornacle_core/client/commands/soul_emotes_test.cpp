/*
 * Checks that pose lookup is exact and case-sensitive, including names that sort before the first
 * and after the last table entry, and that rendering handles empty, adjacent, lone-percent and
 * uppercase-P inputs.
 */
#include "vornacle_core/client/commands/soul_emotes.hpp"

#include <gtest/gtest.h>

namespace vornacle_core::client {
namespace {

// "AAA" sorts before every entry and "Zzz" after every one, so the search is tested at both ends
// of the table.
TEST(CoreSoulEmotes, PoseNamesMatchExactlyAndCaseSensitively) {
    struct Case {
        std::string_view pose;
        std::optional<std::uint16_t> command;
    };
    const Case cases[] = {
        {"Wave", 0x0087},           {"ClapHands", 0x007E},  {"ClapHandsState", 0x00ED},
        {"AFKState", 0x011B},       {"YMCA", 0x009B},       {"ATOYOT", 0x00F9},
        {"AkimboState", 0x00F2},    {"YawnStretch", 0x0090}, {"TalktotheHandState", 0x0142},
        {"wave", std::nullopt},     {"Waves", std::nullopt}, {"Wave ", std::nullopt},
        {" Wave", std::nullopt},    {"", std::nullopt},     {"WaveStat", std::nullopt},
        {"Zzz", std::nullopt},      {"AAA", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(motion_command_for_soul_emote_pose(c.pose), c.command) << '"' << c.pose << '"';
}

// "%P" is not a placeholder because matching is case-sensitive.
TEST(CoreSoulEmotes, RenderReplacesEveryPossessivePlaceholder) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"puts %p hands on %p hips.", "puts their hands on their hips."},
        {"waves.", "waves."},
        {"", ""},
        {"%p", "their"},
        {"%%pp", "%theirp"},   // left to right, no overlap
        {"100%", "100%"},      // a lone percent at the end
        {"%P stays", "%P stays"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(render_soul_emote_text(text), expected) << text;
}

}  // namespace
}  // namespace vornacle_core::client
