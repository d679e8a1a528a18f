// Soul emotes: the body motion each chat pose plays, and the text an emote shows to onlookers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vornacle_core::client {

// The motion command played for a chat pose, for the poses that have one. The name must
// match exactly, case included; anything else gives none.
std::optional<std::uint16_t> motion_command_for_soul_emote_pose(std::string_view pose);

// The text with every "%p" (the acting character's possessive) replaced by "their",
// scanning left to right; everything else is copied unchanged.
std::string render_soul_emote_text(std::string_view text);

}  // namespace vornacle_core::client
