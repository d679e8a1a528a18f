// Records whose wire form is stated once for both directions.
//
// A record lists its fields in wire order in one function template, each with its
// wire encoding and, for a field that a flag selects, the condition that selects it.
// The same list packs the record (run with a FieldWriter) and unpacks it (run with a
// FieldReader), so the order and the widths cannot drift apart:
//
//     struct Item {
//         WeenieHeaderFlag flags;
//         std::optional<std::uint32_t> stack_size;  // u16 on the wire
//         std::optional<float> scale;
//
//         template <class Io, class Self>
//         static bool fields(Io& io, Self& d) {
//             return io(wire::u32, d.flags)
//                 && io(wire::u16, d.flags.contains(WeenieHeaderFlag::STACK_SIZE), d.stack_size)
//                 && io(wire::f32, d.flags.contains(WeenieHeaderFlag::WORKMANSHIP), d.scale, 1.0f);
//         }
//         VORNACLE_FIELD_RECORD(Item)
//     };
//
// Records whose fields are all unconditional and as wide as they travel have a shorter
// declaration in record.hpp, which expands to a list of this kind.
//
// Conditions are evaluated as the list reaches them, so a condition may test a field
// read earlier in the same list; compute none of them ahead of the list.
//
// Writing puts a selected field (an absent one as its `absent` value, zero unless given)
// and skips the others. Reading fills a selected field, leaves the others as they are,
// and stops at the first field that fails, unless its encoding is lenient. Numbers
// narrower than their field keep the low bits on writing and widen with zeros on reading.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "vornacle_common/describe.hpp"
#include "vornacle_common/flag_set.hpp"
#include "vornacle_protocol/codec.hpp"

namespace vornacle_protocol {

namespace wire {

namespace detail {

template <class W, class T>
W to_word(const T& v) {
    static_assert(std::is_floating_point_v<W> == std::is_floating_point_v<T>,
                  "floats travel as floats and integers as integers");
    if constexpr (std::same_as<T, Guid>) {
        return static_cast<W>(v.value);
    } else if constexpr (vornacle_common::FlagSetType<T>) {
        return static_cast<W>(v.bits());
    } else if constexpr (std::same_as<T, bool>) {
        return static_cast<W>(v ? 1 : 0);
    } else {
        return static_cast<W>(v);
    }
}

template <class T, class W>
T from_word(W w) {
    static_assert(std::is_floating_point_v<W> == std::is_floating_point_v<T>,
                  "floats travel as floats and integers as integers");
    if constexpr (std::same_as<T, Guid>) {
        return Guid{static_cast<std::uint32_t>(w)};
    } else if constexpr (vornacle_common::FlagSetType<T>) {
        return T::from_bits(static_cast<typename T::word_type>(w));
    } else if constexpr (std::same_as<T, bool>) {
        return w != 0;
    } else {
        return static_cast<T>(w);
    }
}

}  // namespace detail

// An encoding says how one field travels: `put` writes a value, `get` reads one or
// yields none. An encoding of bounded width also has `store(at, value)`, which writes the
// value at `at` and returns where the next one goes, and `kMaxSize<T>`, the most bytes it
// stores for a field of type T: a field list stores it with no call into the writer.
// An encoding whose width depends on the value (a text) may instead have `room_for(value)`,
// the most bytes it stores, and `try_store(at, offset, value)`, which stores the value at
// `at`, `offset` bytes into the buffer, and returns where the next one goes, or null when
// the value must go through `put` (a text that is not plain ASCII).
// `kWritesAbsent`: whether an absent selected field is written (as its `absent` value) or
// left out. `kLenient`: whether a failed read leaves the field absent and lets reading go on.

// A number of wire type W. The field may be an integer, a bool (0 or 1, true when not
// zero), a Guid or a flag set of any width, or a float for a float wire type.
template <Scalar W>
struct Number {
    static constexpr bool kWritesAbsent = true;
    static constexpr bool kLenient = false;
    template <class T>
    static constexpr std::size_t kMaxSize = sizeof(W);

