// ClientRuntime: the one object through which a front end drives the client core. It
// owns the server session, the world model, the connection phase and the sending end of
// the view-event stream, on which every outcome reaches the front ends.
//
// There is no loop inside: the front end awaits `handle_message` for each received
// payload (and the command and tick operations of the other topics), and subscribes to
// the view events. One task drives a runtime at a time; its asynchronous operations
// assert that in debug builds. The runtime is neither copied nor moved: the movement
// system and the simulation are lent its parts during a call.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <asio/awaitable.hpp>

#include "vornacle_common/error.hpp"
#include "vornacle_core/client/busy.hpp"
#include "vornacle_core/client/channels/unbounded.hpp"
#include "vornacle_core/client/character_selection.hpp"
#include "vornacle_core/client/commands/command.hpp"
#include "vornacle_core/client/confirmation.hpp"
#include "vornacle_core/client/movement/system.hpp"
#include "vornacle_core/client/ready.hpp"
#include "vornacle_core/client/simulation.hpp"
#include "vornacle_core/client/types.hpp"
#include "vornacle_core/client/view/events.hpp"
#include "vornacle_core/client/view/projection.hpp"
#include "vornacle_protocol/messages/chat/quorin.hpp"
#include "vornacle_protocol/messages/game_message.hpp"
#include "vornacle_session/session/session.hpp"
#include "vornacle_world/events.hpp"
#include "vornacle_world/world_state.hpp"

namespace vornacle_core::client {

using vornacle_common::Result;
using vornacle_world::WorldEvent;
using vornacle_world::WorldEvents;
using vornacle_world::WorldState;

inline constexpr std::size_t kViewEventCapacity = 4096;
inline constexpr auto kKeepaliveInterval = std::chrono::seconds(5);

class ClientRuntimeBuilder;

class ClientRuntime {
public:
    using Instant = std::chrono::steady_clock::time_point;

    ClientRuntime(const ClientRuntime&) = delete;
    ClientRuntime& operator=(const ClientRuntime&) = delete;
    ClientRuntime(ClientRuntime&&) = delete;
    ClientRuntime& operator=(ClientRuntime&&) = delete;

    // --- the view-event stream ---
    // A receiver of every view event sent from now on.
    ViewEventReceiver subscribe_client_view_events() { return view_events.subscribe(); }
    // Sends the event; without subscribers it is dropped silently.
    void emit(ClientViewEvent event) { view_events.send(std::move(event)); }
    // Whether any front end listens: a view event nobody would receive is not built.
    bool has_view_receivers() const { return view_events.has_receivers(); }
    void send_status_event() { emit({ClientViewEvent::StatusChanged{state}}); }
    void emit_action_result(ActionResultSource source, ActionResultReason reason) {
        emit({ClientViewEvent::ActionResult{source, std::move(reason)}});
    }
    void emit_player_options_updated() {
        emit({ClientViewEvent::PlayerOptionsUpdated{world.player.options1, world.player.options2}});
    }
    // The front ends' view of one world event; nothing is built (no entity copied, no map
    // made, no body looked up) while nobody listens.
    void emit_world_view_projection(const WorldEvent& event) {
        if (has_view_receivers()) project_world_event(event, world, state.is<ClientState::InWorld>(), view_events);
    }
    // The cached state the stream otherwise only delivers as deltas, for a front end that
    // subscribed late.
    void emit_initial_view_state_snapshot() { send_initial_view_state_snapshot(world, view_events); }

    // Keeps the simulation's tracked bodies in step with one world event.
    void observe_runtime_world_event(const WorldEvent& event) { simulation.observe_world_event(event, world); }

    // --- time ---
    // Records the server's clock in the world and tells the front ends.
    void sync_server_time(Instant now, double server_time);
    // True only in the world and more than 5 seconds after the session last sent.
    bool should_send_keepalive_ping(Instant now) const;

    // --- received messages ---
    // Makes the client react to one received game-message payload (opcode and record);
    // the world events it caused, which stay valid until the next message is handled.
    asio::awaitable<Result<std::span<const WorldEvent>>> handle_message(std::vector<std::uint8_t> payload);
    // Writes the payload as the next dump file when a dump directory is set.
    Result<void> dump_message(std::span<const std::uint8_t> payload);

    // --- commands ---
    // Turns one front-end request into what it sends; success once the session accepted
    // it (a refused request succeeds too), else the session's error unchanged.
    asio::awaitable<Result<void>> handle_command(ClientCommand command);
    // Leaves the character screen: runtime bodies suspended, state EnteringWorld.
    void begin_world_entry_transition();

    // --- sending ---
    // Numbers the action and sends it through the session; exactly the session's outcome.
    asio::awaitable<Result<void>> send_game_action(vornacle_protocol::GameAction action);
    asio::awaitable<Result<void>> send_login_complete();

    // --- busy operations (busy.cpp) ---
    // Arms a busy operation due in 10 seconds; false (with a Warn line) while one is pending.
    bool arm_busy_operation(BusyOperationKind kind);
    // Remembers the server's error on the pending operation; dropped when none is pending.
    void note_busy_error(std::uint32_t code, std::optional<std::string> text);
    // Ends the pending operation with UseDone's error code.
    void finish_busy_operation_from_use_done(std::uint32_t code);
    // Ends the pending operation as timed out once `now` has reached its deadline.
    void poll_busy_timeout(Instant now);

