// Reference fixtures for the ISAAC generator: the published initialisation for an
// all-zero seed, and the generator's published output after it.
#pragma once

#include <array>
#include <cstdint>

#include "vornacle_protocol/crypto/isaac.hpp"

namespace vornacle_protocol::testing {

// A generator as the published initialisation leaves it for a seed of 256 zero
// words: state mixed, first block generated, index 255 handed out next.
Isaac isaac_zero_seed();

// The published reference output for that seed: results[0..255] of the second block,
// then results[0..255] of the third (the first block is not part of it; its
// results[0] is 0xE76DD339).
extern const std::array<std::uint32_t, 512> kIsaacZeroSeedOutput;

}  // namespace vornacle_protocol::testing
