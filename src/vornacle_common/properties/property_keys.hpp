// The seven property-key enumerations, one per value type of an object's properties.
//
// The server sends keys as raw u32 numbers; a number becomes a key only through
// `from_repr<PropertyInt>(raw)` (and likewise for the others), which yields no key for a
// number outside the enumeration's valid set. Keys order by number.
#pragma once

#include "vornacle_common/properties/property_keys/bools.hpp"
#include "vornacle_common/properties/property_keys/data_ids.hpp"
#include "vornacle_common/properties/property_keys/floats.hpp"
#include "vornacle_common/properties/property_keys/instance_ids.hpp"
#include "vornacle_common/properties/property_keys/ints.hpp"
#include "vornacle_common/properties/property_keys/strings.hpp"
