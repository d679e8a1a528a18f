/*
 * Gives Guid its debug text, identical to formatting it with "{:?}".
 */
#include "vornacle_common/guid.hpp"

namespace vornacle_common {

std::string to_string(Guid guid) { return fmt::format("{:?}", guid); }

}  // namespace vornacle_common
