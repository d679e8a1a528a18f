// A value held on the heap, for the few records large enough to widen every value of the
// variant or struct that holds them (a variant is as large as its largest alternative):
//
//     X(PlayerDescription, 0x13, Boxed<PlayerDescriptionEventData>)
//     const PlayerDescriptionEventData& d = *alt.data;   // or alt.data->properties
//
// It behaves as a value: copies copy the record, equality and the debug form are the
// record's, and it converts from the record so `Alt{record}` still builds one. An empty
// box costs no allocation, so its holder's default value stays free.
//
// The rule every box of this folder keeps (Boxed, BoxedOptional, Shared): a box that holds
// nothing, default-built or moved from, reads as its default value.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include "vornacle_common/describe.hpp"

namespace vornacle_common {

template <class T>
class Boxed {
public:
    using element_type = T;

    Boxed() = default;
    Boxed(T value) : value_(std::make_unique<T>(std::move(value))) {}  // converts as the record would
    Boxed(const Boxed& other) : value_(other.value_ ? std::make_unique<T>(*other.value_) : nullptr) {}
    Boxed(Boxed&&) noexcept = default;
    ~Boxed() = default;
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

    // An empty box reads as a default record and allocates only when written through.
    const T& operator*() const { return value_ ? *value_ : empty_value(); }
    T& operator*() {
        if (!value_) value_ = std::make_unique<T>();
        return *value_;
    }
    // The record held, or else a new one for a decoder that writes every member: built by
    // its default constructor alone (`*box` value-initialises, which zeroes the whole record
    // before running that constructor; a record whose members all have initialisers gains
    // nothing by it).
    T& for_overwrite() {
        if (!value_) value_ = std::make_unique_for_overwrite<T>();
        return *value_;
    }
    const T* operator->() const { return &**this; }
    T* operator->() { return &**this; }
    // Where the record is taken by const reference, the box passes as it.
    operator const T&() const { return **this; }

    friend bool operator==(const Boxed& a, const Boxed& b) { return *a == *b; }

private:
    static const T& empty_value() {
        static const T value{};
        return value;
    }

    std::unique_ptr<T> value_;
};

template <class T>
void describe_to(DebugWriter& d, const Boxed<T>& boxed) {
    d.value(*boxed);
}

template <class T>
struct is_boxed : std::false_type {};
template <class T>
struct is_boxed<Boxed<T>> : std::true_type {};

}  // namespace vornacle_common
