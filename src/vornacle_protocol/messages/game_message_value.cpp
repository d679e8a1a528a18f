// GameMessage's copies, moves and destruction, and its scratch's, instantiated over all its
// alternatives here once rather than in every file that handles one.
#include "vornacle_protocol/messages/game_message.hpp"

namespace vornacle_protocol {

VORNACLE_VARIANT_RECORD_DEFINE(GameMessage)

GameMessage::Scratch::Scratch() = default;
GameMessage::Scratch::Scratch(Scratch&&) noexcept = default;
GameMessage::Scratch& GameMessage::Scratch::operator=(Scratch&&) noexcept = default;
GameMessage::Scratch::~Scratch() = default;

}  // namespace vornacle_protocol
