// Archive writers. `VnaStreamWriter` writes each entry's data as it is added and keeps
// only the 60-byte index records; `finish` writes spans, index and the final header.
// `VnaWriter` collects entries in memory in any order and writes them in key order, so
// its output is the same bytes whatever the insertion order.
//
//     VnaWriter writer;
//     writer.add("eor/portal", 0x0E000004, 0x0E, skill_table_bytes);
//     auto written = std::move(writer).write("assets.vna");
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "vornacle_dat/archive/format.hpp"
#include "vornacle_dat/error.hpp"

namespace vornacle_dat {

class VnaStreamWriter {
public:
    // Creates or truncates the file and writes the placeholder header.
    static DatResult<VnaStreamWriter> create(const std::filesystem::path& path, bool compress = true);

    VnaStreamWriter(VnaStreamWriter&& other) noexcept;
    VnaStreamWriter& operator=(VnaStreamWriter&&) = delete;
    VnaStreamWriter(const VnaStreamWriter&) = delete;
    VnaStreamWriter& operator=(const VnaStreamWriter&) = delete;
    ~VnaStreamWriter();

    DatResult<void> add(std::string_view label, std::uint32_t file_id, std::uint32_t type_id,
                        std::span<const std::uint8_t> data);
    DatResult<void> add_pruned(std::string_view label, std::uint32_t file_id, std::uint32_t type_id,
                               std::span<const std::uint8_t> data);
    // Writes spans, index and the final header, and closes the file.
    DatResult<void> finish() &&;

private:
    struct CCtxDeleter {
        void operator()(void* ctx) const;
    };

    VnaStreamWriter(int fd, bool compress) : fd_(fd), compress_(compress) {}
    DatResult<void> write_entry(std::string_view label, std::uint32_t file_id, std::uint32_t type_id,
                                std::span<const std::uint8_t> data, bool pruned);
    DatResult<void> write_all(std::span<const std::uint8_t> bytes);

    int fd_;
    bool compress_;
    std::uint64_t position_ = kVnaHeaderSize;
    std::unique_ptr<void, CCtxDeleter> cctx_;
    std::vector<std::uint8_t> compressed_;
    std::vector<VnaEntry> entries_;
    std::set<std::pair<ResourceNamespace, std::uint32_t>> keys_;
};

class VnaWriter {
public:
    VnaWriter() = default;

    // Compression is on unless turned off here.
    void set_compression(bool on) { compress_ = on; }

    DatResult<void> add(std::string_view label, std::uint32_t file_id, std::uint32_t type_id,
                        std::vector<std::uint8_t> data) {
        return insert(label, file_id, type_id, std::move(data), false);
    }
    DatResult<void> insert(std::string_view label, std::uint32_t file_id, std::uint32_t type_id,
                           std::vector<std::uint8_t> data, bool pruned);
    // Writes the complete archive, entries in key order.
    DatResult<void> write(const std::filesystem::path& path) &&;

private:
    struct Stored {
        std::uint32_t type_id;
        std::vector<std::uint8_t> data;
        bool pruned;
    };
    std::map<std::pair<ResourceNamespace, std::uint32_t>, Stored> entries_;
    bool compress_ = true;
};

}  // namespace vornacle_dat
