// The machinery shared by the three message envelopes: each alternative of an
// envelope's variant is a struct with its opcode and (usually) one payload record,
// and ONE table built from the variant's alternatives drives both reading and
// writing, so an opcode cannot be readable but not writable.
//
//     #define MY_ALTS(X, E) X(Jump, 0xF61B, JumpActionData) E(StartGame, 0x282)
//     struct GameAction {
//         MY_ALTS(VORNACLE_ENVELOPE_ALT, VORNACLE_ENVELOPE_EMPTY_ALT)
//         struct Unknown { ... };
//         std::variant<MY_ALTS(VORNACLE_ENVELOPE_NAME, VORNACLE_ENVELOPE_NAME) Unknown> value;
//     };
//
// The last alternative is always `Unknown`: an opcode outside the table with the
// bytes after it, kept verbatim.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include "vornacle_common/boxed.hpp"
#include "vornacle_common/describe.hpp"
#include "vornacle_common/variant_record.hpp"
#include "vornacle_protocol/codec.hpp"

namespace vornacle_protocol {

using vornacle_common::Boxed;
using vornacle_common::is_boxed;

}  // namespace vornacle_protocol

namespace vornacle_protocol::envelope {

// An opcode outside an envelope's table and the bytes that followed it.
struct Unknown {
    std::uint32_t opcode = 0;
    Bytes data;

    friend bool operator==(const Unknown&, const Unknown&) = default;
};

template <::vornacle_common::DebugWriterOf W>
void describe_to(W& d, const Unknown& u) {
    d.begin("Unknown");
    d.field("opcode", u.opcode);
    d.field("data", u.data);
    d.end();
}

template <class Alt>
concept HasPayload = requires(Alt alt) { alt.data; } && !std::same_as<Alt, Unknown>;

// The game-event header: some event payloads keep copies of it that are not on
// their own wire; they declare `static std::optional<P> unpack(Reader&, Guid, std::uint32_t)`.
struct EventHeader {
    Guid target;
    std::uint32_t sequence = 0;
};

template <class Payload>
concept TakesEventHeader = requires(Reader& r, Guid g, std::uint32_t s) {
    { Payload::unpack(r, g, s) } -> std::same_as<std::optional<Payload>>;
};

// An alternative whose record travels in one of several wire forms (private or
// public) names it as `Form`: a wrapper built from the record, holding it as its
// member `update` or as its base. A form with `static bool unpack_into(Reader&, Record&)`
// decodes straight into the record.
template <class Alt>
concept HasForm = requires { typename Alt::Form; };

// A record that can be decoded into an existing value, reusing what it holds:
// `static bool unpack_into(Reader&, T&)`, or with the event header after the reader.
// On failure the value is valid but unspecified; the caller restores the cursor.
// The signature is matched exactly, so a record does not inherit its base's form.
template <class Payload>
concept UnpacksInto = requires { static_cast<bool (*)(Reader&, Payload&)>(&Payload::unpack_into); };
template <class Payload>
concept UnpacksIntoWithHeader =
    requires { static_cast<bool (*)(Reader&, Payload&, Guid, std::uint32_t)>(&Payload::unpack_into); };
// A payload that is itself an envelope (a game event in a game message) names the scratch
// of its kinds as `Scratch` and decodes with it: `static bool unpack_into(Reader&, T&, Scratch*)`.
template <class Payload>
concept UnpacksIntoWithScratch = requires {
    static_cast<bool (*)(Reader&, Payload&, typename Payload::Scratch*)>(&Payload::unpack_into);
};

// The scratch a payload decodes with: its own kinds' for an envelope, none for a record.
struct NoScratch {};
template <class Payload>
struct payload_scratch {
    using type = NoScratch;
};
template <UnpacksIntoWithScratch Payload>
struct payload_scratch<Payload> {
    using type = typename Payload::Scratch;
};
template <class Alt>
struct alternative_scratch {
    using type = NoScratch;
};
template <HasPayload Alt>
struct alternative_scratch<Alt> {
    using type = typename payload_scratch<decltype(Alt::data)>::type;
};

// One value of each of Ts, found by position: a flat row of members. A std::tuple of some
// seventy types nests seventy levels deep, and the file that compiles a scratch paid for
// that in memory.
template <std::size_t I, class T>
struct Slot {
    T value;
};
template <class Indices, class... Ts>
struct SlotsOf;
template <std::size_t... I, class... Ts>
struct SlotsOf<std::index_sequence<I...>, Ts...> : Slot<I, Ts>... {};
template <class... Ts>
using Slots = SlotsOf<std::index_sequence_for<Ts...>, Ts...>;

// The value at position I of a Slots.
template <std::size_t I, class T>
T& slot(Slot<I, T>& slots) {
    return slots.value;
}

template <class Variant>
class Scratch;

// Whether the scratch keeps the records of this kind: only those that own storage (texts,
// lists, a box) do. A record of plain bytes is as cheap to build anew as to move, and one
// left behind would be moved out for nothing.
template <class Alt>
inline constexpr bool kKeptInScratch = !std::is_trivially_copyable_v<Alt>;

// The last record of every kind that a stream of one envelope's messages has met, for the
// caller that decodes the stream into one value it keeps (see Table::read_into): a message
// of another kind than the value holds takes the last record of its kind from here and
// leaves the one it replaces, so each kind is decoded over its own last record, keeping its
// storage, rather than built anew. Records of plain bytes are not kept (kKeptInScratch).
// Its owner keeps it beside the value; a decode without one builds what it decodes.
template <class... Alts>
class Scratch<std::variant<Alts...>> {
public:
    using Variant = std::variant<Alts...>;