    // --- chat and the party (commands/chat.cpp) ---
    // The chat-server room and chat type a channel is sent to, when room chat is on and
    // the server's table has that room.
    std::optional<std::pair<vornacle_protocol::QuorinChatChannelId, std::uint32_t>> resolve_quorin_channel(
        ChatChannelKind kind) const;
    // The party-status report, one text per line.
    std::vector<std::string> format_party_status_lines() const;

    // --- wielding and casting (commands/inventory.cpp, commands/progression.cpp) ---
    // Moves every equipped item in the way of wielding `item` in `slot` into the pack;
    // the wield mask and the resolved slot, or the first failed send's error.
    asio::awaitable<Result<std::pair<vornacle_common::EquipMask, TargetSlot>>> resolve_and_clear_slots(
        std::optional<TargetSlot> slot, vornacle_common::Guid item);
    // Casts `spell_id` with its target normalised, as a busy operation.
    asio::awaitable<Result<void>> send_normalized_spell_cast(std::optional<std::uint32_t> requested,
                                                             std::uint32_t spell_id);

    // --- confirmations (confirmation.cpp) ---
    // Tells the front ends the active confirmation, or that there is none.
    void emit_active_character_confirmation_updated();
    // Answers the active confirmation; without one, refused with an ActionResult.
    asio::awaitable<Result<void>> respond_to_confirmation(bool accept);

    // Declaration order is release order.
    vornacle_session::Session session;
    WorldState world;
    MovementSystem movement;
    ClientSimulationSystem simulation;
    std::optional<ActiveCharacterConfirmation> active_confirmation;
    ClientState state;
    ViewEventSender view_events;
    // Reserved for a front end that queues its commands; nothing in the core reads it.
    std::optional<UnboundedReceiver<ClientCommand>> command_receiver;
    std::optional<std::filesystem::path> message_dump_dir;
    CharacterSelectionState character_selection;
    // The room-chat channel table the server last sent.
    std::optional<vornacle_protocol::SetQuorinChatChannelsEventData> quorin_channels;
    std::uint32_t quorin_request_counter = 1;  // never 0
    bool use_quorin_chat = false;
    std::uint64_t message_dump_counter = 0;
    std::optional<PendingBusyOperation> active_busy_operation;

private:
    friend class ClientRuntimeBuilder;
    friend ClientRuntime build_test_client(ClientState state);

    ClientRuntime(vornacle_session::Session session, WorldState world, ViewEventSender view_events,
                  std::string account, std::optional<std::filesystem::path> message_dump_dir, ClientState state);

    // One world event's own follow-up, after its round was projected for the front ends (the
    // movement system's sequence records and the server-driven movement of the player); the
    // events it causes make the next round.
    Reaction follow_world_event(const WorldEvent& event, WorldEvents& follow_ups);
    asio::awaitable<Result<void>> on_server_controlled_movement(
        const vornacle_protocol::MovementEventData& movement_event, WorldEvents& follow_ups);
    // The reaction of the runtime itself to a message the world has seen.
    Reaction react_to_message(const vornacle_protocol::GameMessage& message);
    Reaction react_to_event(const vornacle_protocol::GameEventMessage& message);
    void on_character_list(const vornacle_protocol::CharacterListData& list);
    asio::awaitable<Result<void>> on_player_create(vornacle_common::Guid guid);
    asio::awaitable<Result<void>> on_player_teleport(std::uint16_t teleport_sequence);
    void on_confirmation_request(const vornacle_protocol::CharacterConfirmationRequestEventData& request);
    asio::awaitable<Result<void>> on_confirmation_done(const vornacle_protocol::CharacterConfirmationDoneEventData& done);
    void set_state(ClientState next);
    void finish_busy_operation(BusyOperationKind kind, BusyOperationResult result);

    // Command topics, one file each (commands/*.cpp); each gets only its own commands,
    // after the dispatcher checked the connection phase its family needs.
    asio::awaitable<Result<void>> character_screen_command(ClientCommand command);
    asio::awaitable<Result<void>> chat_and_social_command(ClientCommand command);
    asio::awaitable<Result<void>> inventory_command(ClientCommand command);
    asio::awaitable<Result<void>> progression_command(ClientCommand command);
    asio::awaitable<Result<void>> confirmation_command(ClientCommand command);
    asio::awaitable<Result<void>> soul_emote_command(ClientCommand command);
    asio::awaitable<Result<void>> initial_view_state_command();
    asio::awaitable<Result<void>> disconnect();

    // Set while an asynchronous operation holds the runtime.
    bool busy_ = false;
    // Kept from message to message so that their buffers are reused: the message last
    // decoded and the last record of each other kind met, its world events and the two
    // rounds of follow-ups handle_message swaps.
    vornacle_protocol::GameMessage received_;
    vornacle_protocol::GameMessage::Scratch decode_scratch_;
    WorldEvents message_events_;
    WorldEvents follow_ups_;
    WorldEvents next_round_;
    friend class ExclusiveRuntimeUse;
};

// Holds a runtime for one asynchronous operation; a second holder trips an assertion.
class ExclusiveRuntimeUse {
public:
    explicit ExclusiveRuntimeUse(ClientRuntime& runtime);
    ~ExclusiveRuntimeUse();
    ExclusiveRuntimeUse(const ExclusiveRuntimeUse&) = delete;
    ExclusiveRuntimeUse& operator=(const ExclusiveRuntimeUse&) = delete;

private:
    bool& busy_;
};

}  // namespace vornacle_core::client
