// Open-addressing tables for the world's per-object keys (guids, body ids), which come in
// runs and number in the hundred thousands: no node per entry, and memory given back as
// entries leave.
//
// `KeyIndex` maps a key to a 32-bit slot its owner manages (a page slot, a vector index).
// `DenseMap` keeps its entries packed in one vector, found through a `KeyIndex`.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

namespace vornacle_common {

// Linear probing over a power-of-two table with Fibonacci hashing (runs of keys spread
// over the whole table) and backward-shift deletion (no tombstones). It grows at seven
// eighths full and halves when an eighth full, so a swept table gives its cells back.
template <class Key, class Hash = std::hash<Key>>
class KeyIndex {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    // The key's slot; kNone when absent.
    std::uint32_t find(const Key& key) const {
        if (cells_.empty()) return kNone;
        return cells_[locate(key)].slot;
    }
    // Adds a key the index does not hold.
    void insert(const Key& key, std::uint32_t slot) {
        if ((size_ + 1) * 8 > cells_.size() * 7) resize(cells_.empty() ? kMinCells : cells_.size() * 2);
        cells_[locate(key)] = Cell{key, slot};
        ++size_;
    }
    // Points a key the index holds at another slot.
    void reassign(const Key& key, std::uint32_t slot) { cells_[locate(key)].slot = slot; }
    // Removes the key; its slot, kNone when absent.
    std::uint32_t erase(const Key& key) {
        if (cells_.empty()) return kNone;
        const std::size_t cell = locate(key);
        const std::uint32_t slot = cells_[cell].slot;
        if (slot == kNone) return kNone;
        erase_cell(cell);
        --size_;
        if (cells_.size() > kMinCells && size_ * 8 < cells_.size()) resize(cells_.size() / 2);
        return slot;
    }
    std::size_t size() const { return size_; }

private:
    static constexpr std::size_t kMinCells = 16;

    struct Cell {
        Key key{};
        std::uint32_t slot = kNone;
    };

    std::size_t home(const Key& key) const {
        return static_cast<std::size_t>((static_cast<std::uint64_t>(Hash{}(key)) * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    // The key's cell, or the free cell where its probe ends.
    std::size_t locate(const Key& key) const {
        const std::size_t mask = cells_.size() - 1;
        std::size_t cell = home(key);
        while (cells_[cell].slot != kNone && !(cells_[cell].key == key)) cell = (cell + 1) & mask;
        return cell;
    }
    // Rebuilds the table at `cells` (a power of two) long.
    void resize(std::size_t cells) {
        std::vector<Cell> old = std::exchange(cells_, std::vector<Cell>(cells));
        shift_ = 64 - std::countr_zero(cells);
        for (const Cell& c : old) {
            if (c.slot != kNone) cells_[locate(c.key)] = c;
        }
    }
    // The cells after the freed one move up where their probe allows, so lookups never
    // meet a tombstone.
    void erase_cell(std::size_t cell) {
        const std::size_t mask = cells_.size() - 1;
        std::size_t hole = cell;
        for (std::size_t next = (hole + 1) & mask; cells_[next].slot != kNone; next = (next + 1) & mask) {
            // The entry may fill the hole when its home does not lie in (hole, next].
            if (((next - home(cells_[next].key)) & mask) >= ((next - hole) & mask)) {
                cells_[hole] = cells_[next];
                hole = next;
            }
        }
        cells_[hole] = Cell{};
    }

    std::vector<Cell> cells_;  // a power of two long, or empty
    std::size_t size_ = 0;
    int shift_ = 64;
};

// A map whose entries lie packed in one vector: iteration is a sweep, and an entry costs its
// size and a cell of the index. Erasing moves the last entry into the freed place, so the
// order of iteration follows the order of inserts and erases, the same on every run, and any
// insert or erase invalidates iterators, pointers and references. The vector gives its spare
// capacity back when a quarter full. Never change a key through an iterator.
template <class Key, class Value, class Hash = std::hash<Key>>
class DenseMap {
public:
    using value_type = std::pair<Key, Value>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    iterator find(const Key& key) { return at_slot(index_.find(key)); }
    const_iterator find(const Key& key) const {
        const std::uint32_t slot = index_.find(key);
        return slot == Index::kNone ? entries_.cend() : entries_.cbegin() + slot;
    }
    bool contains(const Key& key) const { return index_.find(key) != Index::kNone; }
    Value& at(const Key& key) {
        auto it = find(key);
        if (it == end()) throw_missing();
        return it->second;
    }
    const Value& at(const Key& key) const {
        auto it = find(key);
        if (it == end()) throw_missing();
        return it->second;
    }

    template <class... Args>
    std::pair<iterator, bool> try_emplace(const Key& key, Args&&... args) {
        if (auto it = find(key); it != end()) return {it, false};
        index_.insert(key, static_cast<std::uint32_t>(entries_.size()));
        entries_.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                              std::forward_as_tuple(std::forward<Args>(args)...));
        return {entries_.end() - 1, true};
    }
    std::pair<iterator, bool> emplace(const Key& key, Value value) { return try_emplace(key, std::move(value)); }
    std::pair<iterator, bool> insert_or_assign(const Key& key, Value value) {
        auto result = try_emplace(key);
        result.first->second = std::move(value);
        return result;
    }
    Value& operator[](const Key& key) { return try_emplace(key).first->second; }

    std::size_t erase(const Key& key) {
        const std::uint32_t slot = index_.erase(key);
        if (slot == Index::kNone) return 0;
        fill_hole(slot);
        return 1;
    }
    void erase(const_iterator it) {
        const auto slot = static_cast<std::uint32_t>(it - entries_.cbegin());
        index_.erase(it->first);
        fill_hole(slot);
    }

    // Equal when they hold the same keys with equal values, whatever their order.
    friend bool operator==(const DenseMap& a, const DenseMap& b) {
        if (a.size() != b.size()) return false;
        for (const auto& [key, value] : a) {
            auto it = b.find(key);
            if (it == b.end() || !(it->second == value)) return false;
        }
        return true;
    }

private:
    using Index = KeyIndex<Key, Hash>;
    static constexpr std::size_t kMinCapacity = 16;

    iterator at_slot(std::uint32_t slot) { return slot == Index::kNone ? entries_.end() : entries_.begin() + slot; }
    [[noreturn]] static void throw_missing() { throw std::out_of_range("DenseMap::at: no such key"); }

    // Moves the last entry into `slot`, whose key has left the index, and drops the last.
    void fill_hole(std::uint32_t slot) {
        if (slot + 1 != entries_.size()) {
            entries_[slot] = std::move(entries_.back());
            index_.reassign(entries_[slot].first, slot);
        }
        entries_.pop_back();
        if (entries_.capacity() > kMinCapacity && entries_.size() * 4 <= entries_.capacity()) entries_.shrink_to_fit();
    }

    std::vector<value_type> entries_;
    Index index_;
};

}  // namespace vornacle_common
