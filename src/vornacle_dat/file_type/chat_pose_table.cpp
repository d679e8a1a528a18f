#include "vornacle_dat/file_type/chat_pose_table.hpp"

#include "vornacle_dat/utils.hpp"

namespace vornacle_dat::file_type {

namespace {

using utils::RecordReader;
using vornacle_common::BinaryReader;
using vornacle_common::BinResult;

// Every string of this table is followed by a pad step; the one after the last string may
// run past the end of the asset.
BinResult<std::string> read_padded_string(BinaryReader& r) {
    auto text = utils::read_pstring16(r);
    if (text) utils::pad(r);
    return text;
}

BinResult<ChatEmoteData> read_emote_data(BinaryReader& r) {
    return RecordReader<ChatEmoteData>(r, "ChatEmoteData")
        .field("my_emote", &ChatEmoteData::my_emote, read_padded_string)
        .field("other_emote", &ChatEmoteData::other_emote, read_padded_string)
        .finish();
}

// One pair of a string-keyed hashed list: the key string, then `read_value`.
template <class Value, class ReadValue>
auto string_keyed(ReadValue read_value) {
    return [=](BinaryReader& r) -> BinResult<std::pair<std::string, Value>> {
        auto key = read_padded_string(r);
        if (!key) return std::unexpected(std::move(key.error()));
        auto value = read_value(r);
        if (!value) return std::unexpected(std::move(value.error()));
        return std::pair{std::move(*key), std::move(*value)};
    };
}

BinResult<std::unordered_map<std::string, std::string>> read_poses(BinaryReader& r) {
    return utils::read_hashed_list<std::unordered_map<std::string, std::string>>(
        r, 2 + 2, string_keyed<std::string>(read_padded_string));
}

BinResult<std::unordered_map<std::string, ChatEmoteData>> read_emotes(BinaryReader& r) {
    return utils::read_hashed_list<std::unordered_map<std::string, ChatEmoteData>>(
        r, 2 + 2 + 2, string_keyed<ChatEmoteData>(read_emote_data));
}

}  // namespace

BinResult<ChatPoseTable> ChatPoseTable::read(BinaryReader& r) {
    return RecordReader<ChatPoseTable>(r, "ChatPoseTable")
        .scalar("id", &ChatPoseTable::id)
        .field("chat_pose_hash", &ChatPoseTable::chat_pose_hash, read_poses)
        .field("chat_emote_hash", &ChatPoseTable::chat_emote_hash, read_emotes)
        .finish();
}

}  // namespace vornacle_dat::file_type