    // Makes `value` hold an Alt: the last one parked here, while what it held is parked.
    template <class Alt>
    Alt& hold(Variant& value) {
        park(value);
        if constexpr (kKeptInScratch<Alt>) {
            return value.template emplace<Alt>(std::move(slot<index_of<Alt>>(parked_)));
        } else {
            return value.template emplace<Alt>();
        }
    }

    // The scratch that Alt's payload decodes with.
    template <class Alt>
    typename alternative_scratch<Alt>::type& of_payload() {
        return slot<index_of<Alt>>(payloads_);
    }

private:
    template <class Alt>
    static constexpr std::size_t index_of = vornacle_common::alternative_index<Alt, Variant>::value;

    // A kind that is not kept has an empty place.
    struct NotKept {};
    template <class Alt>
    using Place = std::conditional_t<kKeptInScratch<Alt>, Alt, NotKept>;
    using Parked = Slots<Place<Alts>...>;
    using ParkFn = void (*)(Variant&, Parked&);

    template <std::size_t I>
    static void park_at(Variant& value, Parked& parked) {
        slot<I>(parked) = std::move(*std::get_if<I>(&value));
    }
    template <std::size_t I>
    static constexpr ParkFn park_fn() {
        if constexpr (kKeptInScratch<std::variant_alternative_t<I, Variant>>) {
            return &park_at<I>;
        } else {
            return nullptr;
        }
    }

    // Parks what `value` holds in its kind's place, when its kind is kept: one indexed call
    // to that kind's mover. Not a part of `hold`, nor a visit there: that would compile a
    // mover for every pair of kinds.
    void park(Variant& value) {
        static constexpr std::array<ParkFn, sizeof...(Alts)> kPark = []<std::size_t... I>(std::index_sequence<I...>) {
            return std::array<ParkFn, sizeof...(Alts)>{park_fn<I>()...};
        }(std::index_sequence_for<Alts...>{});
        const std::size_t index = value.index();
        if (index != std::variant_npos && kPark[index] != nullptr) kPark[index](value, parked_);
    }

