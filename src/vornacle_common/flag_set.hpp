// FlagSet: a word of flags in a type of its own, printed by the names of its flags.
//
// A set is declared once from its name table, which gives the type, its named
// constants and its printed form:
//
//     #define EQUIP_MASK_FLAGS(X) X(NONE, 0) X(HEAD_WEAR, 1u << 0) X(SHIELD, 1u << 21)
//     VORNACLE_FLAG_SET(EquipMask, std::uint32_t, EQUIP_MASK_FLAGS)
//
//     EquipMask m{EquipMask::HEAD_WEAR};
//     m |= EquipMask::SHIELD;            // EquipMask(HEAD_WEAR | SHIELD)
//     EquipMask::from_bits(0x80000001);  // EquipMask(HEAD_WEAR | 0x80000000)
//
// Bits without a name are kept by every operation and print as hexadecimal.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>

namespace vornacle_common {

template <std::unsigned_integral Word>
struct FlagName {
    std::string_view name;
    Word value;
};

template <class Derived, std::unsigned_integral Word = std::uint32_t>
class FlagSet {
public:
    using word_type = Word;

    constexpr FlagSet() = default;
    constexpr explicit FlagSet(Word bits) : bits_(bits) {}

    static constexpr Derived from_bits(Word bits) { return Derived(bits); }
    constexpr Word bits() const { return bits_; }
    constexpr bool empty() const { return bits_ == 0; }
    constexpr bool contains(Derived other) const { return (bits_ & other.bits()) == other.bits(); }
    constexpr bool intersects(Derived other) const { return (bits_ & other.bits()) != 0; }
    constexpr void insert(Derived other) { bits_ |= other.bits(); }
    constexpr void remove(Derived other) { bits_ &= static_cast<Word>(~other.bits()); }
    constexpr void set(Derived other, bool on) { on ? insert(other) : remove(other); }

    friend constexpr Derived operator|(Derived a, Derived b) { return Derived(static_cast<Word>(a.bits() | b.bits())); }
    friend constexpr Derived operator&(Derived a, Derived b) { return Derived(static_cast<Word>(a.bits() & b.bits())); }
    friend constexpr Derived& operator|=(Derived& a, Derived b) { return a = a | b; }
    friend constexpr Derived& operator&=(Derived& a, Derived b) { return a = a & b; }
    friend constexpr bool operator==(const FlagSet&, const FlagSet&) = default;

    // "Name(FLAG | FLAG | 0x..)": names in table order, each printed when all its bits
    // are set and one of them is not yet printed; the leftover bits in hex; 0 as "Name(0x0)".
    std::string to_string() const {
        std::string out(Derived::kName);
        out += '(';
        if (bits_ == 0) return out + "0x0)";
        Word remaining = bits_;
        bool first = true;
        for (const auto& flag : Derived::kFlags) {
            if (flag.value == 0 || (bits_ & flag.value) != flag.value || (remaining & flag.value) == 0) continue;
            if (!first) out += " | ";
            out += flag.name;
            first = false;
            remaining &= static_cast<Word>(~flag.value);
        }
        if (remaining != 0) out += fmt::format("{}0x{:x}", first ? "" : " | ", remaining);
        return out + ')';
    }

private:
    Word bits_ = 0;
};

template <class T>
concept FlagSetType = requires { typename T::word_type; } && std::derived_from<T, FlagSet<T, typename T::word_type>>;

}  // namespace vornacle_common

#define VORNACLE_FLAG_ENUMERATOR_(name, value) name = (value),
#define VORNACLE_FLAG_NAME_(name, value) {#name, static_cast<word_type>(value)},

// Declares flag set `Type` over `Word` from an X-macro list of (NAME, value) in print order.
#define VORNACLE_FLAG_SET(Type, Word, LIST) VORNACLE_FLAG_SET_WITH(Type, Word, LIST, )

// As VORNACLE_FLAG_SET, with further member declarations (conversions of the set's own).
#define VORNACLE_FLAG_SET_WITH(Type, Word, LIST, ...)                                          \
    struct Type : ::vornacle_common::FlagSet<Type, Word> {                                    \
        enum Flag : Word { LIST(VORNACLE_FLAG_ENUMERATOR_) };                                 \
        using FlagSet::FlagSet;                                                               \
        constexpr Type(Flag flag) : FlagSet(static_cast<Word>(flag)) {}                       \
        friend constexpr Type operator|(Flag a, Flag b) { return Type(a) | Type(b); }         \
        static constexpr std::string_view kName = #Type;                                      \
        static constexpr auto kFlags =                                                        \
            std::to_array<::vornacle_common::FlagName<Word>>({LIST(VORNACLE_FLAG_NAME_)}); \
        __VA_ARGS__                                                                           \
    }

template <vornacle_common::FlagSetType T>
struct fmt::formatter<T> : fmt::formatter<std::string_view> {
    auto format(const T& set, fmt::format_context& ctx) const {
        return fmt::formatter<std::string_view>::format(set.to_string(), ctx);
    }
};
