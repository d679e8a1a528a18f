// Storage for the property tables of one store, kept inside the store: a store's seven
// tables take their first entries from one fixed buffer, so an object with a few dozen
// properties (most objects) costs no heap at all, and copying it costs none either.
//
//     TableArena arena;
//     ArenaVector<std::pair<PropertyInt, std::int32_t>> ints(&arena);   // grows into the arena
//     ArenaVector<std::pair<PropertyInt, std::int32_t>> loose;          // no arena: the heap
//
// A table that outgrows what the arena has left moves to a block of its own on the heap.
// The arena only hands out: room a table leaves is reused only once every table of the
// store is emptied and the arena reset (see `WorldObjectProperties`). A vector's arena is
// where it lives and stays with it: copies and moves carry entries, never the arena.
//
// A vector finds its arena by how far behind it the arena lies, so an arena serves only
// vectors placed after it in the same object (as a store's tables are), within
// `ArenaVector::kMaxArenaDistance` bytes; a vector given one further away uses the heap.
// An object laid out so checks it at compile time with `ArenaVector::reaches`.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace vornacle_common {

class TableArena {
public:
    // Room for a typical object's tables: its name, a dozen flags, a few ints and ids (168
    // bytes for an object as a create describes it). A table's first block is 32 bytes, so
    // more room would hold no further table.
    static constexpr std::size_t kBytes = 176;
    // Every block is a whole number of these, so blocks of any entry type follow each
    // other without padding, and a store moved into a fresh arena always fits.
    static constexpr std::size_t kUnit = 8;

    TableArena() = default;
    TableArena(const TableArena&) = delete;
    TableArena& operator=(const TableArena&) = delete;

    static constexpr std::size_t rounded(std::size_t bytes) { return (bytes + kUnit - 1) / kUnit * kUnit; }

    // A block of `bytes` (rounded up), or null when the rest is too small.
    void* take(std::size_t bytes) {
        bytes = rounded(bytes);
        if (bytes > kBytes - top_) return nullptr;
        void* block = bytes_ + top_;
        top_ += static_cast<std::uint32_t>(bytes);
        return block;
    }
    // Grows the block at `block` from `from` to `to` bytes, when it is the last one handed
    // out and the rest holds the difference.
    bool extend(const void* block, std::size_t from, std::size_t to) {
        from = rounded(from);
        to = rounded(to);
        if (static_cast<const std::byte*>(block) + from != bytes_ + top_ || to - from > kBytes - top_) return false;
        top_ += static_cast<std::uint32_t>(to - from);
        return true;
    }
    // Takes everything back; only when no vector keeps entries here.
    void reset() { top_ = 0; }

private:
    alignas(kUnit) std::byte bytes_[kBytes];
    std::uint32_t top_ = 0;
};

// A vector whose storage comes from a `TableArena` while it has room, else from the heap.
// The subset of std::vector a FlatMap needs; iterators are pointers. Its header is 16
// bytes (an object keeps seven): the arena is found from the vector's own address.
template <class T>
class ArenaVector {
    static_assert(alignof(T) <= TableArena::kUnit);

public:
    using value_type = T;
    using size_type = std::size_t;
    using iterator = T*;
    using const_iterator = const T*;

    // How far an arena may lie behind the vectors it serves.
    static constexpr std::size_t kMaxArenaDistance = 127 * TableArena::kUnit;
    // Whether a vector `vector_at` bytes into an object finds an arena `arena_at` bytes into
    // the same object. An object that relies on it checks its members' offsets with it.
    static constexpr bool reaches(std::size_t arena_at, std::size_t vector_at) {
        return units_back(vector_at, arena_at) != 0;
    }

    ArenaVector() = default;
    explicit ArenaVector(TableArena* arena) : room_(back_to(arena) << kCapacityBits) {}
    ArenaVector(const ArenaVector& other) { assign_from(other); }
    ArenaVector(ArenaVector&& other) { take_from(std::move(other)); }
    ArenaVector& operator=(const ArenaVector& other) {
        if (this != &other) assign_from(other);
        return *this;
    }
    ArenaVector& operator=(ArenaVector&& other) {
        if (this != &other) take_from(std::move(other));
        return *this;
    }
    ~ArenaVector() { release(); }

