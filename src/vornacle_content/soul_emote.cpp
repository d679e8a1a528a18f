/*
 * Builds the soul-emote catalog from a chat pose table and resolves chat tokens through it: a
 * token leads to its pose, and the pose, when present, to its two emote texts.
 */
#include "vornacle_content/soul_emote.hpp"

namespace vornacle_content {

SoulEmoteCatalog SoulEmoteCatalog::from_chat_pose_table(const vornacle_dat::file_type::ChatPoseTable& table) {
    TokenMap tokens;
    for (const auto& [token, pose] : table.chat_pose_hash) tokens.emplace(token, SoulEmoteToken{token, pose});
    PoseMap poses;
    for (const auto& [pose, data] : table.chat_emote_hash) {
        poses.emplace(pose, SoulEmotePose{pose, data.my_emote, data.other_emote});
    }
    return SoulEmoteCatalog(std::move(tokens), std::move(poses));
}

std::optional<SoulEmoteResolution> SoulEmoteCatalog::resolve(std::string_view token) const {
    const auto entry = tokens_.find(token);
    if (entry == tokens_.end()) return std::nullopt;
    SoulEmoteResolution resolution{entry->second.token, entry->second.pose, std::nullopt};
    // A pose missing from the pose map still resolves the token, only with no texts. The views
    // point into this catalog's maps.
    if (const auto pose = poses_.find(entry->second.pose); pose != poses_.end()) {
        resolution.texts = SoulEmoteResolution::Texts{pose->second.my_emote, pose->second.other_emote};
    }
    return resolution;
}

}  // namespace vornacle_content
