/*
 * Joins the error's texts outermost first with ": ", e.g. "load: missing".
 */
#include "vornacle_common/error.hpp"

#include <fmt/ranges.h>

namespace vornacle_common {

std::string Error::to_string() const { return fmt::format("{}", fmt::join(chain_, ": ")); }

}  // namespace vornacle_common
