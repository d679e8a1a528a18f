// Open-addressing tables for the world's per-object keys (guids, body ids), which come in
// runs and number in the hundred thousands: no node per entry, and memory given back as
// entries leave.
//
// `FlatHashMap` keeps small values in the table itself; `DenseMap` keeps its entries packed
// in one vector, found through a FlatHashMap of their places.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace vornacle_common {

// Starts loading the cache lines of `bytes` at `p` for a write soon after. A message about
// one object of a large world meets its lines cold in several tables; asked for together,
// their misses overlap instead of waiting one after another.
inline void prefetch_for_write(const void* p, std::size_t bytes) {
    constexpr std::uintptr_t kLine = 64;
    const auto first = reinterpret_cast<std::uintptr_t>(p) & ~(kLine - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(p) + bytes;
    for (std::uintptr_t line = first; line < end; line += kLine) {
        __builtin_prefetch(reinterpret_cast<const void*>(line), 1);
    }
    // The compiler counts a prefetch as no effect at all, so it would drop a caller that
    // only looks up where to prefetch; this empty statement it must keep.
    asm volatile("" : : "r"(first));
}

// Linear probing over a power-of-two table with Fibonacci hashing (runs of keys spread
// over the whole table) and backward-shift deletion (no tombstones). Values lie in the
// table's cells, so a lookup reads one cell; they move when the table grows, shrinks or
// erases, which invalidates pointers to them. It grows at seven eighths full and halves when
// an eighth full, so a swept table gives its cells back.
//
// An insert that cannot grow the table throws and leaves it as it was; a removal never
// fails (without memory to halve the table it keeps its size). A moved-from table is empty.
template <class Key, class Value, class Hash = std::hash<Key>>
class FlatHashMap {
public:
    FlatHashMap() = default;
    FlatHashMap(const FlatHashMap&) = default;
    FlatHashMap& operator=(const FlatHashMap&) = default;
    FlatHashMap(FlatHashMap&& other) noexcept
        : cells_(std::exchange(other.cells_, {})),
          size_(std::exchange(other.size_, 0)),
          shift_(std::exchange(other.shift_, kNoShift)) {}
    FlatHashMap& operator=(FlatHashMap&& other) noexcept {
        cells_ = std::exchange(other.cells_, {});
        size_ = std::exchange(other.size_, 0);
        shift_ = std::exchange(other.shift_, kNoShift);
        return *this;
    }

    // The key's value; null when absent.
    Value* find(const Key& key) {
        if (cells_.empty()) return nullptr;
        Cell& cell = cells_[locate(key)];
        return cell.used ? &cell.value : nullptr;
    }
    const Value* find(const Key& key) const { return const_cast<FlatHashMap*>(this)->find(key); }
    // Starts loading the key's home cell, where a lookup soon after begins.
    void prefetch(const Key& key) const {
        if (!cells_.empty()) __builtin_prefetch(&cells_[home(key)]);
    }
    // The key's value, made from `value` when absent; true when it was made.
    std::pair<Value*, bool> try_emplace(const Key& key, const Value& value) {
        if (Value* known = find(key)) return {known, false};
        if ((size_ + 1) * 8 > cells_.size() * 7) resize(cells_.empty() ? kMinCells : cells_.size() * 2);
        Cell& cell = cells_[locate(key)];
        cell = Cell{key, value, true};
        ++size_;
        return {&cell.value, true};
    }
    // Removes the key and returns its value; none when absent.
    std::optional<Value> take(const Key& key) {
        if (cells_.empty()) return std::nullopt;
        const std::size_t cell = locate(key);
        if (!cells_[cell].used) return std::nullopt;
        std::optional<Value> value(std::move(cells_[cell].value));
        erase_cell(cell);
        --size_;
        if (cells_.size() > kMinCells && size_ * 8 < cells_.size()) shrink();
        return value;
    }
    // Removes the key; false when absent.
    bool erase(const Key& key) { return take(key).has_value(); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Calls f(key, value) for every entry, in table order.
    template <class F>
    void for_each(F&& f) const {
        for (const Cell& c : cells_) {
            if (c.used) f(c.key, c.value);
        }
    }

private:
    static constexpr std::size_t kMinCells = 16;
    static constexpr int kNoShift = 64;

    struct Cell {
        Key key{};
        Value value{};
        bool used = false;
    };
    // Rehashing moves cells after the new table is made: only making it may fail.
    static_assert(std::is_nothrow_move_constructible_v<Cell> && std::is_nothrow_move_assignable_v<Cell>);

    std::size_t home(const Key& key) const {
        return static_cast<std::size_t>((static_cast<std::uint64_t>(Hash{}(key)) * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    // The key's cell, or the free cell where its probe ends.
    std::size_t locate(const Key& key) const {
        const std::size_t mask = cells_.size() - 1;
        std::size_t cell = home(key);
        while (cells_[cell].used && !(cells_[cell].key == key)) cell = (cell + 1) & mask;
        return cell;
    }
    // Rebuilds the table at `cells` (a power of two) long.
    void resize(std::size_t cells) {
        std::vector<Cell> old = std::exchange(cells_, std::vector<Cell>(cells));
        shift_ = 64 - std::countr_zero(cells);
        for (Cell& c : old) {
            if (c.used) cells_[locate(c.key)] = std::move(c);
        }
    }
    // Halves the table when there is memory for it; otherwise it stays as large.
    [[gnu::cold, gnu::noinline]] void shrink() noexcept {
        try {
            resize(cells_.size() / 2);
        } catch (const std::bad_alloc&) {
        }
    }
    // The cells after the freed one move up where their probe allows, so lookups never
    // meet a tombstone.
    void erase_cell(std::size_t cell) {
        const std::size_t mask = cells_.size() - 1;
        std::size_t hole = cell;
        for (std::size_t next = (hole + 1) & mask; cells_[next].used; next = (next + 1) & mask) {
            // The entry may fill the hole when its home does not lie in (hole, next].
            if (((next - home(cells_[next].key)) & mask) >= ((next - hole) & mask)) {
                cells_[hole] = std::move(cells_[next]);
                hole = next;
            }
        }
        cells_[hole] = Cell{};
    }

    std::vector<Cell> cells_;  // a power of two long, or empty
    std::size_t size_ = 0;
    int shift_ = kNoShift;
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

    iterator find(const Key& key) {
        const std::uint32_t* slot = index_.find(key);
        return slot ? entries_.begin() + *slot : entries_.end();
    }
    const_iterator find(const Key& key) const {
        const std::uint32_t* slot = index_.find(key);
        return slot ? entries_.cbegin() + *slot : entries_.cend();
    }
    bool contains(const Key& key) const { return index_.find(key) != nullptr; }
    // Starts loading the key's index cell, which `prefetch` then reads.
    void prefetch_index(const Key& key) const { index_.prefetch(key); }
    // Starts loading the key's entry for a write soon after; reads its index cell now.
    void prefetch(const Key& key) const {
        if (const std::uint32_t* slot = index_.find(key)) prefetch_for_write(&entries_[*slot], sizeof(value_type));
    }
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

    // Builds the value from `args` only when the key is absent. When building it throws or
    // the entries cannot grow, the key is taken out of the index again: the map is as it was.
    template <class... Args>
    std::pair<iterator, bool> try_emplace(const Key& key, Args&&... args) {
        const auto [slot, made] = index_.try_emplace(key, static_cast<std::uint32_t>(entries_.size()));
        if (!made) return {entries_.begin() + *slot, false};
        try {
            entries_.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                                  std::forward_as_tuple(std::forward<Args>(args)...));
        } catch (...) {
            index_.erase(key);
            throw;
        }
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
        const std::optional<std::uint32_t> slot = index_.take(key);
        if (!slot) return 0;
        fill_hole(*slot);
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
    static constexpr std::size_t kMinCapacity = 16;

    [[noreturn]] static void throw_missing() { throw std::out_of_range("DenseMap::at: no such key"); }

    // Moves the last entry into `slot`, whose key has left the index, and drops the last.
    void fill_hole(std::uint32_t slot) {
        if (slot + 1 != entries_.size()) {
            entries_[slot] = std::move(entries_.back());
            *index_.find(entries_[slot].first) = slot;
        }
        entries_.pop_back();
        if (entries_.capacity() > kMinCapacity && entries_.size() * 4 <= entries_.capacity()) entries_.shrink_to_fit();
    }

    std::vector<value_type> entries_;
    FlatHashMap<Key, std::uint32_t, Hash> index_;  // key -> place in entries_
};

}  // namespace vornacle_common