    template <class T>
    VORNACLE_FORCE_INLINE void put(Writer& w, const T& v) const {
        w.scalar(detail::to_word<W>(v));
    }
    template <class T>
    VORNACLE_FORCE_INLINE std::uint8_t* store(std::uint8_t* at, const T& v) const {
        return ::vornacle_protocol::detail::store(at, detail::to_word<W>(v));
    }
    template <class T>
    VORNACLE_FORCE_INLINE std::optional<T> get(Reader& r) const {
        auto word = r.scalar<W>();
        if (!word) return std::nullopt;
        return detail::from_word<T>(*word);
    }
    template <class T>
    VORNACLE_FORCE_INLINE bool get_into(Reader& r, T& out) const {
        const std::uint8_t* at = r.take(sizeof(W));
        if (at == nullptr) return false;
        out = detail::from_word<T>(::vornacle_protocol::detail::load<W>(at));
        return true;
    }
};

inline constexpr Number<std::uint8_t> u8{};
inline constexpr Number<std::uint16_t> u16{};
inline constexpr Number<std::uint32_t> u32{};
inline constexpr Number<std::int32_t> i32{};
inline constexpr Number<std::uint64_t> u64{};
inline constexpr Number<std::int64_t> i64{};
inline constexpr Number<float> f32{};
inline constexpr Number<double> f64{};

// A run of numbers of wire type W held in a std::array, its length checked (or room
// claimed) once for the whole run. Reading a run cut short fails before any is stored.
template <Scalar W>
struct Numbers {
    static constexpr bool kWritesAbsent = true;
    static constexpr bool kLenient = false;
    template <class T>
    static constexpr std::size_t kMaxSize = std::tuple_size_v<T> * sizeof(W);

    template <class T, std::size_t N>
    VORNACLE_FORCE_INLINE void put(Writer& w, const std::array<T, N>& values) const {
        w.fixed(N * sizeof(W), [this, &values](std::uint8_t* at) { store(at, values); });
    }
    template <class T, std::size_t N>
    VORNACLE_FORCE_INLINE std::uint8_t* store(std::uint8_t* at, const std::array<T, N>& values) const {
        for (const T& v : values) at = ::vornacle_protocol::detail::store(at, detail::to_word<W>(v));
        return at;
    }
    template <class T, std::size_t N>
    VORNACLE_FORCE_INLINE bool get_into(Reader& r, std::array<T, N>& out) const {
        const std::uint8_t* at = r.take(N * sizeof(W));
        if (at == nullptr) return false;
        for (T& v : out) {
            v = detail::from_word<T>(::vornacle_protocol::detail::load<W>(at));
            at += sizeof(W);
        }
        return true;
    }
};

inline constexpr Numbers<std::uint16_t> u16s{};

// A value with a wire form of its own (Vector3, WorldPosition, a nested record).
struct Whole {
    static constexpr bool kWritesAbsent = true;
    static constexpr bool kLenient = false;

    template <class T>
    VORNACLE_FORCE_INLINE void put(Writer& w, const T& v) const {
        w.write(v);
    }
    template <class T>
    VORNACLE_FORCE_INLINE std::optional<T> get(Reader& r) const {
        return r.read<T>();
    }
    // Straight into the field, for the fixed-size values that can.
    template <class T>
        requires requires(Reader& r, T& out) { Codec<T>::unpack_into(r, out); }
    VORNACLE_FORCE_INLINE bool get_into(Reader& r, T& out) const {
        return Codec<T>::unpack_into(r, out);
    }
};

// A nested record that is written only when present: it has no zero form.
struct Present : Whole {
    static constexpr bool kWritesAbsent = false;
};

inline constexpr Whole whole{};
inline constexpr Present record{};

// A string16.
struct String16 {
    static constexpr bool kWritesAbsent = true;
    static constexpr bool kLenient = false;

    VORNACLE_FORCE_INLINE void put(Writer& w, const std::string& v) const { write_string16(w, v); }
    VORNACLE_FORCE_INLINE std::size_t room_for(const std::string& v) const {
        return ::vornacle_protocol::detail::ascii_string16_room(v.size());
    }
    VORNACLE_FORCE_INLINE std::uint8_t* try_store(std::uint8_t* at, std::size_t offset, const std::string& v) const {
        return ::vornacle_protocol::detail::store_ascii_string16(at, offset, v);
    }
    template <class T>
    VORNACLE_FORCE_INLINE std::optional<T> get(Reader& r) const {
        return read_string16(r);
    }
    bool get_into(Reader& r, std::string& out) const { return read_string16_into(r, out); }
};

inline constexpr String16 string16{};

// An id relative to `base` in one or two u16 words. Reading never fails: short
// input reads as the base.
struct PackedDataId {
    std::uint32_t base = 0;

