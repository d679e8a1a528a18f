// The soul-emote catalog: chat words such as "wave" mapped to the pose a character plays and
// the emote lines shown to the one who emotes and to onlookers. Built once from the game's
// chat pose table; lookups are exact and case-sensitive.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "vornacle_dat/file_type/chat_pose_table.hpp"

namespace vornacle_content {

struct SoulEmoteToken {
    std::string token;
    std::string pose;
    friend bool operator==(const SoulEmoteToken&, const SoulEmoteToken&) = default;
};

struct SoulEmotePose {
    std::string pose;
    std::string my_emote;
    std::string other_emote;
    friend bool operator==(const SoulEmotePose&, const SoulEmotePose&) = default;
};

// Views into the catalog; they live as long as it does.
struct SoulEmoteResolution {
    struct Texts {
        std::string_view my_emote;     // shown to the one who emotes
        std::string_view other_emote;  // shown to onlookers
        friend bool operator==(const Texts&, const Texts&) = default;
    };
    std::string_view token;
    std::string_view pose;
    std::optional<Texts> texts;  // none when the pose has no texts
    friend bool operator==(const SoulEmoteResolution&, const SoulEmoteResolution&) = default;
};

class SoulEmoteCatalog {
public:
    using TokenMap = std::map<std::string, SoulEmoteToken, std::less<>>;
    using PoseMap = std::map<std::string, SoulEmotePose, std::less<>>;

    // The empty catalog: it knows no token.
    SoulEmoteCatalog() = default;
    SoulEmoteCatalog(TokenMap tokens, PoseMap poses) : tokens_(std::move(tokens)), poses_(std::move(poses)) {}

    static SoulEmoteCatalog from_chat_pose_table(const vornacle_dat::file_type::ChatPoseTable& table);

    bool is_known_token(std::string_view token) const { return tokens_.contains(token); }
    std::optional<SoulEmoteResolution> resolve(std::string_view token) const;

    const TokenMap& tokens() const { return tokens_; }
    const PoseMap& poses() const { return poses_; }

private:
    TokenMap tokens_;  // by token, ordered byte-wise
    PoseMap poses_;    // by pose name, ordered byte-wise
};

}  // namespace vornacle_content
