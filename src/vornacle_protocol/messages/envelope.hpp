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
#include <utility>
#include <variant>

#include "vornacle_common/describe.hpp"
#include "vornacle_protocol/codec.hpp"

namespace vornacle_protocol::envelope {

// An opcode outside an envelope's table and the bytes that followed it.
struct Unknown {
    std::uint32_t opcode = 0;
    Bytes data;

    friend bool operator==(const Unknown&, const Unknown&) = default;
};

inline void describe_to(vornacle_common::DebugWriter& d, const Unknown& u) {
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
// member `update` or as its base.
template <class Alt>
concept HasForm = requires { typename Alt::Form; };

template <class Payload>
std::optional<Payload> read_payload(Reader& r, const EventHeader& header) {
    if constexpr (TakesEventHeader<Payload>) {
        const auto start = r.cursor();
        auto payload = Payload::unpack(r, header.target, header.sequence);
        if (!payload) r.set_cursor(start);
        return payload;
    } else {
        return r.read<Payload>();
    }
}

template <class Payload>
void write_payload(Writer& w, const Payload& payload) {
    if constexpr (Wire<Payload>) {
        w.write(payload);
    } else {
        payload.pack(w);  // a record that reads with the event header writes without it
    }
}

// Reads the alternative whose opcode has just been read: its payload, if any.
template <class Alt>
std::optional<Alt> read_alternative(Reader& r, const EventHeader& header) {
    if constexpr (HasForm<Alt>) {
        auto form = r.read<typename Alt::Form>();
        if (!form) return std::nullopt;
        if constexpr (requires { form->update; }) {
            return Alt{std::move(form->update)};
        } else {
            return Alt{std::move(static_cast<decltype(Alt::data)&>(*form))};  // the form derives from the record
        }
    } else if constexpr (HasPayload<Alt>) {
        auto payload = read_payload<decltype(Alt::data)>(r, header);
        if (!payload) return std::nullopt;
        return Alt{std::move(*payload)};
    } else {
        return Alt{};
    }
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

// The opcode table of a variant whose alternatives end with Unknown.
template <class... Alts>
struct Table<std::variant<Alts...>> {
    using Variant = std::variant<Alts...>;
    static constexpr std::size_t kSize = (std::size_t{0} + ... + std::size_t{in_table<Alts>()});

    struct Entry {
        std::uint32_t opcode;
        std::size_t index;
    };

    // Sorted by opcode once, at compile time: a lookup is a binary search.
    static constexpr std::array<Entry, kSize> kEntries = [] {
        std::array<Entry, kSize> entries{};
        std::size_t n = 0, i = 0;
        ((in_table<Alts>() ? (entries[n++] = Entry{opcode_of<Alts>(), i}, ++i) : ++i), ...);
        std::sort(entries.begin(), entries.end(), [](Entry a, Entry b) { return a.opcode < b.opcode; });
        return entries;
    }();

    static_assert(
        [] {
            for (std::size_t i = 1; i < kSize; ++i)
                if (kEntries[i - 1].opcode == kEntries[i].opcode) return false;
            return true;
        }(),
        "two alternatives share an opcode");

    using ReadFn = std::optional<Variant> (*)(Reader&, const EventHeader&);

    // Indexed by the alternative's position in the variant.
    static constexpr std::array<ReadFn, sizeof...(Alts)> kReaders = {+[](Reader& r, const EventHeader& header)
                                                                           -> std::optional<Variant> {
        auto alt = read_alternative<Alts>(r, header);
        if (!alt) return std::nullopt;
        return Variant{std::move(*alt)};
    }...};

    static std::optional<std::size_t> find(std::uint32_t opcode) {
        auto it = std::lower_bound(kEntries.begin(), kEntries.end(), opcode,
                                   [](Entry e, std::uint32_t op) { return e.opcode < op; });
        if (it == kEntries.end() || it->opcode != opcode) return std::nullopt;
        return it->index;
    }

    // Reads the payload of a known opcode (no value when it fails), or keeps the
    // rest of the slice as Unknown.
    static std::optional<Variant> read(std::uint32_t opcode, Reader& r, const EventHeader& header = {}) {
        if (auto index = find(opcode)) return kReaders[*index](r, header);
        auto rest = r.rest();
        r.set_cursor(r.data().size());
        return Variant{Unknown{opcode, Bytes(rest.begin(), rest.end())}};
    }
};

}  // namespace vornacle_protocol::envelope

// An alternative that owns one payload record; it prints as Name(payload).
#define VORNACLE_ENVELOPE_ALT(Name, Opcode, Payload)                                               \
    struct Name {                                                                                  \
        static constexpr std::uint32_t kOpcode = Opcode;                                           \
        Payload data;                                                                              \
        friend bool operator==(const Name&, const Name&) = default;                                \
        friend void describe_to(::vornacle_common::DebugWriter& d, const Name& alt) {              \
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
        friend void describe_to(::vornacle_common::DebugWriter& d, const Name&) {    \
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
        friend void describe_to(::vornacle_common::DebugWriter& d, const Name& alt) {              \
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
