// Which bit of which option word each character option switches: the one table behind
// reading and setting the player's options.
#pragma once

#include <cstdint>

#include "vornacle_common/character.hpp"

namespace vornacle_world {

// The option word that holds an option's bits.
enum class OptionWord : std::uint8_t { Options1 = 1, Options2 = 2 };

struct CharacterOptionMask {
    OptionWord word = OptionWord::Options1;
    std::uint32_t mask = 0;

    friend constexpr bool operator==(const CharacterOptionMask&, const CharacterOptionMask&) = default;
};

// The word and bits of `option`; the two default options carry their whole default word.
CharacterOptionMask character_option_mask(vornacle_common::CharacterOption option);

}  // namespace vornacle_world
