// The loggers the client's modules share, one per area a log line names.
#pragma once

#include "vornacle_common/log.hpp"

namespace vornacle_core::client {

inline const vornacle_common::Logger commands_log{"vornacle_core::client::commands"};
inline const vornacle_common::Logger movement_log{"vornacle_core::client::movement::system"};
inline const vornacle_common::Logger simulation_log{"vornacle_core::client::simulation"};

}  // namespace vornacle_core::client