    Parked parked_;
    Slots<typename alternative_scratch<Alts>::type...> payloads_;
};

// The alternative Alt of `value`: the one held, else one taken from the scratch when there
// is one, else a new one.
template <class Alt, class Variant>
Alt& hold_alternative(Variant& value, Scratch<Variant>* scratch) {
    if (Alt* held = std::get_if<Alt>(&value)) return *held;
    if (scratch != nullptr) return scratch->template hold<Alt>(value);
    return value.template emplace<Alt>();
}

// Decodes a payload into `out` where it lives; false, with the cursor restored, when it
// fails. An envelope payload decodes with `scratch` (null: none).
template <class Payload>
bool read_payload_into(Reader& r, const EventHeader& header, Payload& out,
                       typename payload_scratch<Payload>::type* scratch) {
    if constexpr (is_boxed<Payload>::value) {
        return read_payload_into(r, header, out.for_overwrite(), nullptr);
    } else {
        const auto start = r.cursor();
        bool ok = false;
        if constexpr (UnpacksIntoWithScratch<Payload>) {
            ok = Payload::unpack_into(r, out, scratch);
        } else if constexpr (UnpacksIntoWithHeader<Payload>) {
            ok = Payload::unpack_into(r, out, header.target, header.sequence);
        } else if constexpr (UnpacksInto<Payload>) {
            ok = Payload::unpack_into(r, out);
        } else {
            std::optional<Payload> payload;
            if constexpr (TakesEventHeader<Payload>) {
                payload = Payload::unpack(r, header.target, header.sequence);
            } else {
                payload = r.read<Payload>();
            }
            ok = payload.has_value();
            if (ok) out = std::move(*payload);
        }
        if (!ok) r.set_cursor(start);
        return ok;
    }
}

template <class Payload>
void write_payload(Writer& w, const Payload& payload) {
    if constexpr (is_boxed<Payload>::value) {
        write_payload(w, *payload);
    } else if constexpr (Wire<Payload>) {
        w.write(payload);
    } else {
        payload.pack(w);  // a record that reads with the event header writes without it
    }
}

// Reads the alternative whose opcode has just been read into `value`: the alternative is
// the one held, or taken from the scratch, or constructed where it lives, and its payload
// decoded into it. When it fails the cursor goes back to `restore_to`: the payload's start,
// or where a caller that hands its whole decode on to this began.
template <class Alt, class Variant>
bool read_alternative_into(Reader& r, EventHeader header, Variant& value, Scratch<Variant>* scratch,
                           std::size_t restore_to) {
    Alt* alt = &hold_alternative<Alt>(value, scratch);
    if constexpr (HasForm<Alt> &&
                  requires { { Alt::Form::unpack_into(r, alt->data) } -> std::same_as<bool>; }) {
        // A form that decodes straight into the record.
        if (Alt::Form::unpack_into(r, alt->data)) return true;
        r.set_cursor(restore_to);
        return false;
    } else if constexpr (HasForm<Alt>) {
        auto form = r.read<typename Alt::Form>();
        if (!form) {
            r.set_cursor(restore_to);
            return false;
        }
        if constexpr (requires { form->update; }) {
            alt->data = std::move(form->update);
        } else {
            alt->data = std::move(static_cast<decltype(Alt::data)&>(*form));  // the form derives from the record
        }
        return true;
    } else if constexpr (HasPayload<Alt>) {
        if (read_payload_into(r, header, alt->data,
                              scratch != nullptr ? &scratch->template of_payload<Alt>() : nullptr)) {
            return true;
        }
        r.set_cursor(restore_to);
        return false;
    } else {
        return true;
    }
}

// The rest of the slice kept verbatim as Unknown, reusing a buffer the value already holds.
template <class Variant>
void read_unknown_into(std::uint32_t opcode, Reader& r, Variant& value, Scratch<Variant>* scratch) {
    Unknown& unknown = hold_alternative<Unknown>(value, scratch);
    const auto rest = r.rest();
    unknown.opcode = opcode;
    unknown.data.assign(rest.begin(), rest.end());
    r.set_cursor(r.data().size());
}

// Writes the opcode of the alternative held, then its payload.
template <class Variant>
void write_alternative(Writer& w, const Variant& value) {
    std::visit(
        [&w](const auto& alt) {
            using Alt = std::decay_t<decltype(alt)>;
            if constexpr (std::same_as<Alt, Unknown>) {
                w.scalar(alt.opcode);
                w.bytes(alt.data);
            } else {
                w.scalar(Alt::kOpcode);
                if constexpr (HasForm<Alt>) {
                    w.write(typename Alt::Form{alt.data});
                } else if constexpr (HasPayload<Alt>) {
                    write_payload(w, alt.data);
                }
            }
        },
        value);
}

// An alternative that shares its opcode with another and is told apart by the
// envelope itself declares `static constexpr bool kOutsideTable = true;`.
template <class Alt>
constexpr bool in_table() {
    if constexpr (std::same_as<Alt, Unknown>) {
        return false;
    } else if constexpr (requires { Alt::kOutsideTable; }) {
        return !Alt::kOutsideTable;
    } else {
        return true;
    }
}

template <class Alt>
constexpr std::uint32_t opcode_of() {
    if constexpr (std::same_as<Alt, Unknown>) {
        return 0;
    } else {
        return Alt::kOpcode;
    }
}

template <class Variant>
struct Table;

// The opcode table of a variant whose alternatives end with Unknown. A lookup is one
// multiplicative hash into a small slot array found at compile time so that no two
// opcodes share a slot: constant time, one probe, no search.
template <class... Alts>
struct Table<std::variant<Alts...>> {
    using Variant = std::variant<Alts...>;
    static constexpr std::size_t kSize = (std::size_t{0} + ... + std::size_t{in_table<Alts>()});
    static_assert(sizeof...(Alts) < 0xFF, "an alternative index must fit a slot byte");

