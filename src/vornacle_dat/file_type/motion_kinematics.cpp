/*
 * Writes and parses the motion-kinematics asset and answers lookups on it. write emits magic,
 * version, the setup-to-table pairs, then each table's id, default style and cycles. Each cycle is
 * a key, a flag byte, and the vectors the flags announce. Every map is written in ascending key
 * order so the bytes depend only on content. read follows the same layout through
 * KinematicsReader, which keeps the first failure and turns every later read into a no-op; on
 * failure the stream is rewound to where reading began. Lookups return null or nullopt for absent
 * entries.
 */
#include "vornacle_dat/file_type/motion_kinematics.hpp"

#include <algorithm>

namespace vornacle_dat::file_type {

namespace {

using vornacle_common::BinaryReader;
using vornacle_common::BinaryWriter;
using vornacle_common::BinReadError;
using vornacle_common::BinResult;
using vornacle_common::Vector3;

// Bits of a cycle's flag byte: bit 0 means a velocity vector follows, bit 1 an omega vector. read
// ignores any other bits.
constexpr std::uint8_t kHasVelocity = 1;
constexpr std::uint8_t kHasOmega = 2;

// Copies and sorts the keys so that unordered_map iteration order never reaches the written bytes.
template <class Map>
std::vector<typename Map::key_type> sorted_keys(const Map& map) {
    std::vector<typename Map::key_type> keys;
    keys.reserve(map.size());
    for (const auto& entry : map) keys.push_back(entry.first);
    std::ranges::sort(keys);
    return keys;
}

void write_vector(BinaryWriter& w, const Vector3& v) {
    w.write(v.x);
    w.write(v.y);
    w.write(v.z);
}

// Reads without field contexts: the asset is ours and a failure only says where it ended.
class KinematicsReader {
public:
    explicit KinematicsReader(BinaryReader& r) : r_(r) {}

    // Once an error is stored, each later call returns false without touching the stream. This is
    // what stops the `&&` chains and the loop conditions. On failure `out` keeps its previous
    // value.
    template <class T>
    bool read(T& out) {
        if (error_) return false;
        auto value = r_.read<T>();
        if (!value) {
            error_ = std::move(value.error());
            return false;
        }
        out = *value;
        return true;
    }

    // Reads the components in x, y, z order, the same order write_vector uses, and stops at the
    // first one that fails.
    bool read(Vector3& out) { return read(out.x) && read(out.y) && read(out.z); }

