// An optional value kept on the heap, for a record most holders never have: it costs its
// holder one pointer instead of the whole record, and reads as a std::optional does.
//
//     BoxedOptional<EntityMotionSnapshot> motion;     // empty: no allocation
//     motion = snapshot;                              // a std::optional or a value
//     if (motion && motion->forward_command) ...      // has_value, *, ->, value_or, ==
//
// Once it has held a value it keeps the room: emptying it (`reset`, assigning none) gives
// nothing back, and a later value is written over the old one, so a holder whose value
// comes and goes allocates once; so does one that a fresh holder is moved over. Copies
// allocate only for a value; moves take the room.
//
// As every box of vornacle_common (boxed.hpp): one that holds nothing, default-built or
// moved from, reads as its default value, here none.
#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "vornacle_common/describe.hpp"

namespace vornacle_common {

template <class T>
class BoxedOptional {
public:
    using value_type = T;

    BoxedOptional() = default;
    BoxedOptional(std::nullopt_t) {}
    BoxedOptional(const T& value) : room_(std::make_unique<std::optional<T>>(value)) {}
    BoxedOptional(T&& value) : room_(std::make_unique<std::optional<T>>(std::move(value))) {}
    BoxedOptional(const std::optional<T>& value) {
        if (value) room_ = std::make_unique<std::optional<T>>(*value);
    }
    BoxedOptional(const BoxedOptional& other) : BoxedOptional(other.get()) {}
    BoxedOptional(BoxedOptional&&) noexcept = default;
    ~BoxedOptional() = default;

    BoxedOptional& operator=(const BoxedOptional& other) {
        *this = other.get();
        return *this;
    }
    // Takes the other's room; from a box that has none, empties this one and keeps its room.
    BoxedOptional& operator=(BoxedOptional&& other) noexcept {
        if (other.room_) {
            room_ = std::move(other.room_);
        } else {
            reset();
        }
        return *this;
    }
    BoxedOptional& operator=(std::nullopt_t) {
        reset();
        return *this;
    }
    // Written over the room kept, in place; new room only for a value where none was.
    BoxedOptional& operator=(const std::optional<T>& value) {
        if (room_) {
            *room_ = value;
        } else if (value) {
            room_ = std::make_unique<std::optional<T>>(value);
        }
        return *this;
    }
    BoxedOptional& operator=(const T& value) { return assign(value); }
    BoxedOptional& operator=(T&& value) { return assign(std::move(value)); }

    void reset() {
        if (room_) room_->reset();
    }

    bool has_value() const { return room_ && room_->has_value(); }
    explicit operator bool() const { return has_value(); }
    const T& operator*() const { return **room_; }
    T& operator*() { return **room_; }
    const T* operator->() const { return &**room_; }
    T* operator->() { return &**room_; }
    const T& value() const { return get().value(); }
    template <class U>
    T value_or(U&& fallback) const {
        return has_value() ? **room_ : static_cast<T>(std::forward<U>(fallback));
    }

    // The value as a std::optional, for the holders that copy it out.
    operator std::optional<T>() const { return get(); }

    friend bool operator==(const BoxedOptional& a, const BoxedOptional& b) { return a.get() == b.get(); }
    friend bool operator==(const BoxedOptional& a, const std::optional<T>& b) { return a.get() == b; }
    friend bool operator==(const BoxedOptional& a, const T& b) { return a.get() == b; }
    friend bool operator==(const BoxedOptional& a, std::nullopt_t) { return !a.has_value(); }

    // As a std::optional prints: Some(..) or None.
    friend void describe_to(DebugWriter& d, const BoxedOptional& box) { d.value(box.get()); }

private:
    template <class V>
    BoxedOptional& assign(V&& value) {
        if (room_) {
            *room_ = std::forward<V>(value);
        } else {
            room_ = std::make_unique<std::optional<T>>(std::forward<V>(value));
        }
        return *this;
    }
    // The value, or the empty optional when there is none (no room, or room emptied).
    const std::optional<T>& get() const { return room_ ? *room_ : none(); }
    static const std::optional<T>& none() {
        static const std::optional<T> empty;
        return empty;
    }

    std::unique_ptr<std::optional<T>> room_;
};

}  // namespace vornacle_common
