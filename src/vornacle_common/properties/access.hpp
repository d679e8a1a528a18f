// Typed property lookups for any type that holds a WorldObjectProperties.
//
//     struct Entity : WorldObjectPropertyAccessors<Entity> {
//         WorldObjectProperties properties;
//         const WorldObjectProperties& property_store() const { return properties; }
//     };
//     entity.get_int_prop(PropertyInt::Level);   // std::optional<std::int32_t>
#pragma once

#include <cstdint>
#include <optional>

#include "vornacle_common/properties/storage.hpp"

namespace vornacle_common {

template <class Holder>
class WorldObjectPropertyAccessors {
public:
    // The stored integer, or no value when the key is absent.
    std::optional<std::int32_t> get_int_prop(PropertyInt key) const { return store().get_int_prop(key); }
    // The stored data id, or no value when the key is absent or its value is 0.
    std::optional<std::uint32_t> get_data_prop(PropertyDataId key) const { return store().get_data_prop(key); }

private:
    const WorldObjectProperties& store() const { return static_cast<const Holder&>(*this).property_store(); }
};

}  // namespace vornacle_common
