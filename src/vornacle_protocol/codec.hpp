// The wire codec: little-endian records read from a message slice at a cursor and
// appended to a growable buffer.
//
// A record type implements
//     void pack(Writer& w) const;
//     static std::optional<T> unpack(Reader& r);
// and is then read with `r.read<T>()` (which restores the cursor when the record
// fails) and written with `w.write(record)`. Scalars, Guid, Vector3, Quaternion and
// WorldPosition have their wire forms here already.
//
// Alignment: the writer pads its whole buffer to a multiple of 4; the reader rounds
// its cursor up to a multiple of 4 counted from index 0 of its slice. Every message
// is packed into a buffer of its own and read from a slice that begins with its
// opcode, so the two agree.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "vornacle_common/flag_set.hpp"
#include "vornacle_common/guid.hpp"
#include "vornacle_common/math.hpp"
#include "vornacle_common/position.hpp"

// Forced inlining of the codec's hot paths: records are long chains of small stores and
// loads. It pays only where the compiler optimises; an unoptimised build would spend its
// compile time on it for nothing.
#ifdef __OPTIMIZE__
#define VORNACLE_FORCE_INLINE [[gnu::always_inline]]
#else
#define VORNACLE_FORCE_INLINE
#endif

namespace vornacle_protocol {

using vornacle_common::Guid;
using Bytes = std::vector<std::uint8_t>;

class Reader;
class Writer;

// The wire form of T: specialised for scalars and shared types, derived from
// member pack/unpack for records.
template <class T>
struct Codec;

template <class T>
concept Record = requires(const T& value, Writer& w, Reader& r) {
    value.pack(w);
    { T::unpack(r) } -> std::same_as<std::optional<T>>;
};

template <class T>
concept Wire = requires(const T& value, Writer& w, Reader& r) {
    Codec<T>::pack(w, value);
    { Codec<T>::unpack(r) } -> std::same_as<std::optional<T>>;
};

template <class T>
concept Scalar = std::is_arithmetic_v<T> && !std::same_as<T, bool>;

// The value `fill` reads into its place (first built from `args`), or none when it fails.
// One object is returned on every path, so it is built in the caller's place rather than
// moved there.
template <class T, class Fill, class... Args>
std::optional<T> read_in_place(Fill&& fill, Args&&... args) {
    std::optional<T> value(std::in_place, std::forward<Args>(args)...);
    if (!std::forward<Fill>(fill)(*value)) value.reset();
    return value;
}

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> data, std::size_t cursor = 0) : data_(data), cursor_(cursor) {}

    std::span<const std::uint8_t> data() const { return data_; }
    std::size_t cursor() const { return cursor_; }
    void set_cursor(std::size_t cursor) { cursor_ = cursor; }
    // Bytes after the cursor; 0 once alignment has moved the cursor past the end.
    std::size_t remaining() const { return cursor_ < data_.size() ? data_.size() - cursor_ : 0; }
    // The bytes after the cursor.
    std::span<const std::uint8_t> rest() const { return data_.subspan(std::min(cursor_, data_.size())); }

    // A scalar; no value and an unchanged cursor when too few bytes remain.
    template <Scalar T>
    std::optional<T> scalar() {
        if (!holds(sizeof(T))) return std::nullopt;
        T value;
        std::memcpy(&value, data_.data() + cursor_, sizeof(T));
        cursor_ += sizeof(T);
        return value;
    }

    // Any wire type; the cursor is restored when it yields no value.
    template <Wire T>
    std::optional<T> read() {
        const std::size_t start = cursor_;
        auto value = Codec<T>::unpack(*this);
        if (!value) cursor_ = start;
        return value;
    }

    // The next `count` bytes, consumed; null, with the cursor unchanged, when fewer remain.
    // A fixed-size record checks its length once and then reads from the pointer.
    VORNACLE_FORCE_INLINE const std::uint8_t* take(std::size_t count) {
        if (!holds(count)) return nullptr;
        const std::uint8_t* at = data_.data() + cursor_;
        cursor_ += count;
        return at;
    }

    // `count` bytes borrowed from the slice.
    std::optional<std::span<const std::uint8_t>> bytes(std::size_t count) {
        if (!holds(count)) return std::nullopt;
        auto out = data_.subspan(cursor_, count);
        cursor_ += count;
        return out;
    }

    // A truth value carried in an integer of the given width: true when not zero.
    template <std::unsigned_integral W>
    std::optional<bool> boolean() {
        auto w = scalar<W>();
        if (!w) return std::nullopt;
        return *w != 0;
    }

    // Rounds the cursor up to a multiple of 4 from the slice's start. The padding
    // need not exist: the cursor may pass the end, and later reads then fail as short.
    void align4() { cursor_ = (cursor_ + 3) & ~std::size_t{3}; }

    // A count of records that each take at least `min_size` bytes, as a first capacity to
    // reserve: never more than the remaining bytes could hold, nor more than
    // kFirstReservation items. An item may be far larger in memory than on the wire, so a
    // long list grows as its items are actually read rather than on the count's word.
    static constexpr std::size_t kFirstReservation = 64;
    std::size_t reserve_bound(std::size_t count, std::size_t min_size) const {
        return std::min({count, remaining() / std::max<std::size_t>(min_size, 1), kFirstReservation});
    }

    // The same for items of type `Item`. An item no more than kMaxExpansion times as large
    // in memory as its smallest wire form has its whole count reserved at once when the
    // remaining bytes could hold it: what that costs is bounded by the input's own size.
    static constexpr std::size_t kMaxExpansion = 8;
    template <class Item>
    std::size_t reserve_bound_for(std::size_t count, std::size_t min_size) const {
        const std::size_t unit = std::max<std::size_t>(min_size, 1);
        if (sizeof(Item) > kMaxExpansion * unit) return reserve_bound(count, min_size);
        return std::min(count, remaining() / unit);
    }