    static constexpr bool kWritesAbsent = true;
    static constexpr bool kLenient = false;
    template <class T>
    static constexpr std::size_t kMaxSize = ::vornacle_protocol::detail::kMaxPackedSize;

    VORNACLE_FORCE_INLINE void put(Writer& w, std::uint32_t v) const { write_packed_data_id(w, v, base); }
    VORNACLE_FORCE_INLINE std::uint8_t* store(std::uint8_t* at, std::uint32_t v) const {
        return ::vornacle_protocol::detail::store_packed(at, v - base);
    }
    template <class T>
    VORNACLE_FORCE_INLINE std::optional<T> get(Reader& r) const {
        return read_packed_data_id(r, base);
    }
    VORNACLE_FORCE_INLINE bool get_into(Reader& r, std::uint32_t& out) const {
        out = read_packed_data_id(r, base);
        return true;
    }
};

constexpr PackedDataId packed_id(std::uint32_t base) { return PackedDataId{base}; }

// A weenie class id in one or two u16 words. Reading never fails: short input reads as 0.
struct PackedClassId {
    static constexpr bool kWritesAbsent = true;
    static constexpr bool kLenient = false;
    template <class T>
    static constexpr std::size_t kMaxSize = ::vornacle_protocol::detail::kMaxPackedSize;

    VORNACLE_FORCE_INLINE void put(Writer& w, std::uint32_t v) const { write_packed_wclass_id(w, v); }
    VORNACLE_FORCE_INLINE std::uint8_t* store(std::uint8_t* at, std::uint32_t v) const {
        return ::vornacle_protocol::detail::store_packed(at, v);
    }
    template <class T>
    VORNACLE_FORCE_INLINE std::optional<T> get(Reader& r) const {
        return read_packed_wclass_id(r);
    }
    VORNACLE_FORCE_INLINE bool get_into(Reader& r, std::uint32_t& out) const {
        out = read_packed_wclass_id(r);
        return true;
    }
};

inline constexpr PackedClassId packed_class_id{};

// A u32 count, then the elements; the elements take at least `MinSize` bytes each, and
// a count that the remaining bytes cannot hold fails before anything is read.
template <std::size_t MinSize>
struct List32 {
    static_assert(MinSize > 0);
    static constexpr bool kWritesAbsent = true;
    static constexpr bool kLenient = false;

    template <class T>
    void put(Writer& w, const T& list) const {
        w.scalar(static_cast<std::uint32_t>(list.size()));
        for (const auto& item : list) w.write(item);
    }
    template <class T>
    std::optional<T> get(Reader& r) const {
        auto count = r.scalar<std::uint32_t>();
        if (!count) return std::nullopt;
        if (std::uint64_t{*count} * MinSize > r.remaining()) return std::nullopt;
        T list;
        list.reserve(r.reserve_bound_for<typename T::value_type>(*count, MinSize));
        for (std::uint32_t i = 0; i < *count; ++i) {
            auto item = r.read<typename T::value_type>();
            if (!item) return std::nullopt;
            list.push_back(std::move(*item));
        }
        return list;
    }
};

template <std::size_t MinSize>
inline constexpr List32<MinSize> list32{};

// A u32 byte count, then the bytes as they are, without padding.
struct Blob32 {
    static constexpr bool kWritesAbsent = true;
    static constexpr bool kLenient = false;

