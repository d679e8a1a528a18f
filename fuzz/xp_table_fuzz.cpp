// Fuzzes the xp table reader: any bytes either parse or fail with an error, never crash.
#include <cstddef>
#include <cstdint>
#include <span>

#include "vornacle_dat/file_type/xp_table.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vornacle_common::BinaryReader reader(std::span<const std::uint8_t>(data, size));
    const auto table = vornacle_dat::file_type::XpTable::read(reader);
    if (!table && reader.position() != 0) __builtin_trap();  // a failed read restores the position
    return 0;
}
