// Data file types: the small numbered classification of a game file id by its top byte
// (or its low half, for a few special ids). Archive index entries of game data carry it
// as their type id; the archive layer stores it and never interprets it.
#pragma once

#include <cstdint>

namespace vornacle_dat::file_type {

// Type id of the motion-kinematics asset, which is not game data and has no prefix class.
inline constexpr std::uint32_t kMotionKinematicsTypeId = 0xFFFFFF01;

struct DatFileType {
    // The classification of a file id's top byte, or 0 when the byte is not a known prefix.
    static constexpr std::uint32_t classify_portal_prefix(std::uint8_t prefix) {
        if (prefix == 0x07) return 0x06;
        const bool known = (prefix >= 0x01 && prefix <= 0x06) || (prefix >= 0x08 && prefix <= 0x0A) ||
                           (prefix >= 0x0D && prefix <= 0x19) || (prefix >= 0x20 && prefix <= 0x27) ||
                           (prefix >= 0x30 && prefix <= 0x34) || prefix == 0x38 || prefix == 0x39 ||
                           (prefix >= 0x40 && prefix <= 0x42) || prefix == 0x78;
        return known ? prefix : 0;
    }

    // The classification of a file id; the special low halves come before the prefix.
    static constexpr std::uint32_t from_id(std::uint32_t file_id) {
        const std::uint32_t low = file_id & 0xFFFF;
        if (file_id == 0xFFFF0001) return 0xFE01;
        if (low == 0xFFFE) return 0xFF;
        if (low == 0xFFFF) return 0xFE;
        if (const auto by_prefix = classify_portal_prefix(static_cast<std::uint8_t>(file_id >> 24))) return by_prefix;
        return low != 0 ? 0xFD : 0;
    }
};

}  // namespace vornacle_dat::file_type
