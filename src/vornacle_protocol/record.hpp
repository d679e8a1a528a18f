// Records whose fields are all plain wire values, read and written in declaration
// order with nothing optional between them:
//
//     VORNACLE_WIRE_RECORD(DropItemActionData, (Guid, item_guid))
//     VORNACLE_WIRE_RECORD(AddToTradeActionData, (Guid, item_guid), (std::uint32_t, trade_slot))
//
// gives the struct, its pack/unpack/unpack_into (no value when any field runs short),
// equality and its debug form. It is a shorthand over the field-list form of fields.hpp:
// one mechanism reads and writes every record. `Bool32` is a truth value carried in a u32; `std::string` travels as string16.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vornacle_common/describe.hpp"
#include "vornacle_protocol/codec.hpp"
#include "vornacle_protocol/fields.hpp"

namespace vornacle_protocol {

// A truth value in a u32 word: written 0 or 1, read as true when not zero.
struct Bool32 {
    bool value = false;
    constexpr Bool32(bool v = false) : value(v) {}
    constexpr operator bool() const { return value; }
    friend constexpr bool operator==(Bool32, Bool32) = default;
};

inline void describe_to(vornacle_common::DebugWriter& d, Bool32 b) { d.value(b.value); }

template <>
struct Codec<Bool32> {
    static constexpr std::size_t kWireSize = 4;
    static void pack(Writer& w, Bool32 b) { w.boolean<std::uint32_t>(b.value); }
    VORNACLE_FORCE_INLINE static std::uint8_t* store(std::uint8_t* at, Bool32 b) {
        return detail::store(at, std::uint32_t{b.value ? 1u : 0u});
    }
    static std::optional<Bool32> unpack(Reader& r) {
        auto b = r.boolean<std::uint32_t>();
        if (!b) return std::nullopt;
        return Bool32{*b};
    }
};

// Text fields of records travel as string16.
template <>
struct Codec<std::string> {
    static void pack(Writer& w, const std::string& text) { write_string16(w, text); }
    static std::optional<std::string> unpack(Reader& r) { return read_string16(r); }
};

// Reads one field into `out`; false when it runs short or is rejected.
template <class T>
bool read_into(Reader& r, T& out) {
    auto value = r.read<T>();
    if (!value) return false;
    out = std::move(*value);
    return true;
}

// A u32 count and that many records; room is reserved only for what the bytes can hold.
template <class T>
void write_counted(Writer& w, const std::vector<T>& items) {
    w.scalar(static_cast<std::uint32_t>(items.size()));
    for (const auto& item : items) w.write(item);
}

template <class T>
std::optional<std::vector<T>> read_counted(Reader& r, std::size_t min_size) {
    auto count = r.scalar<std::uint32_t>();
    if (!count) return std::nullopt;
    std::vector<T> items;
    items.reserve(r.reserve_bound_for<T>(*count, min_size));
    for (std::uint32_t i = 0; i < *count; ++i) {
        auto item = r.read<T>();
        if (!item) return std::nullopt;
        items.push_back(std::move(*item));
    }
    return items;
}

// A list on the wire as a u32 count and the entries; each entry takes at least
// MinSize bytes, which bounds what a count may reserve.
template <class T, std::size_t MinSize = 1>
struct CountedList : std::vector<T> {
    using std::vector<T>::vector;
};

template <class T, std::size_t MinSize>
struct Codec<CountedList<T, MinSize>> {
    static void pack(Writer& w, const CountedList<T, MinSize>& items) { write_counted(w, items); }
    static std::optional<CountedList<T, MinSize>> unpack(Reader& r) {
        auto items = read_counted<T>(r, MinSize);
        if (!items) return std::nullopt;
        CountedList<T, MinSize> out;
        static_cast<std::vector<T>&>(out) = std::move(*items);
        return out;
    }
};

}  // namespace vornacle_protocol

#define VORNACLE_WR_DECL_(type, name) type name{};
#define VORNACLE_WR_DECL(f) VORNACLE_WR_DECL_ f
#define VORNACLE_WR_NAME_(type, name) name
#define VORNACLE_WR_FIELD(f) &&io(::vornacle_protocol::wire::whole, self.VORNACLE_WR_NAME_ f)
#define VORNACLE_WR_DESCRIBE(f) d.field(VORNACLE_WR_STR_(VORNACLE_WR_NAME_ f), v.VORNACLE_WR_NAME_ f);
#define VORNACLE_WR_STR_(x) VORNACLE_WR_STR2_(x)
#define VORNACLE_WR_STR2_(x) #x

// A shorthand for a field list in which every field is `wire::whole`.
#define VORNACLE_WIRE_RECORD(Name, ...)                                                                  \
    struct Name {                                                                                        \
        VORNACLE_FOR_EACH(VORNACLE_WR_DECL, __VA_ARGS__)                                                 \
        static constexpr bool kFieldsCoverAllMembers = true;                                             \
        template <class Io, class Self>                                                                  \
        static bool fields([[maybe_unused]] Io& io, [[maybe_unused]] Self& self) {                       \
            return true VORNACLE_FOR_EACH(VORNACLE_WR_FIELD, __VA_ARGS__);                               \
        }                                                                                                \
        VORNACLE_FIELD_RECORD(Name)                                                                      \
        template <::vornacle_common::DebugWriterOf W>                                                    \
        friend void describe_to(W& d, const Name& v) {                                                   \
            d.begin(#Name);                                                                              \
            VORNACLE_FOR_EACH(VORNACLE_WR_DESCRIBE, __VA_ARGS__)                                         \
            d.end();                                                                                     \
        }                                                                                                \
    }
