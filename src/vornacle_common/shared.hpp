// Shared<T>: an immutable value held by reference count, for the large parts of records
// that are handed on many times (a world event's entity, which its view event passes on
// to every front end): copying the record shares the value instead of copying it, and no
// holder can change it under another. It reads through * and ->, and compares and prints
// as the value it holds, so a record holding one compares and prints as if it held the
// value itself.
//
//     Shared<Entity> e = entity;           // one copy, made here
//     Shared<Entity> f = e;                // the same value, no copy
//     e->guid; *e == entity; e == f;       // the value's
//
// As every box of vornacle_common: one that holds nothing, default-built or moved from,
// reads as T's default value (one for all of them), and allocates nothing.
//
// SharedWriter<T> is the one writer of a value handed out as Shared<T> again and again: it
// writes the next value over the last one once no holder is left, on whatever thread the
// holders let go of it.
#pragma once

#include <atomic>
#include <concepts>
#include <cstddef>
#include <type_traits>
#include <utility>

#include "vornacle_common/describe.hpp"

namespace vornacle_common {

namespace shared_detail {

// The count of a value's holders and how to free the value with it.
struct Count {
    std::atomic<std::size_t> holders{1};
    void (*destroy)(Count*) noexcept;

    void hold() noexcept { holders.fetch_add(1, std::memory_order_relaxed); }
    // Releases what this holder did with the value before the last holder frees it, or
    // before a writer that finds it alone writes over it.
    void let_go() noexcept {
        if (holders.fetch_sub(1, std::memory_order_acq_rel) == 1) destroy(this);
    }
    // Whether the caller's hold is the only one. An acquire load: what the other holders did
    // with the value happened before the caller writes over it.
    bool alone() const noexcept { return holders.load(std::memory_order_acquire) == 1; }
};

template <class T>
struct Block final : Count {
    template <class... Args>
    explicit Block(Args&&... args) : Count{.destroy = &free_block}, value(std::forward<Args>(args)...) {}

    static void free_block(Count* count) noexcept { delete static_cast<Block*>(count); }

    T value;
};

}  // namespace shared_detail

template <class T>
class SharedWriter;

template <class T>
class Shared {
public:
    Shared() noexcept = default;

    // The value built once, from a T or from what builds one (an Entity, std::nullopt).
    template <class U>
        requires(!std::same_as<std::remove_cvref_t<U>, Shared> && std::constructible_from<T, U &&>)
    Shared(U&& value) {
        auto* block = new shared_detail::Block<T>(std::forward<U>(value));
        count_ = block;
        value_ = &block->value;
    }

    Shared(const Shared& other) noexcept : count_(other.count_), value_(other.value_) {
        if (count_ != nullptr) count_->hold();
    }
    Shared(Shared&& other) noexcept
        : count_(std::exchange(other.count_, nullptr)), value_(std::exchange(other.value_, &default_value())) {}
    ~Shared() {
        if (count_ != nullptr) count_->let_go();
    }
    Shared& operator=(const Shared& other) noexcept {
        Shared(other).swap(*this);
        return *this;
    }
    Shared& operator=(Shared&& other) noexcept {
        Shared(std::move(other)).swap(*this);
        return *this;
    }

    const T& operator*() const noexcept { return *value_; }
    const T* operator->() const noexcept { return value_; }

    // One member of the value, sharing the value's ownership rather than copying the member.
    template <class M, std::same_as<T> C>
    Shared<M> part(M C::* member) const {
        if (count_ != nullptr) count_->hold();
        return Shared<M>(count_, &(value_->*member));
    }

    // Deduced, so that neither side is converted into a Shared (which would copy it).
    template <std::same_as<Shared> S>
    friend bool operator==(const S& a, const S& b) {
        return *a.value_ == *b.value_;
    }
    friend bool operator==(const Shared& a, const T& b) { return *a.value_ == b; }

private:
    template <class>
    friend class Shared;
    friend class SharedWriter<T>;

    // Takes over one hold of `count` (none for a value of static storage).
    Shared(shared_detail::Count* count, const T* value) noexcept : count_(count), value_(value) {}

    void swap(Shared& other) noexcept {
        std::swap(count_, other.count_);
        std::swap(value_, other.value_);
    }

    static const T& default_value() {
        static const T value{};
        return value;
    }

    // Null for the default value, which nobody counts.
    shared_detail::Count* count_ = nullptr;
    const T* value_ = &default_value();
};

// As the value: a debug form never shows that the value is shared, nor where.
template <DebugWriterOf W, class T>
void describe_to(W& d, const Shared<T>& v) {
    d.value(*v);
}

// Hands out values as Shared<T>, writing each over the last one it handed out once every
// holder has let go of that one (its storage is kept), else copying it into a new one. A
// copy of a writer starts with nothing to write over: two writers never share a value.
template <class T>
class SharedWriter {
public:
    SharedWriter() = default;
    SharedWriter(const SharedWriter&) noexcept {}
    SharedWriter(SharedWriter&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
    SharedWriter& operator=(const SharedWriter& other) noexcept {
        if (this != &other) drop();
        return *this;
    }
    SharedWriter& operator=(SharedWriter&& other) noexcept {
        if (this != &other) {
            drop();
            block_ = std::exchange(other.block_, nullptr);
        }
        return *this;
    }
    ~SharedWriter() { drop(); }

    Shared<T> share(const T& value) {
        if (block_ != nullptr && block_->alone()) {
            block_->value = value;
        } else {
            drop();
            block_ = new shared_detail::Block<T>(value);
        }
        block_->hold();
        return Shared<T>(block_, &block_->value);
    }

private:
    void drop() noexcept {
        if (block_ != nullptr) std::exchange(block_, nullptr)->let_go();
    }

    // The value last handed out, with the writer's own hold on it.
    shared_detail::Block<T>* block_ = nullptr;
};

}  // namespace vornacle_common