    // Every alternative's opcode, by its position in the variant.
    static constexpr std::array<std::uint32_t, sizeof...(Alts)> kOpcodes = {opcode_of<Alts>()...};
    static constexpr std::array<bool, sizeof...(Alts)> kInTable = {in_table<Alts>()...};

    static_assert(
        [] {
            for (std::size_t i = 0; i < kOpcodes.size(); ++i)
                for (std::size_t j = i + 1; j < kOpcodes.size(); ++j)
                    if (kInTable[i] && kInTable[j] && kOpcodes[i] == kOpcodes[j]) return false;
            return true;
        }(),
        "two alternatives share an opcode");

    static constexpr std::uint8_t kEmpty = 0xFF;
    static constexpr unsigned kMaxSlotBits = 12;

    struct Hash {
        std::uint32_t multiplier = 0;
        unsigned bits = 0;
        constexpr std::size_t slot(std::uint32_t opcode) const {
            return static_cast<std::uint32_t>(opcode * multiplier) >> (32 - bits);
        }
    };

    // The smallest slot array, and a multiplier for it, under which no two opcodes collide.
    static constexpr Hash kHash = [] {
        unsigned bits = 1;
        while ((std::size_t{1} << bits) < 2 * kSize) ++bits;
        for (; bits <= kMaxSlotBits; ++bits) {
            std::uint32_t multiplier = 0x9E3779B1u;
            for (int attempt = 0; attempt < 64; ++attempt) {
                const Hash hash{multiplier | 1u, bits};
                std::array<bool, std::size_t{1} << kMaxSlotBits> used{};
                bool clash = false;
                for (std::size_t i = 0; i < kOpcodes.size() && !clash; ++i) {
                    if (!kInTable[i]) continue;
                    const std::size_t slot = hash.slot(kOpcodes[i]);
                    clash = used[slot];
                    used[slot] = true;
                }
                if (!clash) return hash;
                multiplier = multiplier * 1664525u + 1013904223u;
            }
        }
        return Hash{};
    }();
    static_assert(kHash.bits != 0, "no collision-free opcode hash within the slot limit");

    static constexpr std::array<std::uint8_t, std::size_t{1} << kHash.bits> kSlots = [] {
        std::array<std::uint8_t, std::size_t{1} << kHash.bits> slots{};
        slots.fill(kEmpty);
        for (std::size_t i = 0; i < kOpcodes.size(); ++i) {
            if (kInTable[i]) slots[kHash.slot(kOpcodes[i])] = static_cast<std::uint8_t>(i);
        }
        return slots;
    }();

    using ReadFn = bool (*)(Reader&, EventHeader, Variant&, Scratch<Variant>*, std::size_t);

    // Indexed by the alternative's position in the variant.
    static constexpr std::array<ReadFn, sizeof...(Alts)> kReaders = {&read_alternative_into<Alts, Variant>...};

    // The position in the variant of the alternative with this opcode.
    static constexpr std::optional<std::size_t> find(std::uint32_t opcode) {
        const std::uint8_t index = kSlots[kHash.slot(opcode)];
        if (index == kEmpty || kOpcodes[index] != opcode) return std::nullopt;
        return index;
    }

    // Decodes into `value` where it lives: the payload of the alternative at `index` (as
    // `find` gave it; false when it fails), or with no index the rest of the slice as Unknown.
    // A kind other than the one held comes from `scratch` when there is one.
    static bool read_into(std::optional<std::size_t> index, std::uint32_t opcode, Reader& r, Variant& value,
                          Scratch<Variant>* scratch, const EventHeader& header = {}) {
        if (!index) {
            read_unknown_into(opcode, r, value, scratch);
            return true;
        }
        return read_known_into(*index, r, value, scratch, r.cursor(), header);
    }