private:
    // Whether `count` bytes follow the cursor. Every read asks this, so it is one addition
    // and one comparison: the cursor never strays far past the slice (alignment moves it at
    // most 3 bytes beyond), so only a count near the top of size_t could wrap, and such a
    // count cannot fit any slice.
    VORNACLE_FORCE_INLINE bool holds(std::size_t count) const {
        if constexpr (sizeof(std::size_t) >= 8) {
            if (count > (std::size_t{1} << 48)) [[unlikely]]
                return false;
        }
        return cursor_ + count <= data_.size();
    }

    std::span<const std::uint8_t> data_;
    std::size_t cursor_;
};

// Appends to a caller's byte vector. Inside a record (`write`) the writer keeps its own
// cursor into room it has claimed, so each scalar is a bounds check and a store (forced
// inline: records are long chains of them). The room is a block the writer owns, left
// uninitialised and handed to the vector when it fills or the outermost record ends, so a
// record costs no zero-filling of the vector ahead of its bytes; a piece larger than the
// block is stored in the vector itself. Between records, and after `buffer()`, the vector
// holds exactly the bytes written so far, so a caller may read it while the writer lives.
//
// When memory runs out, std::bad_alloc reaches the caller and the vector holds what it held
// before the outermost record: the record's end hands its bytes over on its normal path, and
// on the way out of a failed one only the room is dropped and the vector trimmed, which
// allocates nothing.
class Writer {
public:
    explicit Writer(Bytes& out) : out_(out) {}
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    // Holds nothing to hand over: there is room only inside a record, and a record's scope
    // ends before its writer.
    ~Writer() { assert(depth_ == 0 && cur_ == nullptr); }

    // The vector, holding exactly the bytes written; appending to it directly is allowed.
    Bytes& buffer() {
        settle();
        return out_;
    }
    std::size_t size() const { return cur_ != nullptr ? offset(cur_) : out_.size(); }

    template <Scalar T>
    VORNACLE_FORCE_INLINE void scalar(T value) {
        fixed(sizeof(T), [value](std::uint8_t* at) { std::memcpy(at, &value, sizeof(T)); });
    }

    // A piece of exactly `n` bytes stored at once by `fill(std::uint8_t*)`: one bounds
    // check for a fixed-size record instead of one per field.
    template <class Fill>
    VORNACLE_FORCE_INLINE void fixed(std::size_t n, Fill&& fill) {
        fill(claim(n));
    }

    template <Wire T>
    void write(const T& value) {
        RecordScope scope(*this);
        Codec<T>::pack(*this, value);
        scope.close();
    }

    // A record that writes itself but does not read on its own (a payload that reads with
    // its envelope's header).
    template <class T>
        requires(!Wire<T> && requires(const T& value, Writer& w) { value.pack(w); })
    void write(const T& value) {
        RecordScope scope(*this);
        value.pack(*this);
        scope.close();
    }

