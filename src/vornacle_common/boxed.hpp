// A payload record held on the heap, for the few records large enough to widen every
// message of their envelope (a variant is as large as its largest alternative):
//
//     X(PlayerDescription, 0x13, Boxed<PlayerDescriptionEventData>)
//     const PlayerDescriptionEventData& d = *alt.data;   // or alt.data->properties
//
// It behaves as a value: copies copy the record, equality and the debug form are the
// record's, and it converts from the record so `Alt{record}` still builds one. An empty
// box costs no allocation, so an envelope's default value stays free.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include "vornacle_common/describe.hpp"

namespace vornacle_protocol {

template <class T>
class Boxed {
public:
    using element_type = T;

    Boxed() = default;
    Boxed(T value) : value_(std::make_unique<T>(std::move(value))) {}  // converts as the record would
    Boxed(const Boxed& other) : value_(other.value_ ? std::make_unique<T>(*other.value_) : nullptr) {}
    Boxed(Boxed&&) noexcept = default;
    ~Boxed() {
        if (value_) keep_spare(value_);
    }
    Boxed& operator=(const Boxed& other) {
        if (this == &other) return *this;
        if (!other.value_) {
            value_.reset();
        } else if (value_) {
            *value_ = *other.value_;
        } else {
            value_ = std::make_unique<T>(*other.value_);
        }
        return *this;
    }
    Boxed& operator=(Boxed&&) noexcept = default;
    Boxed& operator=(T value) {
        **this = std::move(value);
        return *this;
    }

    // A box that holds nothing yet (default-built or moved from) reads as a default record
    // and allocates only when written through.
    const T& operator*() const { return value_ ? *value_ : empty_value(); }
    T& operator*() {
        if (!value_) value_ = std::make_unique<T>();
        return *value_;
    }
    // The record held, or else one for a decoder to overwrite whatever it holds: the spare
    // record of this type, or a new one built by its default constructor alone (`*box`
    // value-initialises, which zeroes the whole record before running that constructor; a
    // record whose members all have initialisers gains nothing by it).
    T& for_overwrite() {
        if (value_) return *value_;
        SpareSlot& slot = spare_slot();
        if (slot.record != nullptr) {
            value_.reset(std::exchange(slot.record, nullptr));
        } else {
            value_ = std::make_unique_for_overwrite<T>();
            if (!slot.open && !slot.closed) {
                [[maybe_unused]] thread_local SpareKeeper keeper;
                slot.open = true;
            }
        }
        return *value_;
    }
    const T* operator->() const { return &**this; }
    T* operator->() { return &**this; }
    // Where the record is taken by const reference, the box passes as it.
    operator const T&() const { return **this; }

    friend bool operator==(const Boxed& a, const Boxed& b) { return *a == *b; }

private:
    // Once a thread has decoded into a box of this type, a box that goes leaves its record
    // here (one per type and thread) for the next decode: a stream whose messages alternate
    // kinds then allocates no record per message. The slot is trivially destructible, so a
    // box destroyed after the thread's keeper (a static at exit) still finds it; the keeper
    // frees what waits and closes the slot.
    struct SpareSlot {
        T* record = nullptr;
        bool open = false;
        bool closed = false;
    };
    struct SpareKeeper {
        SpareKeeper() = default;
        SpareKeeper(const SpareKeeper&) = delete;
        SpareKeeper& operator=(const SpareKeeper&) = delete;
        ~SpareKeeper() {
            SpareSlot& slot = spare_slot();
            delete std::exchange(slot.record, nullptr);
            slot.closed = true;
        }
    };
    static SpareSlot& spare_slot() {
        static constinit thread_local SpareSlot slot;
        return slot;
    }
    static void keep_spare(std::unique_ptr<T>& value) {
        SpareSlot& slot = spare_slot();
        if (slot.open && !slot.closed && slot.record == nullptr) slot.record = value.release();
    }

    static const T& empty_value() {
        static const T value{};
        return value;
    }

    std::unique_ptr<T> value_;
};

template <class T>
void describe_to(vornacle_common::DebugWriter& d, const Boxed<T>& boxed) {
    d.value(*boxed);
}

template <class T>
struct is_boxed : std::false_type {};
template <class T>
struct is_boxed<Boxed<T>> : std::true_type {};

}  // namespace vornacle_protocol