    // The same for the alternative at `index`, with the cursor put back at `restore_to` (where
    // the caller began) when it fails: a caller whose decode ends here hands it on whole.
    static bool read_known_into(std::size_t index, Reader& r, Variant& value, Scratch<Variant>* scratch,
                                std::size_t restore_to, const EventHeader& header = {}) {
        return kReaders[index](r, header, value, scratch, restore_to);
    }

    // Reads the payload of a known opcode (no value when it fails), or keeps the
    // rest of the slice as Unknown.
    static std::optional<Variant> read(std::uint32_t opcode, Reader& r, const EventHeader& header = {}) {
        // Built as Unknown, the one alternative that is always cheap to construct.
        return read_in_place<Variant>(
            [&](Variant& value) { return read_into(find(opcode), opcode, r, value, nullptr, header); },
            std::in_place_index<sizeof...(Alts) - 1>);
    }
};

}  // namespace vornacle_protocol::envelope

// An alternative that owns one payload record; it prints as Name(payload).
#define VORNACLE_ENVELOPE_ALT(Name, Opcode, Payload)                                               \
    struct Name {                                                                                  \
        static constexpr std::uint32_t kOpcode = Opcode;                                           \
        Payload data;                                                                              \
        friend bool operator==(const Name&, const Name&) = default;                                \
        template <::vornacle_common::DebugWriterOf W>                                              \
        friend void describe_to(W& d, const Name& alt) {                                           \
            d.raw(#Name "(");                                                                      \
            d.value(alt.data);                                                                     \
            d.raw(")");                                                                            \
        }                                                                                          \
    };

// An alternative that owns nothing; it prints as its name.
#define VORNACLE_ENVELOPE_EMPTY_ALT(Name, Opcode)                                    \
    struct Name {                                                                    \
        static constexpr std::uint32_t kOpcode = Opcode;                             \
        friend bool operator==(const Name&, const Name&) = default;                  \
        template <::vornacle_common::DebugWriterOf W>                                \
        friend void describe_to(W& d, const Name&) {                                 \
            d.begin(#Name);                                                          \
            d.end();                                                                 \
        }                                                                            \
    };

// An alternative whose record travels in the wire form `FormType` (see HasForm).
#define VORNACLE_ENVELOPE_FORM_ALT(Name, Opcode, Payload, FormType)                                \
    struct Name {                                                                                  \
        static constexpr std::uint32_t kOpcode = Opcode;                                           \
        using Form = FormType;                                                                     \
        Payload data;                                                                              \
        friend bool operator==(const Name&, const Name&) = default;                                \
        template <::vornacle_common::DebugWriterOf W>                                              \
        friend void describe_to(W& d, const Name& alt) {                                           \
            d.raw(#Name "(");                                                                      \
            d.value(alt.data);                                                                     \
            d.raw(")");                                                                            \
        }                                                                                          \
    };

#define VORNACLE_ENVELOPE_NAME(Name, ...) Name,

// A payload record with no fields: nothing on the wire.
#define VORNACLE_EMPTY_RECORD(Name)                                                        \
    struct Name {                                                                          \
        void pack(::vornacle_protocol::Writer&) const {}                                   \
        static std::optional<Name> unpack(::vornacle_protocol::Reader&) { return Name{}; } \
        friend bool operator==(const Name&, const Name&) = default;                        \
    };                                                                                     \
    VORNACLE_DESCRIBE_EMPTY(Name)

// A payload record of one string16 field.
#define VORNACLE_STRING_RECORD(Name, field)                                                                  \
    struct Name {                                                                                            \
        std::string field;                                                                                   \
        void pack(::vornacle_protocol::Writer& w) const { ::vornacle_protocol::write_string16(w, field); }   \
        static std::optional<Name> unpack(::vornacle_protocol::Reader& r) {                                  \
            auto text = ::vornacle_protocol::read_string16(r);                                               \
            if (!text) return std::nullopt;                                                                  \
            return Name{std::move(*text)};                                                                   \
        }                                                                                                    \
        friend bool operator==(const Name&, const Name&) = default;                                          \
    };                                                                                                       \
    VORNACLE_DESCRIBE(Name, field)
