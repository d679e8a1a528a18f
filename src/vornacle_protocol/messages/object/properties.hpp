// Single-property updates: the server changes one property of one object. Each value
// kind has one record type, travelling in two message kinds: the private form names no
// object (it is the player's own), the public form names the object.
//
//     private: u8 sequence, u32 key, value
//     public:  u8 sequence, u32 guid, u32 key, value
//     public string: u8 sequence, u32 key, u32 guid (key first), value
//
// A string value is preceded by padding to 4 bytes and is a string16. The key is the
// raw 32-bit number; only the property store turns it into a typed key. Reading the
// private form leaves `guid` 0; writing it ignores `guid`.
//
// The message kind decides the form, so envelopes read and write a payload as
// PrivateForm<UpdatePropertyInt> or PublicForm<UpdatePropertyInt>, which are the record
// itself with the form fixed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "vornacle_common/describe.hpp"
#include "vornacle_protocol/codec.hpp"

namespace vornacle_protocol {

enum class PropertyForm { Private, Public };

std::string to_string(PropertyForm form);

template <class V>
struct UpdateProperty {
    std::uint8_t sequence = 0;
    Guid guid;
    std::uint32_t property = 0;
    V value{};

    void pack(Writer& w, PropertyForm form) const;
    static std::optional<UpdateProperty> unpack(Reader& r, PropertyForm form);
    friend bool operator==(const UpdateProperty&, const UpdateProperty&) = default;
};

using UpdatePropertyInt = UpdateProperty<std::int32_t>;
using UpdatePropertyInt64 = UpdateProperty<std::int64_t>;
using UpdatePropertyBool = UpdateProperty<bool>;
using UpdatePropertyFloat = UpdateProperty<double>;
using UpdatePropertyString = UpdateProperty<std::string>;
using UpdatePropertyDataId = UpdateProperty<std::uint32_t>;
using UpdatePropertyInstanceId = UpdateProperty<Guid>;

extern template struct UpdateProperty<std::int32_t>;
extern template struct UpdateProperty<std::int64_t>;
extern template struct UpdateProperty<bool>;
extern template struct UpdateProperty<double>;
extern template struct UpdateProperty<std::string>;
extern template struct UpdateProperty<std::uint32_t>;
extern template struct UpdateProperty<Guid>;

VORNACLE_DESCRIBE(UpdatePropertyInt, sequence, guid, property, value)
VORNACLE_DESCRIBE(UpdatePropertyInt64, sequence, guid, property, value)
VORNACLE_DESCRIBE(UpdatePropertyBool, sequence, guid, property, value)
VORNACLE_DESCRIBE(UpdatePropertyFloat, sequence, guid, property, value)
VORNACLE_DESCRIBE(UpdatePropertyString, sequence, guid, property, value)
VORNACLE_DESCRIBE(UpdatePropertyDataId, sequence, guid, property, value)
VORNACLE_DESCRIBE(UpdatePropertyInstanceId, sequence, guid, property, value)

// An update record with its wire form fixed: a payload type of its own for one
// message kind, usable wherever the plain record is.
template <class Update, PropertyForm Form>
struct InPropertyForm : Update {
    static constexpr PropertyForm kForm = Form;

    void pack(Writer& w) const { Update::pack(w, Form); }
    static std::optional<InPropertyForm> unpack(Reader& r) {
        auto update = Update::unpack(r, Form);
        if (!update) return std::nullopt;
        return InPropertyForm{std::move(*update)};
    }
    friend bool operator==(const InPropertyForm&, const InPropertyForm&) = default;
};

template <class Update>
using PrivateForm = InPropertyForm<Update, PropertyForm::Private>;
template <class Update>
using PublicForm = InPropertyForm<Update, PropertyForm::Public>;

}  // namespace vornacle_protocol
