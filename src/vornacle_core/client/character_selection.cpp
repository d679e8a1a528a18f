#include "vornacle_core/client/character_selection.hpp"

#include <cstdint>
#include <utility>

#include <asio/redirect_error.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

#include "vornacle_common/log.hpp"
#include "vornacle_session/session/session.hpp"

namespace vornacle_core::client {

namespace {
const vornacle_common::Logger selection_log{"vornacle_core::client::character_selection"};

using vornacle_common::Guid;
using vornacle_common::Result;
using vornacle_protocol::GameMessage;
}  // namespace

asio::awaitable<Result<void>> CharacterSelectionState::select_character(vornacle_session::Session& session,
                                                                         Guid guid) {
    selected_guid = guid.value;

    // Ask only once the server has moved on (a newer packet acknowledged), or after a
    // second. The sequence wraps, so the difference is read as signed; nothing can have
    // moved before the first check, so the wait always sleeps at least once.
    const std::uint32_t baseline = session.ack_sequence;
    const auto server_moved_on = [&] { return static_cast<std::int32_t>(session.ack_sequence - baseline) > 0; };
    asio::steady_timer timer(co_await asio::this_coro::executor);
    for (int step = 0; step < kSelectionWaitSteps && !server_moved_on(); ++step) {
        timer.expires_after(kSelectionWaitStep);
        asio::error_code ignored;  // a cancelled sleep only ends one step early
        co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
    }

    GameMessage request{GameMessage::CharacterEnterWorldRequest{vornacle_protocol::CharacterEnterWorldRequestData{guid}}};
    co_return co_await session.send_message(std::move(request));
}

// The requests below are plain functions handing the message to the session's send, so
// the message lives in that coroutine's frame only.

asio::awaitable<Result<void>> CharacterSelectionState::send_character_enter_world(vornacle_session::Session& session,
                                                                                   Guid guid,
                                                                                   std::string account_name) {
    return session.send_message(GameMessage{
        GameMessage::CharacterEnterWorld{vornacle_protocol::CharacterEnterWorldData{guid, std::move(account_name)}}});
}

asio::awaitable<Result<void>> CharacterSelectionState::create_character(
    vornacle_session::Session& session, vornacle_protocol::CharacterCreateRequestData request) {
    pending_operation = CharacterOperation::Create;
    request.account_name = account;
    return session.send_message(GameMessage{GameMessage::CharacterCreate{std::move(request)}});
}

asio::awaitable<Result<void>> CharacterSelectionState::delete_character(vornacle_session::Session& session,
                                                                         std::uint32_t slot) {
    pending_operation = CharacterOperation::Delete;
    return session.send_message(GameMessage{
        GameMessage::CharacterDeleteRequest{vornacle_protocol::CharacterDeleteRequestData{account, slot}}});
}

asio::awaitable<Result<void>> CharacterSelectionState::restore_character(vornacle_session::Session& session,
                                                                          Guid guid) {
    pending_operation = CharacterOperation::Restore;
    return session.send_message(
        GameMessage{GameMessage::CharacterRestoreRequest{vornacle_protocol::CharacterRestoreRequestData{guid}}});
}

std::string CharacterSelectionState::handle_boot_account(const std::optional<std::string>& reason) {
    pending_operation.reset();
    const std::string text = reason.value_or("");
    selection_log.warn("Boot Account received: {}", text);
    return text;
}

CharacterErrorKind CharacterSelectionState::handle_character_error(std::uint32_t code) const {
    selection_log.warn("Character Error received: 0x{:08X}", code);
    return vornacle_common::from_repr<CharacterErrorKind>(code).value_or(CharacterErrorKind::None);
}

}  // namespace vornacle_core::client
