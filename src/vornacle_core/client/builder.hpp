// Building a client runtime. `build_test_client` gives a complete runtime over an
// in-memory session and an empty synthetic world, for use without a server or game data.
#pragma once

#include "vornacle_core/client/runtime.hpp"

namespace vornacle_core::client {

// Account "test", a session addressed to 127.0.0.1:9000, the basic solver, the given state.
ClientRuntime build_test_client(ClientState state);

}  // namespace vornacle_core::client