    void bytes(std::span<const std::uint8_t> data) {
        if (data.empty()) return;
        fixed(data.size(), [data](std::uint8_t* at) { std::memcpy(at, data.data(), data.size()); });
    }

    // A truth value as an integer of the given width, 0 or 1.
    template <std::unsigned_integral W>
    void boolean(bool value) {
        scalar<W>(value ? 1 : 0);
    }

    // Zero bytes until the whole buffer is a multiple of 4 long.
    void align4() {
        const std::size_t pad = (0 - size()) & 3;
        if (pad != 0) fixed(pad, [pad](std::uint8_t* at) { std::memset(at, 0, pad); });
    }

    // Overwrites a u32 written earlier at `offset`: in the room if it was stored there (a
    // piece is never split between the room and the vector), else in the vector.
    void patch_u32(std::size_t offset, std::uint32_t value) {
        std::uint8_t* at = cur_ != nullptr && offset >= base_ ? begin_ + (offset - base_) : out_.data() + offset;
        std::memcpy(at, &value, 4);
    }

    // Marks a record: room claimed ahead stays claimed inside it. `close` ends it, and when
    // the outermost one closes the written bytes go to the vector. A scope left without
    // closing (an exception on its way out) drops the outermost record whole.
    class RecordScope {
    public:
        VORNACLE_FORCE_INLINE explicit RecordScope(Writer& writer) : w_(writer) {
            // The outermost record starts in the block: most fit in it, so they claim no
            // room of the vector and call nothing to get it.
            if (w_.depth_++ == 0) {
                w_.start_ = w_.out_.size();
                w_.open_block();
            }
        }
        // The record's normal end: the outermost hands its bytes to the vector, and drops
        // them when it cannot.
        VORNACLE_FORCE_INLINE void close() {
            closed_ = true;
            if (--w_.depth_ == 0) w_.settle();
        }
        VORNACLE_FORCE_INLINE ~RecordScope() {
            assert(closed_ || std::uncaught_exceptions() > 0);
            if (!closed_) w_.abandon();
        }
        RecordScope(const RecordScope&) = delete;
        RecordScope& operator=(const RecordScope&) = delete;

    private:
        Writer& w_;
        bool closed_ = false;
    };

    // Room claimed at the cursor and not yet written: the next byte to write and the end.
    struct Room {
        std::uint8_t* at;
        std::uint8_t* end;
    };

    // For a caller that stores many small pieces with a cursor of its own (kept in
    // registers, where the writer's would be reloaded after each byte stored): room for at
    // least `n` bytes at the cursor. The caller holds a RecordScope while it stores into the
    // room, and hands back with `commit` where it stopped before anything else writes or the
    // scope closes.
    VORNACLE_FORCE_INLINE Room claim_room(std::size_t n) {
        if (static_cast<std::size_t>(end_ - cur_) < n) [[unlikely]]
            grow(n);
        return {cur_, end_};
    }
    // Counts the bytes up to `at`, within the room last claimed, as written.
    // The scope hands them to the vector when it ends, so this is a store alone.
    VORNACLE_FORCE_INLINE void commit(std::uint8_t* at) { cur_ = at; }
    // Where `at`, within the claimed room, lies from the start of the buffer.
    VORNACLE_FORCE_INLINE std::size_t offset(const std::uint8_t* at) const {
        return base_ + static_cast<std::size_t>(at - begin_);
    }

private:
    // The next `n` bytes to write, counted as written. There is room only inside a record,
    // so a piece between records always takes the call, and leaves the vector exact.
    VORNACLE_FORCE_INLINE std::uint8_t* claim(std::size_t n) {
        if (static_cast<std::size_t>(end_ - cur_) < n) [[unlikely]]
            return claim_beyond_room(n);
        std::uint8_t* at = cur_;
        cur_ += n;
        return at;
    }
    // `claim` when the room is short: inside a record, new room; between records, the
    // piece's own bytes at the end of the vector.
    std::uint8_t* claim_beyond_room(std::size_t n);
    // Claims room for at least `n` more bytes: the bytes written so far go to the vector,
    // and the cursor and end point into the writer's block, or for a piece larger than it,
    // into `n` bytes the vector grows by.
    void grow(std::size_t n);
    // A scope left without closing: the outermost drops its record.
    void abandon() noexcept;
    // Drops the room and trims the vector to what it held before the outermost record.
    // Allocates nothing.
    void drop() noexcept;
    // Room in the block, after the bytes the vector holds.
    VORNACLE_FORCE_INLINE void open_block() {
        base_ = out_.size();
        cur_ = begin_ = block_.data();
        end_ = begin_ + kBlock;
    }
    // Hands the written bytes of the room to the vector and drops the room.
    VORNACLE_FORCE_INLINE void settle() {
        if (cur_ != nullptr) hand_over();
    }
    // `settle` with room held: its bytes appended from the block, or kept in the vector's own
    // room with the rest trimmed. When that cannot allocate, the record is dropped and
    // std::bad_alloc passed on.
    void hand_over();