    void put(Writer& w, const Bytes& bytes) const {
        w.scalar(static_cast<std::uint32_t>(bytes.size()));
        w.bytes(bytes);
    }
    template <class T>
    std::optional<T> get(Reader& r) const {
        const std::size_t start = r.cursor();
        auto count = r.scalar<std::uint32_t>();
        if (!count) return std::nullopt;
        auto bytes = r.bytes(*count);
        if (!bytes) {
            r.set_cursor(start);
            return std::nullopt;
        }
        return T(bytes->begin(), bytes->end());
    }
    bool get_into(Reader& r, Bytes& out) const {
        const std::size_t start = r.cursor();
        auto count = r.scalar<std::uint32_t>();
        if (!count) return false;
        auto bytes = r.bytes(*count);
        if (!bytes) {
            r.set_cursor(start);
            return false;
        }
        out.assign(bytes->begin(), bytes->end());
        return true;
    }
};

inline constexpr Blob32 blob32{};

// An encoding whose failed read is not an error: the field stays absent and reading
// goes on from wherever the failed read left the cursor.
template <class Encoding>
struct Lenient : Encoding {
    static constexpr bool kLenient = true;
};

template <class Encoding>
constexpr Lenient<Encoding> lenient(Encoding encoding) {
    return Lenient<Encoding>{encoding};
}

namespace detail {

// How a field list stores a field of bounded width itself: through the encoding's own
// `store` (numbers, packed ids), or for a whole value through its wire type's (a Guid, a
// Vector3, a WorldPosition). Any other field goes through the writer.
template <class Enc, class T>
struct Direct {
    static constexpr bool kIs = false;
};

template <class Enc, class T>
    requires requires(const Enc& enc, std::uint8_t* at, const T& v) {
        { enc.store(at, v) } -> std::same_as<std::uint8_t*>;
        Enc::template kMaxSize<T>;
    }
struct Direct<Enc, T> {
    static constexpr bool kIs = true;
    static constexpr std::size_t kMaxSize = Enc::template kMaxSize<T>;
    VORNACLE_FORCE_INLINE static std::uint8_t* store(const Enc& enc, std::uint8_t* at, const T& v) {
        return enc.store(at, v);
    }
};

template <class Enc, class T>
    requires(std::derived_from<Enc, Whole> && requires(std::uint8_t* at, const T& v) {
        { Codec<T>::store(at, v) } -> std::same_as<std::uint8_t*>;
        Codec<T>::kWireSize;
    })
struct Direct<Enc, T> {
    static constexpr bool kIs = true;
    static constexpr std::size_t kMaxSize = Codec<T>::kWireSize;
    VORNACLE_FORCE_INLINE static std::uint8_t* store(const Enc&, std::uint8_t* at, const T& v) {
        return Codec<T>::store(at, v);
    }
};

}  // namespace detail

}  // namespace wire

// The runners and the encodings of single values are forced inline: a field list is a
// long chain of them, and a call per field would cost more than the field itself.

// Runs a field list as a writer.
//
// The list is one record of its writer's. The runner holds the writer's cursor and claimed
// room, so a field of bounded width is a check of the room and a store, all in registers:
// the writer's own cursor is in memory, and a byte store may alias it, so each field through
// the writer would reload and store it again. Any other field hands the cursor back, goes
// through the writer and takes the cursor again; so does the end of the list. Nothing else
// writes to the writer while a runner lives. Nothing outside the list's own function is
// handed the runner itself, only its cursor, so the compiler can keep that in registers.
class FieldWriter {
public:
    static constexpr bool kReading = false;

    VORNACLE_FORCE_INLINE explicit FieldWriter(Writer& w) : w_(w), scope_(w) { take(0); }
    FieldWriter(const FieldWriter&) = delete;
    FieldWriter& operator=(const FieldWriter&) = delete;
    // Left without `close` (a store threw), the list is dropped with its record: the cursor
    // is never handed back, so nothing half-written counts as written.
    ~FieldWriter() = default;

    // The list's normal end: the cursor handed back, and the record closed.
    VORNACLE_FORCE_INLINE void close() {
        w_.commit(cur_);
        scope_.close();
    }

    template <class Enc, class T>
    VORNACLE_FORCE_INLINE bool operator()(const Enc& enc, const T& field) {
        return (*this)(enc, true, field);
    }

    template <class Enc, class T>
        requires(!vornacle_common::is_optional<T>::value)
    VORNACLE_FORCE_INLINE bool operator()(const Enc& enc, bool selected, const T& field) {
        if (selected) put(enc, field);
        return true;
    }

