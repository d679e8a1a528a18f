// Fuzzes the motion-kinematics reader and writer: any bytes parse or fail cleanly, and what
// parses writes bytes that read back to the same asset and rewrite to the same bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "vornacle_dat/file_type/motion_kinematics.hpp"

using vornacle_dat::file_type::MotionKinematics;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vornacle_common::BinaryReader reader(std::span<const std::uint8_t>(data, size));
    const auto asset = MotionKinematics::read(reader);
    if (!asset) return 0;
    const auto bytes = asset->to_bytes();
    vornacle_common::BinaryReader again(bytes);
    const auto back = MotionKinematics::read(again);
    if (!back || back->to_bytes() != bytes || again.position() != bytes.size()) __builtin_trap();
    return 0;
}