    // Big enough that most messages fit in one block; it is never initialised.
    static constexpr std::size_t kBlock = 512;

    Bytes& out_;
    // Null while the vector holds exactly the written bytes; else the next byte to write and
    // the end of the claimed room, which begins at `begin_`, `base_` bytes into the buffer.
    std::uint8_t* cur_ = nullptr;
    std::uint8_t* begin_ = nullptr;
    std::uint8_t* end_ = nullptr;
    std::size_t base_ = 0;
    std::size_t start_ = 0;  // the vector's size when the outermost record began
    int depth_ = 0;
    std::array<std::uint8_t, kBlock> block_;
};

// A wire type of fixed size may also offer `static bool unpack_into(Reader&, T& out)`: it
// stores into `out` only when it succeeds, and moves the cursor only then. A field read
// through it lands in the record directly; an optional returned by value and stored again
// costs a stalled reload of the part just written.
//
// It may also state its size as `kWireSize` beside `static std::uint8_t* store(std::uint8_t*
// at, const T&)`, which writes it at `at` and returns where the next value goes: a field
// list then stores it among its numbers with no call into the writer.

namespace detail {

// Stores `value` at `at`; where the next value goes.
template <class T>
VORNACLE_FORCE_INLINE inline std::uint8_t* store(std::uint8_t* at, T value) {
    std::memcpy(at, &value, sizeof(T));
    return at + sizeof(T);
}

// Pads with zero bytes to a multiple of 4 from the buffer's start, `at` lying `offset` bytes
// into it; where the next value goes. A zero word is stored whole, of which only what pads
// is counted, so there must be room for 4 bytes at `at`.
VORNACLE_FORCE_INLINE inline std::uint8_t* pad4(std::uint8_t* at, std::size_t offset) {
    return store(at, std::uint32_t{0}) - 4 + ((0 - offset) & 3);
}

}  // namespace detail

template <Scalar T>
struct Codec<T> {
    static constexpr std::size_t kWireSize = sizeof(T);
    static void pack(Writer& w, T value) { w.scalar(value); }
    VORNACLE_FORCE_INLINE static std::uint8_t* store(std::uint8_t* at, T value) { return detail::store(at, value); }
    static std::optional<T> unpack(Reader& r) { return r.scalar<T>(); }
    VORNACLE_FORCE_INLINE static bool unpack_into(Reader& r, T& out) {
        const std::uint8_t* at = r.take(sizeof(T));
        if (at == nullptr) return false;
        std::memcpy(&out, at, sizeof(T));
        return true;
    }
};

template <Record T>
struct Codec<T> {
    static void pack(Writer& w, const T& value) { value.pack(w); }
    static std::optional<T> unpack(Reader& r) { return T::unpack(r); }
};

template <>
struct Codec<Guid> {
    static constexpr std::size_t kWireSize = 4;
    static void pack(Writer& w, Guid g) { w.scalar(g.value); }
    VORNACLE_FORCE_INLINE static std::uint8_t* store(std::uint8_t* at, Guid g) { return detail::store(at, g.value); }
    static std::optional<Guid> unpack(Reader& r) {
        auto v = r.scalar<std::uint32_t>();
        if (!v) return std::nullopt;
        return Guid{*v};
    }
    VORNACLE_FORCE_INLINE static bool unpack_into(Reader& r, Guid& out) {
        return Codec<std::uint32_t>::unpack_into(r, out.value);
    }
};

namespace detail {

template <class T>
T load(const std::uint8_t* at) {
    T value;
    std::memcpy(&value, at, sizeof(T));
    return value;
}

inline std::uint8_t* store_floats(std::uint8_t* at, std::initializer_list<float> values) {
    for (float v : values) at = store(at, v);
    return at;
}

inline vornacle_common::Vector3 load_vector3(const std::uint8_t* at) {
    return {load<float>(at), load<float>(at + 4), load<float>(at + 8)};
}

inline vornacle_common::Quaternion load_quaternion(const std::uint8_t* at) {
    return {load<float>(at), load<float>(at + 4), load<float>(at + 8), load<float>(at + 12)};
}

}  // namespace detail

