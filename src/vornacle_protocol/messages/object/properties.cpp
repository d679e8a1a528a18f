/*
 * Reads and writes single-property updates through one field list, update_fields, which
 * FieldWriter and FieldReader both run, so the private, public and string layouts share one
 * description. value_encoding picks the wire type for each value kind at compile time.
 */
#include "vornacle_protocol/messages/object/properties.hpp"

#include <concepts>
#include <type_traits>

#include "vornacle_protocol/fields.hpp"

namespace vornacle_protocol {

namespace {

template <class V>
constexpr auto value_encoding() {
    if constexpr (std::same_as<V, std::string>) {
        return wire::string16;
    } else if constexpr (std::same_as<V, std::int32_t>) {
        return wire::i32;
    } else if constexpr (std::same_as<V, std::int64_t>) {
        return wire::i64;
    } else if constexpr (std::same_as<V, double>) {
        return wire::f64;
    } else {
        return wire::u32;  // truth values, data ids, object ids
    }
}

template <class Io, class D>
bool update_fields(Io& io, D& d, PropertyForm form) {
    using V = std::remove_cvref_t<decltype(d.value)>;
    const bool public_form = form == PropertyForm::Public;
    // Passing public_form as the presence argument drops the guid from the private form in both
    // directions; strings also pad to a 4-byte boundary before the text.
    if constexpr (std::same_as<V, std::string>) {
        // The public string form names the key before the object.
        return io(wire::u8, d.sequence) && io(wire::u32, d.property) && io(wire::u32, public_form, d.guid) &&
               io.align4() && io(wire::string16, d.value);
    } else {
        return io(wire::u8, d.sequence) && io(wire::u32, public_form, d.guid) && io(wire::u32, d.property) &&
               io(value_encoding<V>(), d.value);
    }
}

}  // namespace

std::string to_string(PropertyForm form) { return form == PropertyForm::Private ? "Private" : "Public"; }

template <class V>
void UpdateProperty<V>::pack(Writer& w, PropertyForm form) const {
    FieldWriter io(w);
    update_fields(io, *this, form);
    io.close();
}

template <class V>
std::optional<UpdateProperty<V>> UpdateProperty<V>::unpack(Reader& r, PropertyForm form) {
    // The saved cursor lets a failed read leave the reader where it started, which the
    // truncated-text test checks as cursor 0.
    const std::size_t start = r.cursor();
    UpdateProperty d;
    FieldReader io(r);
    if (update_fields(io, d, form)) return d;
    r.set_cursor(start);
    return std::nullopt;
}

// Explicit instantiations for the seven kinds the header declares extern; truth values, data ids
// and Guid all travel as u32.
template struct UpdateProperty<std::int32_t>;
template struct UpdateProperty<std::int64_t>;
template struct UpdateProperty<bool>;
template struct UpdateProperty<double>;
template struct UpdateProperty<std::string>;
template struct UpdateProperty<std::uint32_t>;
template struct UpdateProperty<Guid>;

}  // namespace vornacle_protocol
