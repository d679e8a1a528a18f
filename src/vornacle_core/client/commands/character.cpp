// The character screen's commands, the road into the world and the road out of it.
#include <utility>

#include "vornacle_common/log.hpp"
#include "vornacle_core/client/logs.hpp"
#include "vornacle_core/client/runtime.hpp"

namespace vornacle_core::client {
namespace {


using C = ClientCommand;
using vornacle_protocol::GameMessage;

}  // namespace

asio::awaitable<Result<void>> ClientRuntime::character_screen_command(ClientCommand command) {
    auto& screen = character_selection;
    if (auto* c = std::get_if<C::Login>(&command.value)) {
        // The password goes only into the login datagram, which the session keeps out of
        // its log and capture.
        commands_log.info("Attempting login...");
        co_return co_await session.send_login_request(screen.account, std::move(c->password));
    }
    if (auto* c = std::get_if<C::SelectCharacter>(&command.value)) {
        commands_log.info("Selecting character: 0x{:08X}", c->guid.value);
        begin_world_entry_transition();
        co_return co_await screen.select_character(session, c->guid);
    }
    if (auto* c = std::get_if<C::EnterWorld>(&command.value)) {
        commands_log.info("Entering world with character: 0x{:08X}", c->guid.value);
        co_return co_await screen.send_character_enter_world(session, c->guid, std::move(c->account));
    }
    if (auto* c = std::get_if<C::CreateCharacter>(&command.value)) {
        commands_log.info("Creating character: {}", c->request.name);
        co_return co_await screen.create_character(session, std::move(c->request));
    }
    if (auto* c = std::get_if<C::DeleteCharacter>(&command.value)) {
        commands_log.info("Deleting character in slot {}", c->slot);
        co_return co_await screen.delete_character(session, c->slot);
    }
    if (auto* c = std::get_if<C::RestoreCharacter>(&command.value)) {
        commands_log.info("Restoring character: 0x{:08X}", c->guid.value);
        co_return co_await screen.restore_character(session, c->guid);
    }
    if (std::holds_alternative<C::EnterWorldWithSelectedCharacter>(command.value)) {
        if (!screen.selected_guid) co_return Result<void>{};  // nothing chosen: nothing to do
        const Guid guid{*screen.selected_guid};
        commands_log.info("Attempting to enter world with character: 0x{:08X}", guid.value);
        begin_world_entry_transition();
        co_return co_await screen.select_character(session, guid);
    }
    co_return Result<void>{};
}

void ClientRuntime::begin_world_entry_transition() {
    // Bodies of the character screen's world must not move while the world is rebuilt.
    for (const WorldEvent& event : world.suspend_runtime_bodies(true)) {
        observe_runtime_world_event(event);
        emit_world_view_projection(event);
    }
    set_state({ClientState::EnteringWorld{}});
}

asio::awaitable<Result<void>> ClientRuntime::disconnect() {
    commands_log.info("Disconnecting...");
    if (state.is<ClientState::InWorld>()) {
        // Best effort: the disconnect packet below ends the connection either way.
        GameMessage log_off{GameMessage::CharacterLogOff{}};
        (void)co_await session.send_message(std::move(log_off));
    }

    vornacle_protocol::PacketHeader header;
    header.sequence = session.packet_sequence++;
    header.flags = vornacle_protocol::kPacketDisconnect;
    header.id = session.client_id;
    if (auto sent = co_await session.send_packet_to_addr(session.server_addr, header, {}); !sent) co_return sent;

    set_state({ClientState::Disconnected{}});
    co_return Result<void>{};
}

}  // namespace vornacle_core::client
