// The client's motion-kinematics asset ("vornacle/core" 0x4D4F544B, magic "KTOM", version 1):
// per motion table the velocity and omega of each motion cycle, and the default motion table
// of each setup. Written and read by this system; keys are written in ascending order so the
// bytes depend only on the content.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "vornacle_common/binary_reader.hpp"
#include "vornacle_common/math.hpp"

namespace vornacle_dat::file_type {

struct CycleKinematics {
    std::optional<vornacle_common::Vector3> velocity;
    std::optional<vornacle_common::Vector3> omega;

    friend bool operator==(const CycleKinematics&, const CycleKinematics&) = default;
};

// The key of a cycle: the style's low 16 bits over the motion's low 20 bits, so bits 16-19 of
// the motion land in the style's low bits (style 0x8000003D, motion 0x44000007: 0x003D0007).
constexpr std::uint32_t cycle_key(std::uint32_t style, std::uint32_t motion) {
    return (style << 16) | (motion & 0xFFFFF);
}

struct MotionKinematicsTable {
    std::uint32_t motion_table_id = 0;
    std::uint32_t default_style = 0;
    std::unordered_map<std::uint32_t, CycleKinematics> cycles;  // by cycle_key

    MotionKinematicsTable() = default;
    MotionKinematicsTable(std::uint32_t motion_table_id, std::uint32_t default_style)
        : motion_table_id(motion_table_id), default_style(default_style) {}

    // Stores the cycle under the key of (style, motion), replacing any cycle there.
    void insert_cycle_kinematics(std::uint32_t style, std::uint32_t motion, CycleKinematics cycle) {
        cycles.insert_or_assign(cycle_key(style, motion), cycle);
    }

    friend bool operator==(const MotionKinematicsTable&, const MotionKinematicsTable&) = default;
};

struct MotionKinematics {
    static constexpr std::string_view kNamespace = "vornacle/core";
    static constexpr std::uint32_t kFileId = 0x4D4F544B;
    static constexpr std::uint32_t kMagic = 0x4D4F544B;  // "KTOM" in file order
    static constexpr std::uint32_t kVersion = 1;

    std::uint32_t magic = kMagic;
    std::uint32_t version = kVersion;
    std::unordered_map<std::uint32_t, std::uint32_t> default_motion_tables;   // setup id -> motion table id
    std::unordered_map<std::uint32_t, MotionKinematicsTable> motion_tables;  // by motion table id

    // The asset's bytes, appended to `out`.
    void write(std::vector<std::uint8_t>& out) const;
    std::vector<std::uint8_t> to_bytes() const;

    // Magic and version are kept as stored, not checked.
    static vornacle_common::BinResult<MotionKinematics> read(vornacle_common::BinaryReader& r);

    const MotionKinematicsTable* motion_table(std::uint32_t motion_table_id) const;
    // The cycle of (style, motion) in that table; no fallback to the default style or setup.
    const CycleKinematics* cycle_kinematics(std::uint32_t motion_table_id, std::uint32_t style,
                                            std::uint32_t motion) const;
    std::optional<std::uint32_t> default_motion_table_for_setup(std::uint32_t setup_id) const;

    friend bool operator==(const MotionKinematics&, const MotionKinematics&) = default;
};

}  // namespace vornacle_dat::file_type
