// Soul emotes: the character plays the pose locally and the server is told the emote's text.
#include <string>
#include <utility>

#include "vornacle_common/log.hpp"
#include "vornacle_core/client/logs.hpp"
#include "vornacle_core/client/commands/soul_emotes.hpp"
#include "vornacle_core/client/runtime.hpp"

namespace vornacle_core::client {

namespace {


}  // namespace

asio::awaitable<Result<void>> ClientRuntime::soul_emote_command(ClientCommand command) {
    std::string token = std::move(std::get<ClientCommand::SoulEmote>(command.value).token);
    const auto resolution =
        world.soul_emote_catalog ? world.soul_emote_catalog->resolve(token) : std::nullopt;
    if (!resolution) {
        emit_action_result(ActionResultSource::Client,
                           {ActionResultReason::General{"Unknown soul emote token: " + token}});
        co_return Result<void>{};
    }

    // Onlookers' words when the catalog has them, else the emoter's own, else the token.
    std::string text = resolution->texts ? render_soul_emote_text(resolution->texts->other_emote) : std::move(token);

    // Queued before the send and kept when it fails: the next tick plays it either way.
    if (const auto motion = motion_command_for_soul_emote_pose(resolution->pose)) {
        const auto stance = world.player.stance.value_or(vornacle_protocol::MotionStance::NonCombat);
        movement.enqueue_transient_motion(*motion, MotionStyle{MotionStyle::Explicit{stance}});
    }

    commands_log.info(">>> You soul emote: \"{}\"", text);
    // A named local: GCC 12 destroys a temporary built inside a co_await expression twice.
    vornacle_protocol::GameAction action{vornacle_protocol::GameAction::SoulEmote{{std::move(text)}}};
    co_return co_await send_game_action(std::move(action));
}

}  // namespace vornacle_core::client
