/*
 * Maps raw 32-bit codes to WeenieError values and names by expanding the VORNACLE_WEENIE_ERRORS
 * list into each switch, so codes and names come from one table.
 */
#include "vornacle_protocol/errors.hpp"

#include <fmt/format.h>

namespace vornacle_protocol {

std::optional<WeenieError> weenie_error_from_u32(std::uint32_t code) {
    switch (code) {
#define VORNACLE_WEENIE_ERROR_CASE(name, value) \
    case value:                                 \
        return WeenieError::name;
        VORNACLE_WEENIE_ERRORS(VORNACLE_WEENIE_ERROR_CASE)
#undef VORNACLE_WEENIE_ERROR_CASE
    }
    // Codes not in the list give nullopt.
    return std::nullopt;
}

std::optional<std::string_view> weenie_error_name(WeenieError error) {
    switch (error) {
#define VORNACLE_WEENIE_ERROR_NAME(name, value) \
    case WeenieError::name:                     \
        return #name;
        VORNACLE_WEENIE_ERRORS(VORNACLE_WEENIE_ERROR_NAME)
#undef VORNACLE_WEENIE_ERROR_NAME
    }
    return std::nullopt;
}

std::string to_string(WeenieError error) {
    if (auto name = weenie_error_name(error)) return std::string(*name);
    // Values with no name print as hex, so 17 gives WeenieError(0x00000011).
    return fmt::format("WeenieError(0x{:08X})", code(error));
}

}  // namespace vornacle_protocol