    // The value for an absent field is made only when it is written: a long list of
    // unselected text fields builds no empty string per field.
    template <class Enc, class T, class... Absent>
        requires(sizeof...(Absent) <= 1)
    VORNACLE_FORCE_INLINE bool operator()(const Enc& enc, bool selected, const std::optional<T>& field,
                                           const Absent&... absent) {
        if (!selected) return true;
        if (field) {
            put(enc, *field);
        } else if constexpr (Enc::kWritesAbsent) {
            put(enc, T(absent...));
        }
        return true;
    }

    // Zero bytes until the whole buffer is a multiple of 4 long.
    VORNACLE_FORCE_INLINE bool align4() {
        room(4);
        cur_ = ::vornacle_protocol::detail::pad4(cur_, w_.offset(cur_));
        return true;
    }

private:
    template <class Enc, class T>
    VORNACLE_FORCE_INLINE void put(const Enc& enc, const T& value) {
        using Direct = wire::detail::Direct<Enc, T>;
        if constexpr (Direct::kIs) {
            room(Direct::kMaxSize);
            cur_ = Direct::store(enc, cur_, value);
            return;
        } else if constexpr (requires { enc.try_store(cur_, std::size_t{}, value); }) {
            room(enc.room_for(value));
            if (std::uint8_t* next = enc.try_store(cur_, w_.offset(cur_), value)) {
                cur_ = next;
                return;
            }
        }
        w_.commit(cur_);
        enc.put(w_, value);
        take(0);
    }

    // Room for `n` more bytes at the cursor.
    VORNACLE_FORCE_INLINE void room(std::size_t n) {
        if (static_cast<std::size_t>(end_ - cur_) < n) [[unlikely]] {
            const Writer::Room r = grow(w_, cur_, n);
            cur_ = r.at;
            end_ = r.end;
        }
    }
    // The cursor handed back and room for `n` bytes taken; out of line, and given the
    // cursor rather than the runner, so the runner stays in registers.
    [[gnu::noinline]] static Writer::Room grow(Writer& w, std::uint8_t* at, std::size_t n) {
        w.commit(at);
        return w.claim_room(n);
    }
    // The writer's cursor and claimed room, with at least `n` bytes.
    VORNACLE_FORCE_INLINE void take(std::size_t n) {
        const Writer::Room r = w_.claim_room(n);
        cur_ = r.at;
        end_ = r.end;
    }

    Writer& w_;
    Writer::RecordScope scope_;
    std::uint8_t* cur_ = nullptr;
    std::uint8_t* end_ = nullptr;
};

// What a field reader does with a field the list does not select.
enum class Unselected { Keep, Reset };

// Runs a field list as a reader.
//
// By default (`FieldReader io(r)`) a field the list does not select is left as it is, for a
// record that starts from its defaults. A `FieldReader<Unselected::Reset>` instead sets such
// a field (and a lenient field that fails) back to empty: a record whose list covers all its
// members can then be decoded over an earlier value where it lives, keeping the storage of
// the strings and byte lists it reads again. The choice is part of the type, so a long list
// of mostly unselected fields pays no test of it per field.
template <Unselected Mode = Unselected::Keep>
class FieldReader {
public:
    static constexpr bool kReading = true;

    explicit FieldReader(Reader& r) : r_(r) {}

    template <class Enc, class T>
    VORNACLE_FORCE_INLINE bool operator()(const Enc& enc, T& field) {
        return (*this)(enc, true, field);
    }

    template <class Enc, class T>
        requires(!vornacle_common::is_optional<T>::value)
    VORNACLE_FORCE_INLINE bool operator()(const Enc& enc, bool selected, T& field) {
        if (!selected) {
            if constexpr (kReset) field = T{};
            return true;
        }
        if constexpr (requires { enc.get_into(r_, field); }) {
            if (enc.get_into(r_, field)) return true;
        } else {
            auto value = enc.template get<T>(r_);
            if (value) {
                field = std::move(*value);
                return true;
            }
        }
        if constexpr (kReset) field = T{};
        return Enc::kLenient;
    }

