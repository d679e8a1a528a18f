/*
 * Renders a read error as each context plus ": ", then the message and uppercase hex position,
 * e.g. context {"A"}, message "m", position 26 gives "A: m at 0x1A".
 */
#include "vornacle_common/binary_reader.hpp"

namespace vornacle_common {

std::string BinReadError::to_string() const {
    std::string text;
    for (const auto& c : context) {
        text += c;
        text += ": ";
    }
    text += fmt::format("{} at 0x{:X}", message, position);
    return text;
}

}  // namespace vornacle_common
