// The road of one received game message through the runtime, and the runtime's own
// reaction to each kind: one row per kind that has one.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "vornacle_common/log.hpp"
#include "vornacle_common/overloaded.hpp"
#include "vornacle_core/client/runtime.hpp"

namespace vornacle_core::client {

namespace {

// Logger for received messages, under its own target, separate from the movement system's.
const vornacle_common::Logger messages_log{"vornacle_core::client::messages"};

using vornacle_protocol::ChatMessageTypeId;
using vornacle_protocol::GameAction;
using vornacle_protocol::GameEvent;
using vornacle_protocol::GameMessage;
using V = ClientViewEvent;

// Chat type 5: the server's own notices.
constexpr std::uint32_t kSystemChatType = 5;

// A reaction that finished at once.
Reaction done() { return std::nullopt; }

// "Unknown" for a payload too short to hold an opcode, else the opcode in hexadecimal.
std::string opcode_text(std::span<const std::uint8_t> payload) {
    if (payload.size() < 4) return "Unknown";
    // Little-endian: bytes 78 56 34 12 give 0x12345678. The last byte is widened first because
    // uint8_t promotes to int, where shifting a byte of 0x80 or more left by 24 would not fit.
    const std::uint32_t opcode = payload[0] | payload[1] << 8 | payload[2] << 16 | std::uint32_t{payload[3]} << 24;
    // Eight uppercase hexadecimal digits, for example "0x0000F7B1".
    return fmt::format("0x{:08X}", opcode);
}

}  // namespace

// The payload is taken by value, so the coroutine frame keeps it alive across awaits. The returned
// span views message_events_, which is valid only until the next call clears it. It holds only the
// events the world raised directly, never later follow-ups.
asio::awaitable<Result<std::span<const WorldEvent>>> ClientRuntime::handle_message(std::vector<std::uint8_t> payload) {
    // Held for the whole coroutine, including every await below.
    ExclusiveRuntimeUse exclusive(*this);
    // Cleared first, so stale events from the previous message never leak into this one's result.
    message_events_.clear();

    // 1. Dump the bytes as they came, before anything can fail on them.
    if (auto dumped = dump_message(payload); !dumped) co_return std::unexpected(std::move(dumped.error()));

    // 2-3. Decode, into the message kept from the last one; an undecodable payload is
    // reported and otherwise ignored.
    vornacle_protocol::Reader reader(payload);
    // Decodes into received_ and decode_scratch_, reusing their storage from earlier messages.
    if (!GameMessage::unpack_into(reader, received_, &decode_scratch_)) {
        messages_log.warn("Failed to unpack GameMessage {} ({} bytes): [{:02X}]", opcode_text(payload), payload.size(),
                 fmt::join(payload, ", "));
        // An undecodable message is a success with no events, not an error.
        co_return std::span<const WorldEvent>{};
    }
    const GameMessage& message = received_;
    // 4.
    if (messages_log.enabled(spdlog::level::debug)) messages_log.debug("GameMessage: {}", message);

    // 5. The server's name goes out before anything the world makes of the message.
    if (const auto* name = std::get_if<GameMessage::ServerName>(&message.value); name && has_view_receivers()) {
        emit({V::ServerName{name->data.name}});
    }

    // 6. The world applies it.
    world.handle_message(message, message_events_);

    // 7. What the runtime makes of each change, and of the changes that causes in turn: in
    // rounds, not recursion, the follow-ups of one round making the next. The two round
    // buffers are the runtime's, swapped rather than made anew.
    const WorldEvents* round = &message_events_;
    // Rounds end when one yields no follow-ups. For example, a message raising [A, B], where only
    // A's reaction yields C, gives a second round [C] and then stops.
    while (!round->empty()) {
        // Every event of a round is seen by the simulation and the front ends before any is acted on.
        for (const WorldEvent& event : *round) {
            observe_runtime_world_event(event);
            emit_world_view_projection(event);
        }
        next_round_.clear();
        for (const WorldEvent& event : *round) {
            // Reactions are awaited one at a time in event order. The first error returns at once,
            // leaving later events of the round unfollowed and skipping the message reaction.
            if (Reaction pending = follow_world_event(event, next_round_)) {
                if (auto followed = co_await std::move(*pending); !followed) {
                    co_return std::unexpected(std::move(followed.error()));
                }
            }
        }
        // After the swap, follow_ups_ holds this round's follow-ups, and next_round_ holds the
        // stale buffer, which is cleared at the top of the next round. The first round reads
        // message_events_, which is never swapped, so it survives for the return.
        std::swap(follow_ups_, next_round_);
        round = &follow_ups_;
    }

    // 8. The runtime's own reaction.
    if (Reaction pending = react_to_message(message)) {
        if (auto reacted = co_await std::move(*pending); !reacted) co_return std::unexpected(std::move(reacted.error()));
    }

    co_return std::span<const WorldEvent>(message_events_);
}

// Returns an empty Reaction when the event was handled on the spot. Only server-controlled
// movement returns work to await, and that work appends its resulting world events to follow_ups.
Reaction ClientRuntime::follow_world_event(const WorldEvent& event, WorldEvents& follow_ups) {
    using WE = WorldEvent;
    return std::visit<Reaction>(
        vornacle_common::overloaded{
            [&](const WE::PlayerPositionAccepted& e) {
                movement.record_force_position_sequence(e.force_position_sequence);
                return done();
            },
            [&](const WE::PlayerAutonomousPositionAccepted& e) {
                movement.record_autonomous_position_sequences(e.teleport_sequence, e.force_position_sequence,
                                                              e.server_control_sequence);
                return done();
            },
            [&](const WE::PlayerServerControlledMovement& e) {
                // The returned coroutine runs when handle_message awaits it, before the next event
                // of the round is followed.
                return on_server_controlled_movement(*e.movement, follow_ups);
            },
            [](const auto&) { return done(); },
        },
        event.value);
}

asio::awaitable<Result<void>> ClientRuntime::on_server_controlled_movement(
    const vornacle_protocol::MovementEventData& movement_event, WorldEvents& follow_ups) {
    // Recorded before the simulation acts on it, so the sequence log comes first.
    movement.record_server_control_sequence(movement_event.server_control_sequence);
    auto moved = co_await simulation.handle_server_controlled_movement(movement_event, movement, world, session);
    if (!moved) co_return std::unexpected(std::move(moved.error()));
    // These world events become the next round in handle_message.
    std::move(moved->begin(), moved->end(), std::back_inserter(follow_ups));
    co_return Result<void>{};
}

// Message kinds with no case of their own fall to the last case and finish at once.
Reaction ClientRuntime::react_to_message(const GameMessage& message) {
    return std::visit<Reaction>(
        vornacle_common::overloaded{
            [&](const GameMessage::CharacterList& m) {
                on_character_list(m.data);
                return done();
            },
            [&](const GameMessage::CharacterCreateResponse& m) {
                // Takes the pending operation out and clears it in one step, passing the old value
                // along with the response.
                const auto pending = std::exchange(character_selection.pending_operation, std::nullopt);
                emit({V::CharacterCreateResponse{pending, m.data}});
                return done();
            },
            [&](const GameMessage::CharacterDeleteResponse&) {
                character_selection.pending_operation.reset();
                emit({V::CharacterDeleteResponse{}});
                return done();
            },
            [&](const GameMessage::CharacterEnterWorldServerReady&) {
                emit({V::CharacterEnterWorldServerReady{}});
                return done();
            },
            [&](const GameMessage::ServerMessage& m) {
                if (has_view_receivers()) {
                    emit({V::SystemMessage{ChatMessageTypeId::from(m.data.chat_type), m.data.message}});
                }
                return done();
            },
            [&](const GameMessage::PlayerKilled& m) {
                if (!has_view_receivers()) return done();
                emit({V::CombatFeedback{
                    {CombatFeedback::PlayerKilled{m.data.death_message, m.data.victim_id, m.data.killer_id}}}});
                return done();
            },
            [&](const GameMessage::QuorinChat& m) {
                const auto* line =
                    std::get_if<vornacle_protocol::QuorinChatPayload::EventSendToRoom>(&m.data.payload.value);
                if (line && has_view_receivers()) {
                    emit({V::ChannelMessage{
                        ChatChannelInfo::quorin(line->channel, line->chat_type,
                                                vornacle_common::to_repr(m.data.dispatch_type)),
                        line->sender_name.str(), line->message.str()}});
                }
                return done();
            },
            [&](const GameMessage::DddInterrogation&) {
                // The Reaction here is the send itself, awaited by handle_message; its failure
                // becomes the message's error.
                return session.send_message(
                    GameMessage{GameMessage::DddInterrogationResponse{vornacle_protocol::DddInterrogationResponseData{1, {}}}});
            },
            [&](const GameMessage::CharacterError& m) {
                // Maps the raw error id to a kind; the result goes out as a wire action result.
                const CharacterErrorKind kind = character_selection.handle_character_error(m.data.error_id);
                emit_action_result(ActionResultSource::Wire, {ActionResultReason::Character{kind}});
                return done();
            },
            [&](const GameMessage::AccountBoot& m) {
                std::string reason = character_selection.handle_boot_account(m.data.reason);
                // The state becomes Disconnected, and its status event goes out, before the booted
                // event is emitted.
                set_state({ClientState::Disconnected{}});
                emit({V::AccountBooted{std::move(reason)}});
                return done();
            },
            [&](const GameMessage::GameAction& m) {
                // Of all game actions echoed back, only LoginComplete changes the state.
                if (std::holds_alternative<GameAction::LoginComplete>(m.data.action.value)) {
                    set_state({ClientState::InWorld{}});
                }
                return done();
            },
            [&](const GameMessage::GameEvent& m) { return react_to_event(m.data); },
            [&](const GameMessage::HearSpeech& m) {
                if (!has_view_receivers()) return done();
                const std::string& sender = m.data.sender_name;
                // An empty sender name is shown as "You".
                emit({V::SpeechHeard{ChatMessageTypeId::from(m.data.chat_type), sender.empty() ? "You" : sender,
                                     m.data.message}});
                return done();
            },
            [&](const GameMessage::HearRangedSpeech& m) {
                if (has_view_receivers()) {
                    emit({V::SpeechHeard{ChatMessageTypeId::from(m.data.chat_type), m.data.sender_name, m.data.message}});
                }
                return done();
            },
            [&](const GameMessage::EmoteText& m) {
                if (has_view_receivers()) emit({V::EmoteText{m.data.sender_name, m.data.text}});
                return done();
            },
            [&](const GameMessage::SoulEmote& m) {
                if (has_view_receivers()) emit({V::SoulEmote{m.data.sender_name, m.data.text}});
                return done();
            },
            [&](const GameMessage::PlayerCreate& m) { return on_player_create(m.data.guid); },
            [&](const GameMessage::PlayerTeleport& m) { return on_player_teleport(m.data.teleport_sequence); },
            [](const auto&) { return done(); },
        },
        message.value);
}

// The combat and system_text helpers emit only when there are view receivers, and always report
// done.
Reaction ClientRuntime::react_to_event(const vornacle_protocol::GameEventMessage& message) {
    const auto combat = [&](CombatFeedback feedback) {
        if (has_view_receivers()) emit({V::CombatFeedback{std::move(feedback)}});
        return done();
    };
    const auto system_text = [&](const std::string& text) {
        if (has_view_receivers()) emit({V::SystemMessage{ChatMessageTypeId::from(kSystemChatType), text}});
        return done();
    };
    return std::visit<Reaction>(
        vornacle_common::overloaded{
            [&](const GameEvent::PlayerDescription&) {
                // Promotes to InWorld only from EnteringWorld; any other state is left as it is.
                if (state.is<ClientState::EnteringWorld>()) set_state({ClientState::InWorld{}});
                return done();
            },
            [&](const GameEvent::StartGame&) {
                if (state.is<ClientState::EnteringWorld>()) set_state({ClientState::InWorld{}});
                return done();
            },
            [&](const GameEvent::PingResponse&) {
                emit({V::PingResponse{}});
                return done();
            },
            [&](const GameEvent::Tell& e) {
                if (has_view_receivers()) emit({V::TellReceived{e.data.sender_name, e.data.message}});
                return done();
            },
            [&](const GameEvent::ChannelBroadcast& e) {
                if (has_view_receivers()) {
                    emit({V::ChannelMessage{ChatChannelInfo::legacy(e.data.channel), e.data.sender_name,
                                            e.data.message}});
                }
                return done();
            },
            [&](const GameEvent::SetQuorinChatChannels& e) {
                quorin_channels = e.data;
                return done();
            },
            [&](const GameEvent::CharacterConfirmationRequest& e) {
                on_confirmation_request(e.data);
                return done();
            },
            [&](const GameEvent::CharacterConfirmationDone& e) { return on_confirmation_done(e.data); },
            [&](const GameEvent::PopupString& e) { return system_text(e.data.message); },
            [&](const GameEvent::CommunicationTransientString& e) { return system_text(e.data.message); },
            [&](const GameEvent::AttackDone& e) { return combat({CombatFeedback::AttackDone{e.data.error}}); },
            [&](const GameEvent::AttackerNotification& e) {
                const auto& d = e.data;
                return combat({CombatFeedback::AttackerNotification{d.defender_name, d.damage_type, d.health_percent,
                                                                    d.damage, d.critical_hit.value,
                                                                    d.attack_conditions}});
            },
            [&](const GameEvent::DefenderNotification& e) {
                const auto& d = e.data;
                return combat({CombatFeedback::DefenderNotification{d.attacker_name, d.damage_type, d.health_percent,
                                                                    d.damage, d.damage_location, d.critical_hit,
                                                                    d.attack_conditions}});
            },
            [&](const GameEvent::EvasionAttackerNotification& e) {
                return combat({CombatFeedback::EvasionAttacker{e.data.defender_name}});
            },
            [&](const GameEvent::EvasionDefenderNotification& e) {
                return combat({CombatFeedback::EvasionDefender{e.data.attacker_name}});
            },
            [&](const GameEvent::CombatCommenceAttack&) { return combat({CombatFeedback::AttackCommenced{}}); },
            [&](const GameEvent::VictimNotification& e) {
                return combat({CombatFeedback::Victim{e.data.death_message}});
            },
            [&](const GameEvent::KillerNotification& e) {
                return combat({CombatFeedback::Killer{e.data.death_message}});
            },
            [&](const GameEvent::WeenieError& e) {
                // The error is noted for any busy operation before the action result is emitted.
                note_busy_error(vornacle_protocol::code(e.data.error), std::nullopt);
                emit_action_result(ActionResultSource::Wire, {ActionResultReason::Weenie{e.data.error, std::nullopt}});
                return done();
            },
            [&](const GameEvent::WeenieErrorWithString& e) {
                note_busy_error(vornacle_protocol::code(e.data.error), e.data.parameter);
                emit_action_result(ActionResultSource::Wire,
                                   {ActionResultReason::Weenie{e.data.error, e.data.parameter}});
                return done();
            },
            [&](const GameEvent::UseDone& e) {
                // The busy operation is finished whatever the code. Only a non-zero code is also
                // reported as a failed action.
                finish_busy_operation_from_use_done(vornacle_protocol::code(e.data.error));
                if (vornacle_protocol::code(e.data.error) != 0) {
                    emit_action_result(ActionResultSource::Wire,
                                       {ActionResultReason::Weenie{e.data.error, std::nullopt}});
                }
                return done();
            },
            [&](const GameEvent::InventoryServerSaveFailed& e) {
                emit_action_result(ActionResultSource::Wire,
                                   {ActionResultReason::InventoryServerSaveFailed{e.data.item_guid, e.data.error}});
                return done();
            },
            [&](const GameEvent::QueryItemManaResponse& e) {
                emit({V::ItemManaResponse{message.target, e.data.mana, e.data.success}});
                return done();
            },
            [&](const GameEvent::RegisterTrade& e) {
                if (!has_view_receivers()) return done();
                // Whichever side the local player is not: its partner if it started the trade,
                // else the initiator.
                const Guid other = e.data.initiator == world.player.guid ? e.data.partner : e.data.initiator;
                // Falls back to the guid's debug format when the entity is not known. A known
                // entity without a Name property shows as "Unknown".
                std::string name = fmt::format("{:?}", other);
                if (const vornacle_world::Entity* entity = world.entities.get(other)) {
                    const std::string* stored = entity->properties.strings.get(vornacle_common::PropertyString::Name);
                    name = stored ? *stored : "Unknown";
                }
                return system_text(fmt::format("Trade started with {}.", name));
            },
            [](const auto&) { return done(); },
        },
        message.event.value);
}

// Replaces the stored list and drops any pending operation. Quorin channels are forgotten when the
// account does not use that chat. Each character is logged with a 1-based index before the state
// and view events go out.
void ClientRuntime::on_character_list(const vornacle_protocol::CharacterListData& list) {
    character_selection.characters = list.characters;
    use_quorin_chat = list.use_quorin_chat;
    if (!use_quorin_chat) quorin_channels.reset();
    character_selection.pending_operation.reset();
    messages_log.info("Character List for account: {}", list.account_name);
    for (std::size_t i = 0; i < list.characters.size(); ++i) {
        messages_log.info("  [{}] {} (0x{:08X})", i + 1, list.characters[i].name, list.characters[i].guid.value);
    }
    set_state({ClientState::CharacterSelection{character_selection.characters}});
    emit({V::CharacterList{character_selection.characters}});
}

asio::awaitable<Result<void>> ClientRuntime::on_player_create(Guid guid) {
    // The world has named the player. Its object may have come into view, and been simulated
    // as a remote body, before that; from now on it moves only as the player.
    simulation.untrack_body(vornacle_world::spatial::SpatialBodyId::entity(guid));
    const auto& characters = character_selection.characters;
    const auto named = [&](Guid g) -> const std::string* {
        for (const auto& entry : characters) {
            if (entry.guid == g) return &entry.name;
        }
        return nullptr;
    };
    const std::string* name = named(guid);
    // If the created guid is not in the list, the name comes from the selected character's guid
    // instead.
    if (!name && character_selection.selected_guid) name = named(Guid{*character_selection.selected_guid});
    emit({V::PlayerCreated{guid, name ? *name : "Unknown"}});

    // LoginComplete is sent before the state moves to InWorld; if the send fails, the state is
    // left as it was.
    if (auto sent = co_await send_login_complete(); !sent) co_return sent;
    // Skipped when already InWorld, since each set_state sends another status event.
    if (!state.is<ClientState::InWorld>()) set_state({ClientState::InWorld{}});
    co_return Result<void>{};
}

asio::awaitable<Result<void>> ClientRuntime::on_player_teleport(std::uint16_t teleport_sequence) {
    messages_log.info("Portal transition started (seq: {})", teleport_sequence);
    // A teleport is answered with LoginComplete as well, without changing the state.
    co_return co_await send_login_complete();
}

asio::awaitable<Result<void>> ClientRuntime::send_game_action(GameAction action) {
    co_return co_await session.send_action(std::move(action));
}

asio::awaitable<Result<void>> ClientRuntime::send_login_complete() {
    // Not itself a coroutine: it hands back send_game_action's awaitable unstarted.
    return send_game_action(GameAction{GameAction::LoginComplete{}});
}

// Every state change is followed by a status event.
void ClientRuntime::set_state(ClientState next) {
    state = std::move(next);
    send_status_event();
}

}  // namespace vornacle_core::client