    // The value a writer puts for an absent field is of no use here; it is taken as given,
    // so a list that names none builds no default value (a string) per field.
    template <class Enc, class T, class... Absent>
        requires(sizeof...(Absent) <= 1)
    VORNACLE_FORCE_INLINE bool operator()(const Enc& enc, bool selected, std::optional<T>& field,
                                           const Absent&...) {
        // An optional field is mostly absent: the clearing path falls through and the read
        // is the branch, or a long list of absent fields jumps out and back for each one.
        if (!selected) [[likely]] {
            if constexpr (kReset) clear(field);
            return true;
        }
        if constexpr (std::is_trivially_copyable_v<T> && requires(T& out) { enc.get_into(r_, out); }) {
            // A plain value is read beside the field and stored with its flag at once.
            T value{};
            if (enc.get_into(r_, value)) {
                field.emplace(value);
                return true;
            }
            if constexpr (kReset) clear(field);
        } else if constexpr (requires(T& out) { enc.get_into(r_, out); }) {
            // Into the value held, if any; a value made for the read goes again when it fails.
            const bool was_empty = !field;
            if (was_empty) field.emplace();
            if (enc.get_into(r_, *field)) return true;
            if (kReset || was_empty) clear(field);
        } else {
            auto value = enc.template get<T>(r_);
            if (value) {
                field = std::move(*value);
                return true;
            }
            if constexpr (kReset) clear(field);
        }
        return Enc::kLenient;
    }

    bool align4() {
        r_.align4();
        return true;
    }

    Reader& reader() { return r_; }

private:
    // Emptied by assigning an empty one where that is a plain store: in a long list the
    // compiler stops inlining `reset`, and a call per unselected field costs more than it.
    template <class T>
    VORNACLE_FORCE_INLINE static void clear(std::optional<T>& field) {
        if constexpr (std::is_trivially_copyable_v<std::optional<T>>) {
            field = std::optional<T>{};
        } else {
            field.reset();
        }
    }

    static constexpr bool kReset = Mode == Unselected::Reset;

    Reader& r_;
};

template <class T>
void write_fields(Writer& w, const T& record) {
    FieldWriter io(w);
    T::fields(io, record);
    io.close();
}

// A record whose field list reads every member, each unconditionally or under its condition,
// says so with `static constexpr bool kFieldsCoverAllMembers = true;`. It is then read over an
// earlier value where it lives (a reader that resets what its list does not select), so its
// strings and byte lists keep their storage and nothing of that value remains.
template <class T>
concept FieldsCoverAllMembers = requires {
    requires T::kFieldsCoverAllMembers;
};

// Reads the record into `out` where it lives; false, with the cursor where it was, when
// a field fails (`out` is then valid but unspecified). Fields the list does not select
// start from their defaults, as in a new record.
template <class T>
bool read_fields_into(Reader& r, T& out) {
    const std::size_t start = r.cursor();
    bool ok = false;
    if constexpr (FieldsCoverAllMembers<T>) {
        FieldReader<Unselected::Reset> io(r);
        ok = T::fields(io, out);
    } else {
        out = T{};
        FieldReader io(r);
        ok = T::fields(io, out);
    }
    if (ok) return true;
    r.set_cursor(start);
    return false;
}

// The record, or none with the cursor where it was.
template <class T>
std::optional<T> read_fields(Reader& r) {
    return read_in_place<T>([&](T& record) { return read_fields_into(r, record); });
}

}  // namespace vornacle_protocol

// The codec operations and equality of a record from its `fields` list. The operations
// are templates on their reader and writer (only ever Reader and Writer), so a file that
// includes a header of records compiles the codec of none it does not call.
#define VORNACLE_FIELD_RECORD(Type)                                                               \
    template <std::same_as<::vornacle_protocol::Writer> W>                                        \
    void pack(W& w) const {                                                                       \
        ::vornacle_protocol::write_fields(w, *this);                                              \
    }                                                                                             \
    template <std::same_as<::vornacle_protocol::Reader> R>                                        \
    static std::optional<Type> unpack(R& r) {                                                     \
        return ::vornacle_protocol::read_fields<Type>(r);                                         \
    }                                                                                             \
    template <std::same_as<::vornacle_protocol::Reader> R>                                        \
    static bool unpack_into(R& r, Type& out) {                                                    \
        return ::vornacle_protocol::read_fields_into(r, out);                                     \
    }                                                                                             \
    friend bool operator==(const Type&, const Type&) = default;
