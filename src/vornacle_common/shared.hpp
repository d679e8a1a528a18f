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
// A default one holds T's default value, one for all of them, so a default-built record
// reads as before and allocates nothing. A moved-from one may only be assigned or destroyed.
#pragma once

#include <concepts>
#include <memory>
#include <type_traits>
#include <utility>

#include "vornacle_common/describe.hpp"

namespace vornacle_common {

template <class T>
class Shared {
public:
    Shared() : value_(default_value()) {}

    // The value built once, from a T or from what builds one (an Entity, std::nullopt).
    template <class U>
        requires(!std::same_as<std::remove_cvref_t<U>, Shared> && std::constructible_from<T, U &&>)
    Shared(U&& value) : value_(std::make_shared<const T>(std::forward<U>(value))) {}

    // Takes over a value already shared; it must not be null.
    explicit Shared(std::shared_ptr<const T> value) : value_(std::move(value)) {}

    const T& operator*() const noexcept { return *value_; }
    const T* operator->() const noexcept { return value_.get(); }

    // One member of the value, sharing the value's ownership rather than copying the member.
    template <class M>
    Shared<M> part(M T::* member) const {
        return Shared<M>(std::shared_ptr<const M>(value_, &(value_.get()->*member)));
    }

    // Deduced, so that neither side is converted into a Shared (which would copy it).
    template <std::same_as<Shared> S>
    friend bool operator==(const S& a, const S& b) {
        return *a.value_ == *b.value_;
    }
    friend bool operator==(const Shared& a, const T& b) { return *a.value_ == b; }

private:
    static const std::shared_ptr<const T>& default_value() {
        static const std::shared_ptr<const T> value = std::make_shared<const T>();
        return value;
    }

    std::shared_ptr<const T> value_;
};

// As the value: a debug form never shows that the value is shared, nor where.
template <DebugWriterOf W, class T>
void describe_to(W& d, const Shared<T>& v) {
    d.value(*v);
}

}  // namespace vornacle_common
