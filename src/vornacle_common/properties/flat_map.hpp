// An ordered map kept as one sorted vector: the map interface callers know from std::map, with
// one allocation for the whole table instead of one tree node per entry.
//
//     FlatMap<std::uint32_t, float> spells;
//     spells.reserve(n);                 // a decoder that knows the count grows it once
//     spells.insert_or_assign(7, 2.0f); // a key beyond the last one appends in O(1)
//     for (const auto& [id, weight] : spells) ...   // ascending key order
//
// Lookups are binary searches; an insert in the middle moves the entries after it, which
// stays cheap for tables of a few hundred entries (the size every property table has).
// Iterators and references are invalidated by any insert or erase, as with std::vector.
// Keys must not be changed through an iterator. `at` throws std::out_of_range on a missing
// key, as std::map does; `get` and `find` are the non-throwing lookups. The vector is a
// parameter, so the property tables can keep their entries in their store's own arena.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <initializer_list>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

namespace vornacle_common {

template <class K, class V, class Container = std::vector<std::pair<K, V>>>
class FlatMap {
public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<K, V>;
    using size_type = std::size_t;
    using container_type = Container;
    using iterator = typename container_type::iterator;
    using const_iterator = typename container_type::const_iterator;

    FlatMap() = default;
    FlatMap(std::initializer_list<value_type> entries) {
        for (const auto& entry : entries) insert_or_assign(entry.first, entry.second);
    }

    // --- Lookup ---------------------------------------------------------------
    iterator find(const K& key) {
        auto it = lower_bound(key);
        return it != entries_.end() && it->first == key ? it : entries_.end();
    }
    const_iterator find(const K& key) const {
        auto it = lower_bound(key);
        return it != entries_.end() && it->first == key ? it : entries_.end();
    }
    // The stored value, or null when the key is absent.
    const V* get(const K& key) const {
        auto it = find(key);
        return it == entries_.end() ? nullptr : &it->second;
    }
    V* get(const K& key) {
        auto it = find(key);
        return it == entries_.end() ? nullptr : &it->second;
    }
    bool contains(const K& key) const { return find(key) != entries_.end(); }
    size_type count(const K& key) const { return contains(key) ? 1 : 0; }
    const V& at(const K& key) const {
        if (const V* value = get(key)) return *value;
        throw std::out_of_range("FlatMap::at: no such key");
    }
    V& at(const K& key) {
        if (V* value = get(key)) return *value;
        throw std::out_of_range("FlatMap::at: no such key");
    }
    iterator lower_bound(const K& key) {
        return std::lower_bound(entries_.begin(), entries_.end(), key, KeyLess{});
    }
    const_iterator lower_bound(const K& key) const {
        return std::lower_bound(entries_.begin(), entries_.end(), key, KeyLess{});
    }

    // --- Changes --------------------------------------------------------------
    // Constructs the value from `args` only when the key is absent.
    template <class... Args>
    std::pair<iterator, bool> try_emplace(const K& key, Args&&... args) {
        auto it = slot(key);
        if (it != entries_.end() && it->first == key) return {it, false};
        it = entries_.emplace(it, std::piecewise_construct, std::forward_as_tuple(key),
                              std::forward_as_tuple(std::forward<Args>(args)...));
        return {it, true};
    }
    template <class... Args>
    std::pair<iterator, bool> emplace(Args&&... args) {
        value_type entry(std::forward<Args>(args)...);
        return insert(std::move(entry));
    }
    std::pair<iterator, bool> insert(value_type entry) {
        auto it = slot(entry.first);
        if (it != entries_.end() && it->first == entry.first) return {it, false};
        return {entries_.insert(it, std::move(entry)), true};
    }
    template <class M>
    std::pair<iterator, bool> insert_or_assign(const K& key, M&& value) {
        auto it = slot(key);
        if (it != entries_.end() && it->first == key) {
            it->second = std::forward<M>(value);
            return {it, false};
        }
        return {entries_.emplace(it, key, std::forward<M>(value)), true};
    }
    V& operator[](const K& key) { return try_emplace(key).first->second; }

    size_type erase(const K& key) {
        auto it = find(key);
        if (it == entries_.end()) return 0;
        entries_.erase(it);
        return 1;
    }
    iterator erase(const_iterator it) { return entries_.erase(it); }
    void clear() { entries_.clear(); }
    // Takes `entries`, in any order, as the whole content; of equal keys the last one stays.
    // A decoder reads a table into a vector and hands it over: sorted once, never quadratic.
    void assign(container_type entries) {
        const auto by_key = [](const value_type& a, const value_type& b) { return a.first < b.first; };
        if (entries.size() <= kInsertionSortLimit) {
            // Stable and allocation-free; wire tables are short and nearly sorted.
            for (auto it = entries.begin(); it != entries.end(); ++it) {
                auto at = std::upper_bound(entries.begin(), it, *it, by_key);
                std::rotate(at, it, it + 1);
            }
        } else {
            std::stable_sort(entries.begin(), entries.end(), by_key);
        }
        // Of each run of equal keys keep the last: the stable sort left them in arrival order.
        auto out = entries.begin();
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (std::next(it) != entries.end() && std::next(it)->first == it->first) continue;
            if (out != it) *out = std::move(*it);
            ++out;
        }
        entries.erase(out, entries.end());
        entries_ = std::move(entries);
    }
    void reserve(size_type n) { entries_.reserve(n); }

    // Every entry of `other`, replacing the value of an equal key; one linear pass.
    void merge(FlatMap&& other) {
        if (other.empty()) return;
        if (empty()) {
            entries_ = std::move(other.entries_);
            other.entries_.clear();
            return;
        }
        container_type out;
        out.reserve(entries_.size() + other.entries_.size());
        auto a = entries_.begin();
        auto b = other.entries_.begin();
        while (a != entries_.end() || b != other.entries_.end()) {
            if (b == other.entries_.end() || (a != entries_.end() && a->first < b->first)) {
                out.push_back(std::move(*a++));
            } else {
                if (a != entries_.end() && a->first == b->first) ++a;
                out.push_back(std::move(*b++));
            }
        }
        entries_ = std::move(out);
        other.entries_.clear();
    }

    // --- Size and iteration, in ascending key order ------------------------------
    size_type size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    size_type capacity() const { return entries_.capacity(); }
    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    const_iterator cbegin() const { return entries_.begin(); }
    const_iterator cend() const { return entries_.end(); }

    friend bool operator==(const FlatMap&, const FlatMap&) = default;

protected:
    // The vector built from `args`, for a map whose vector needs more than its default.
    template <class... Args>
    explicit FlatMap(std::in_place_t, Args&&... args) : entries_(std::forward<Args>(args)...) {}
    container_type& container() { return entries_; }
    const container_type& container() const { return entries_; }

private:
    static constexpr std::size_t kInsertionSortLimit = 32;

    struct KeyLess {
        bool operator()(const value_type& entry, const K& key) const { return entry.first < key; }
    };

    // Where `key` belongs. Decoders mostly insert in ascending order, so the end is tried first.
    iterator slot(const K& key) {
        if (entries_.empty() || entries_.back().first < key) return entries_.end();
        return lower_bound(key);
    }

    container_type entries_;
};

}  // namespace vornacle_common