    // Copies `other`'s entries, into the room this vector has when it is enough.
    void assign_from(const ArenaVector& other) { replace_entries(other, other.size_); }

    // Takes `other`'s entries: its block when that is on the heap, else the entries one by
    // one, into room as large as the block they leave (the table grows as it would have).
    void take_from(ArenaVector&& other) {
        if (other.data_ != nullptr && !other.in_arena()) {
            release();
            set_block(other.data_, other.capacity(), false);
            size_ = std::exchange(other.size_, 0);
            other.set_block(nullptr, 0, false);
            return;
        }
        replace_entries(std::move(other), other.capacity());
        other.clear();
    }

    size_type size() const { return size_; }
    bool empty() const { return size_ == 0; }
    size_type capacity() const { return room_ & kMaxCapacity; }
    static constexpr size_type max_size() { return kMaxCapacity; }
    iterator begin() { return data_; }
    iterator end() { return data_ + size_; }
    const_iterator begin() const { return data_; }
    const_iterator end() const { return data_ + size_; }
    T& back() { return data_[size_ - 1]; }
    const T& back() const { return data_[size_ - 1]; }

    void reserve(size_type n) {
        if (n > capacity()) reallocate(n);
    }
    void clear() {
        truncate(0);
        size_ = 0;
    }
    // Destroys every entry and lets go of the room: a heap block goes back to the heap.
    void release() {
        clear();
        if (data_ != nullptr && !in_arena()) std::allocator<T>{}.deallocate(data_, capacity());
        set_block(nullptr, 0, false);
    }
    void push_back(T value) { emplace(end(), std::move(value)); }
    iterator insert(const_iterator at, T value) { return emplace(at, std::move(value)); }
    template <class... Args>
    iterator emplace(const_iterator at, Args&&... args) {
        const auto index = static_cast<std::size_t>(at - data_);
        T value(std::forward<Args>(args)...);
        if (size_ == capacity()) reallocate(std::max<std::size_t>(capacity() * 2, kFirstCapacity));
        if (index == size_) {
            ::new (static_cast<void*>(data_ + size_)) T(std::move(value));
        } else {
            ::new (static_cast<void*>(data_ + size_)) T(std::move(data_[size_ - 1]));
            std::move_backward(data_ + index, data_ + size_ - 1, data_ + size_);
            data_[index] = std::move(value);
        }
        ++size_;
        return data_ + index;
    }
    iterator erase(const_iterator at) { return erase(at, at + 1); }
    iterator erase(const_iterator first, const_iterator last) {
        // An empty range changes nothing; moving the rest onto itself would empty a text.
        if (first == last) return data_ + (first - data_);
        T* const from = data_ + (first - data_);
        T* const to = data_ + (last - data_);
        std::move(to, data_ + size_, from);
        const auto left = static_cast<std::uint32_t>(size_ - (to - from));
        truncate(left);
        size_ = left;
        return from;
    }