template <>
struct Codec<vornacle_common::Vector3> {
    static constexpr std::size_t kWireSize = 12;
    static void pack(Writer& w, const vornacle_common::Vector3& v) {
        w.fixed(kWireSize, [&v](std::uint8_t* at) { store(at, v); });
    }
    VORNACLE_FORCE_INLINE static std::uint8_t* store(std::uint8_t* at, const vornacle_common::Vector3& v) {
        return detail::store_floats(at, {v.x, v.y, v.z});
    }
    static std::optional<vornacle_common::Vector3> unpack(Reader& r) {
        vornacle_common::Vector3 v;
        if (!unpack_into(r, v)) return std::nullopt;
        return v;
    }
    VORNACLE_FORCE_INLINE static bool unpack_into(Reader& r, vornacle_common::Vector3& out) {
        const std::uint8_t* at = r.take(12);
        if (at == nullptr) return false;
        out = detail::load_vector3(at);
        return true;
    }
};

// A flag set travels as its word, every bit kept.
template <vornacle_common::FlagSetType T>
struct Codec<T> {
    static constexpr std::size_t kWireSize = sizeof(typename T::word_type);
    static void pack(Writer& w, T flags) { w.scalar(flags.bits()); }
    VORNACLE_FORCE_INLINE static std::uint8_t* store(std::uint8_t* at, T flags) { return detail::store(at, flags.bits()); }
    static std::optional<T> unpack(Reader& r) {
        auto bits = r.scalar<typename T::word_type>();
        if (!bits) return std::nullopt;
        return T::from_bits(*bits);
    }
};

// w, x, y, z.
template <>
struct Codec<vornacle_common::Quaternion> {
    static constexpr std::size_t kWireSize = 16;
    static void pack(Writer& w, const vornacle_common::Quaternion& q) {
        w.fixed(kWireSize, [&q](std::uint8_t* at) { store(at, q); });
    }
    VORNACLE_FORCE_INLINE static std::uint8_t* store(std::uint8_t* at, const vornacle_common::Quaternion& q) {
        return detail::store_floats(at, {q.w, q.x, q.y, q.z});
    }
    static std::optional<vornacle_common::Quaternion> unpack(Reader& r) {
        vornacle_common::Quaternion q;
        if (!unpack_into(r, q)) return std::nullopt;
        return q;
    }
    VORNACLE_FORCE_INLINE static bool unpack_into(Reader& r, vornacle_common::Quaternion& out) {
        const std::uint8_t* at = r.take(16);
        if (at == nullptr) return false;
        out = detail::load_quaternion(at);
        return true;
    }
};

// 32 bytes: cell id, x, y, z, w, qx, qy, qz; all 32 checked before any is read.
template <>
struct Codec<vornacle_common::WorldPosition> {
    static constexpr std::size_t kWireSize = 32;
    static void pack(Writer& w, const vornacle_common::WorldPosition& p) {
        w.fixed(kWireSize, [&p](std::uint8_t* at) { store(at, p); });
    }
    VORNACLE_FORCE_INLINE static std::uint8_t* store(std::uint8_t* at, const vornacle_common::WorldPosition& p) {
        at = detail::store(at, p.landblock_id);
        return detail::store_floats(at, {p.coords.x, p.coords.y, p.coords.z, p.rotation.w, p.rotation.x, p.rotation.y,
                                         p.rotation.z});
    }
    static std::optional<vornacle_common::WorldPosition> unpack(Reader& r) {
        vornacle_common::WorldPosition p;
        if (!unpack_into(r, p)) return std::nullopt;
        return p;
    }
    VORNACLE_FORCE_INLINE static bool unpack_into(Reader& r, vornacle_common::WorldPosition& out) {
        const std::uint8_t* at = r.take(32);
        if (at == nullptr) return false;
        out.landblock_id = detail::load<std::uint32_t>(at);
        out.coords = detail::load_vector3(at + 4);
        out.rotation = detail::load_quaternion(at + 16);
        return true;
    }
};

// Bytes of a record packed into a buffer of its own.
template <Wire T>
Bytes to_bytes(const T& value) {
    Bytes out;
    Writer w(out);
    w.write(value);
    return out;
}