    std::optional<BinReadError>& error() { return error_; }

private:
    BinaryReader& r_;
    std::optional<BinReadError> error_;
};

}  // namespace

// Appends to `out` without clearing it. Counts are written as u32 of the map sizes. A setup pair
// takes 8 bytes, a table header 12, and a cycle header 5, the same sizes read passes to
// reserve_bound.
void MotionKinematics::write(std::vector<std::uint8_t>& out) const {
    BinaryWriter w(out);
    w.write(magic);
    w.write(version);
    w.write(static_cast<std::uint32_t>(default_motion_tables.size()));
    for (auto setup : sorted_keys(default_motion_tables)) {
        w.write(setup);
        w.write(default_motion_tables.at(setup));
    }
    w.write(static_cast<std::uint32_t>(motion_tables.size()));
    for (auto key : sorted_keys(motion_tables)) {
        const auto& table = motion_tables.at(key);
        w.write(table.motion_table_id);
        w.write(table.default_style);
        w.write(static_cast<std::uint32_t>(table.cycles.size()));
        for (auto cycle_key : sorted_keys(table.cycles)) {
            const auto& cycle = table.cycles.at(cycle_key);
            w.write(cycle_key);
            // A cycle with both vectors writes flag 3, with omega only 2, with neither 0 and no
            // vector bytes.
            w.write(static_cast<std::uint8_t>((cycle.velocity ? kHasVelocity : 0) | (cycle.omega ? kHasOmega : 0)));
            if (cycle.velocity) write_vector(w, *cycle.velocity);
            if (cycle.omega) write_vector(w, *cycle.omega);
        }
    }
}

std::vector<std::uint8_t> MotionKinematics::to_bytes() const {
    std::vector<std::uint8_t> out;
    write(out);
    return out;
}

BinResult<MotionKinematics> MotionKinematics::read(BinaryReader& r) {
    const auto start = r.position();
    KinematicsReader in(r);
    MotionKinematics asset;
    std::uint32_t setup_count = 0;
    // The chain's result is discarded; a failure is picked up through in.error() from here on.
    in.read(asset.magic) && in.read(asset.version) && in.read(setup_count);
    // The stored count goes through reserve_bound with 8 bytes per pair instead of going straight
    // to reserve.
    if (!in.error()) asset.default_motion_tables.reserve(r.reserve_bound(setup_count, 8));
    for (std::uint32_t i = 0; i < setup_count && !in.error(); ++i) {
        std::uint32_t setup = 0;
        std::uint32_t table = 0;
        // If a setup id appears twice, the later pair replaces the earlier one.
        if (in.read(setup) && in.read(table)) asset.default_motion_tables.insert_or_assign(setup, table);
    }
    std::uint32_t table_count = 0;
    // 12 bytes per table: id, default style and cycle count.
    if (in.read(table_count)) asset.motion_tables.reserve(r.reserve_bound(table_count, 12));
    for (std::uint32_t i = 0; i < table_count && !in.error(); ++i) {
        MotionKinematicsTable table;
        std::uint32_t cycle_count = 0;
        // Breaking here leaves the error stored, so the outer loop stops and the final check
        // returns it.
        if (!(in.read(table.motion_table_id) && in.read(table.default_style) && in.read(cycle_count))) break;
        // 5 bytes per cycle: the u32 key plus the flag byte.
        table.cycles.reserve(r.reserve_bound(cycle_count, 5));
        for (std::uint32_t c = 0; c < cycle_count && !in.error(); ++c) {
            std::uint32_t key = 0;
            std::uint8_t flags = 0;
            if (!(in.read(key) && in.read(flags))) break;
            CycleKinematics cycle;
            // emplace creates the vector before it is read. If that read fails, the cycle is still
            // stored, but the stored error makes the whole read fail.
            if (flags & kHasVelocity) in.read(cycle.velocity.emplace());
            if (flags & kHasOmega) in.read(cycle.omega.emplace());
            table.cycles.insert_or_assign(key, cycle);
        }
        // The key is copied first so that it does not refer into the table being moved.
        const auto id = table.motion_table_id;
        asset.motion_tables.insert_or_assign(id, std::move(table));
    }
    if (in.error()) {
        // Rewinding leaves the reader's position as it was before the call; the returned error
        // keeps its own position.
        r.set_position(start);
        return std::unexpected(std::move(*in.error()));
    }
    return asset;
}

const MotionKinematicsTable* MotionKinematics::motion_table(std::uint32_t motion_table_id) const {
    const auto it = motion_tables.find(motion_table_id);
    return it == motion_tables.end() ? nullptr : &it->second;
}

// Uses the same cycle_key as insertion, so only the style's low 16 bits and the motion's low 20
// bits decide the match.
const CycleKinematics* MotionKinematics::cycle_kinematics(std::uint32_t motion_table_id, std::uint32_t style,
                                                          std::uint32_t motion) const {
    const auto* table = motion_table(motion_table_id);
    if (table == nullptr) return nullptr;
    const auto it = table->cycles.find(cycle_key(style, motion));
    return it == table->cycles.end() ? nullptr : &it->second;
}

// Returns nullopt when the setup has no entry, never a default table id.
std::optional<std::uint32_t> MotionKinematics::default_motion_table_for_setup(std::uint32_t setup_id) const {
    const auto it = default_motion_tables.find(setup_id);
    if (it == default_motion_tables.end()) return std::nullopt;
    return it->second;
}

}  // namespace vornacle_dat::file_type