    friend bool operator==(const ArenaVector& a, const ArenaVector& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    // A table that grows entry by entry starts with room for a few (32 bytes' worth): grown
    // in place only while it is the arena's last block, it would otherwise leave its first
    // blocks behind.
    static constexpr std::size_t kFirstCapacity = std::max<std::size_t>(1, 32 / sizeof(T));

    // `room_`: the capacity, the arena's distance (see `back_to`) and whether the entries
    // are in the arena.
    static constexpr unsigned kCapacityBits = 24;
    static constexpr std::size_t kMaxCapacity = (std::size_t{1} << kCapacityBits) - 1;
    static constexpr std::uint32_t kBackMask = 0x7Fu << kCapacityBits;
    static constexpr std::uint32_t kInArena = 0x80000000u;

    // How many units an arena at `from` lies behind a vector at `at`; 0 when it lies ahead,
    // too far behind or off the unit grid, where the vector cannot find it.
    static constexpr std::uint32_t units_back(std::uintptr_t at, std::uintptr_t from) {
        if (at <= from) return 0;
        const std::uintptr_t back = at - from;
        if (back > kMaxArenaDistance || back % TableArena::kUnit != 0) return 0;
        return static_cast<std::uint32_t>(back / TableArena::kUnit);
    }
    // The arena's distance behind `this` in units, 0 when there is none or it lies elsewhere.
    // For the tables of a store, a constant the compiler folds.
    std::uint32_t back_to(const TableArena* arena) const {
        if (arena == nullptr) return 0;
        // As integers: an arena elsewhere is another object, which pointers may not be subtracted from.
        return units_back(reinterpret_cast<std::uintptr_t>(this), reinterpret_cast<std::uintptr_t>(arena));
    }
    TableArena* arena() const {
        const std::uint32_t back = (room_ & kBackMask) >> kCapacityBits;
        if (back == 0) return nullptr;
        return reinterpret_cast<TableArena*>(reinterpret_cast<std::uintptr_t>(this) - back * TableArena::kUnit);
    }
    bool in_arena() const { return (room_ & kInArena) != 0; }
    void set_capacity(std::size_t n) {
        room_ = (room_ & ~static_cast<std::uint32_t>(kMaxCapacity)) | static_cast<std::uint32_t>(n);
    }
    // The entries' room: `capacity` entries at `data`, in the arena or on the heap.
    void set_block(T* data, std::size_t capacity, bool in_arena) {
        data_ = data;
        room_ = (room_ & kBackMask) | (in_arena ? kInArena : 0) | static_cast<std::uint32_t>(capacity);
    }
    [[noreturn, gnu::cold, gnu::noinline]] static void too_many() {
        throw std::length_error("ArenaVector: too many entries");
    }

    // Makes this vector's entries `other`'s, copied from an lvalue and moved from an rvalue,
    // into this vector's room when it is enough, else into new room for `room` entries.
    template <class Other>
    void replace_entries(Other&& other, std::size_t room) {
        constexpr bool kMove = !std::is_lvalue_reference_v<Other>;
        if (other.size_ > capacity()) {
            release();
            reallocate(room);
        }
        const std::size_t common = std::min(size_, other.size_);
        if constexpr (kMove) {
            std::move(other.data_, other.data_ + common, data_);
            std::uninitialized_move(other.data_ + common, other.data_ + other.size_, data_ + common);
        } else {
            std::copy(other.data_, other.data_ + common, data_);
            std::uninitialized_copy(other.data_ + common, other.data_ + other.size_, data_ + common);
        }
        truncate(other.size_);
        size_ = other.size_;
    }

    // Destroys the entries from `n` on; the size is the caller's to set.
    void truncate(std::size_t n) {
        if (n < size_) std::destroy(data_ + n, data_ + size_);
    }
    // Moves the entries to room for `n`: the arena's last block grown in place, a new
    // arena block, or the heap.
    void reallocate(std::size_t n) {
        if (n > kMaxCapacity) too_many();
        TableArena* const arena = this->arena();
        if (in_arena() && arena->extend(data_, capacity() * sizeof(T), n * sizeof(T))) {
            set_capacity(n);
            return;
        }
        void* block = arena != nullptr ? arena->take(n * sizeof(T)) : nullptr;
        T* moved = block != nullptr ? static_cast<T*>(block) : std::allocator<T>{}.allocate(n);
        std::uninitialized_move(data_, data_ + size_, moved);
        const std::uint32_t size = size_;
        release();
        set_block(moved, n, block != nullptr);
        size_ = size;
    }

    T* data_ = nullptr;
    std::uint32_t size_ = 0;
    std::uint32_t room_ = 0;  // see kCapacityBits
};

}  // namespace vornacle_common