// --- Composite wire forms ----------------------------------------------------

// string16: u16 length (or 0xFFFF then a u32 length), the bytes, then padding to 4.
// Read with byte-order-mark sniffing; written as Windows-1252, with numeric
// character references for what it lacks.
std::optional<std::string> read_string16(Reader& r);
// The same into `out`, reusing its storage; `out` is unchanged when the string is cut short.
bool read_string16_into(Reader& r, std::string& out);
void write_string16(Writer& w, std::string_view text);

namespace detail {

// The room a string16 of `n` bytes takes when it is stored at once: the longer length, the
// bytes, and a padding word stored whole (pad4).
constexpr std::size_t ascii_string16_room(std::size_t n) { return 6 + n + 4; }

// Stores `text` as a string16 at `at`, which lies `offset` bytes into the buffer, in room of
// ascii_string16_room(text.size()) bytes: where the next value goes, or null when the text is
// not all ASCII and must be encoded by write_string16 (what it stored is then of no account).
std::uint8_t* store_ascii_string16(std::uint8_t* at, std::size_t offset, std::string_view text);

}  // namespace detail

// string32 (the login password): u32 n + 1, u8 n, the bytes as held, padding to 4.
void write_string32(Writer& w, std::string_view text);

// Ids relative to a base: one u16 below 0x8000, else two u16 with the top bit set.
// Reading never fails: short input yields the base (or 0) with the cursor unchanged.
inline constexpr std::uint32_t kModelIdBase = 0x01000000;
inline constexpr std::uint32_t kPaletteIdBase = 0x04000000;
inline constexpr std::uint32_t kTextureIdBase = 0x05000000;
inline constexpr std::uint32_t kIconIdBase = 0x06000000;

namespace detail {

// The one- or two-word form of a relative id, stored at `at`; where the next value goes.
// It never takes more than kMaxPackedSize bytes.
inline constexpr std::size_t kMaxPackedSize = 4;
VORNACLE_FORCE_INLINE inline std::uint8_t* store_packed(std::uint8_t* at, std::uint32_t v) {
    if (v > 0x7FFF) {
        at = store(at, static_cast<std::uint16_t>((v >> 16) | 0x8000));
        return store(at, static_cast<std::uint16_t>(v & 0xFFFF));
    }
    return store(at, static_cast<std::uint16_t>(v));
}

inline void write_packed(Writer& w, std::uint32_t v) {
    w.fixed(v > 0x7FFF ? 4 : 2, [v](std::uint8_t* at) { store_packed(at, v); });
}

// The words of a packed id, the second 0 in the one-word form; no value when short.
inline std::optional<std::pair<std::uint16_t, std::uint16_t>> read_packed(Reader& r) {
    const auto start = r.cursor();
    auto high = r.scalar<std::uint16_t>();
    if (!high) return std::nullopt;
    if (*high < 0x8000) return std::pair<std::uint16_t, std::uint16_t>(*high, 0);
    auto low = r.scalar<std::uint16_t>();
    if (!low) {
        r.set_cursor(start);
        return std::nullopt;
    }
    return std::pair(*high, *low);
}

}  // namespace detail

inline std::uint32_t read_packed_data_id(Reader& r, std::uint32_t base) {
    auto words = detail::read_packed(r);
    if (!words) return base;
    if (words->first < 0x8000) return base + words->first;
    // The reader keeps 14 bits of the high word where the writer stores 15.
    return base + ((std::uint32_t{words->first} & 0x3FFF) << 16) + words->second;
}

inline void write_packed_data_id(Writer& w, std::uint32_t id, std::uint32_t base) { detail::write_packed(w, id - base); }

inline std::uint32_t read_packed_wclass_id(Reader& r) {
    auto words = detail::read_packed(r);
    if (!words) return 0;
    if (words->first < 0x8000) return words->first;
    return ((std::uint32_t{words->first} << 16) & 0x7FFFFFFF) | words->second;
}

inline void write_packed_wclass_id(Writer& w, std::uint32_t id) { detail::write_packed(w, id); }

// --- Hashed tables -----------------------------------------------------------
// u16 count, u16 bucket count (ignored on read), then (u32 key, value) entries,
// written sorted by (key mod buckets, key) so the output never depends on the map.

template <class K>
std::uint32_t hash_key_word(const K& key) {
    if constexpr (std::same_as<K, Guid>) {
        return key.value;
    } else {
        return static_cast<std::uint32_t>(key);
    }
}

