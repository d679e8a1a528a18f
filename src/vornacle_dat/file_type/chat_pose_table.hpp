// The game's chat pose table ("eor/portal" 0x0E000007): emote tokens to pose names, and pose
// names to the emote texts shown to the one who emotes and to onlookers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "vornacle_common/binary_reader.hpp"

namespace vornacle_dat::file_type {

struct ChatEmoteData {
    std::string my_emote;
    std::string other_emote;

    friend bool operator==(const ChatEmoteData&, const ChatEmoteData&) = default;
};

struct ChatPoseTable {
    static constexpr std::string_view kNamespace = "eor/portal";
    static constexpr std::uint32_t kFileId = 0x0E000007;

    std::uint32_t id = kFileId;
    std::unordered_map<std::string, std::string> chat_pose_hash;     // token -> pose name
    std::unordered_map<std::string, ChatEmoteData> chat_emote_hash;  // pose name -> texts

    static vornacle_common::BinResult<ChatPoseTable> read(vornacle_common::BinaryReader& r);

    friend bool operator==(const ChatPoseTable&, const ChatPoseTable&) = default;
};

}  // namespace vornacle_dat::file_type
