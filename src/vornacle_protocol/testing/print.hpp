// Lets GoogleTest print protocol records in their debug form when an expectation
// fails, instead of as raw object bytes. Include it in a test of records of this
// component.
#pragma once

#include <ostream>

#include "vornacle_common/describe.hpp"

namespace vornacle_protocol {

template <vornacle_common::Described T>
void PrintTo(const T& value, std::ostream* os) {
    *os << vornacle_common::debug_string(value);
}

}  // namespace vornacle_protocol