template <class K>
K hash_key_from_word(std::uint32_t word) {
    if constexpr (std::same_as<K, Guid>) {
        return Guid{word};
    } else {
        return static_cast<K>(word);
    }
}

inline constexpr std::size_t kMaxHashedEntries = 0xFFFF;

// The entry count of a hashed table; its bucket count only orders the writer's output.
inline std::optional<std::uint16_t> read_hashed_table_count(Reader& r) {
    if (r.remaining() < 4) return std::nullopt;
    const auto count = *r.scalar<std::uint16_t>();
    r.scalar<std::uint16_t>();
    return count;
}

template <class Map, class WriteValue>
void write_hashed_table(Writer& w, const Map& map, std::uint16_t buckets, WriteValue&& write_value) {
    // The entries by (key mod buckets, key) packed into one number, beside a reference to
    // the entry; tables of the usual size need no heap for the list.
    struct Entry {
        std::uint64_t order;
        const typename Map::value_type* entry;
    };
    constexpr std::size_t kInlineEntries = 64;
    std::array<Entry, kInlineEntries> inline_entries;
    std::vector<Entry> heap_entries;
    std::span<Entry> entries(inline_entries.data(), std::min(map.size(), kInlineEntries));
    if (map.size() > kInlineEntries) {
        heap_entries.resize(map.size());
        entries = heap_entries;
    }
    const std::uint32_t modulus = std::max<std::uint32_t>(buckets, 1);
    std::size_t i = 0;
    for (const auto& entry : map) {
        const std::uint32_t key = hash_key_word(entry.first);
        entries[i++] = {std::uint64_t{key % modulus} << 32 | key, &entry};
    }
    // Keys are unique, so the order is total and a plain sort is as stable as it needs to be.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
    // The count is a u16: a larger table cannot be expressed, so no more entries are written than counted.
    entries = entries.first(std::min(entries.size(), kMaxHashedEntries));
    w.scalar(static_cast<std::uint16_t>(entries.size()));
    w.scalar(buckets);
    for (const Entry& e : entries) {
        w.scalar(static_cast<std::uint32_t>(e.order));
        write_value(w, e.entry->second);
    }
}

template <class Map>
void write_hashed_table(Writer& w, const Map& map, std::uint16_t buckets) {
    write_hashed_table(w, map, buckets, [](Writer& out, const auto& value) { out.write(value); });
}

// Each entry handed to `on_entry(key word, value)` in wire order as it is read, with no list
// in between; `reserve(n)` first hears how many entries the bytes could hold, so the
// destination grows once. False when the table is cut short or a value is refused (the
// entries before it have been handed over).
template <class V, class Reserve, class ReadValue, class OnEntry>
bool read_hashed_table_each(Reader& r, std::size_t min_value_size, Reserve&& reserve, ReadValue&& read_value,
                            OnEntry&& on_entry) {
    const auto count = read_hashed_table_count(r);
    if (!count) return false;
    reserve(r.reserve_bound_for<std::pair<std::uint32_t, V>>(*count, 4 + min_value_size));
    for (std::size_t i = 0; i < *count; ++i) {
        auto key = r.scalar<std::uint32_t>();
        if (!key) return false;
        std::optional<V> value = read_value(r);
        if (!value) return false;
        on_entry(*key, std::move(*value));
    }
    return true;
}

// The entries in wire order; the record decides what a repeated key does.
template <class K, class V, class ReadValue>
std::optional<std::vector<std::pair<K, V>>> read_hashed_table(Reader& r, ReadValue&& read_value) {
    const auto count = read_hashed_table_count(r);
    if (!count) return std::nullopt;
    std::vector<std::pair<K, V>> entries;
    entries.reserve(r.reserve_bound_for<std::pair<K, V>>(*count, 4));
    for (std::size_t i = 0; i < *count; ++i) {
        auto key = r.scalar<std::uint32_t>();
        if (!key) return std::nullopt;
        std::optional<V> value = read_value(r);
        if (!value) return std::nullopt;
        entries.emplace_back(hash_key_from_word<K>(*key), std::move(*value));
    }
    return entries;
}

template <class K, class V>
std::optional<std::vector<std::pair<K, V>>> read_hashed_table(Reader& r) {
    return read_hashed_table<K, V>(r, [](Reader& in) { return in.read<V>(); });
}

}  // namespace vornacle_protocol
