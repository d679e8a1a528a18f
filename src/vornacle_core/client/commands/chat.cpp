// Chat and social commands: speech, channels, allegiance, the party, recalls, corpse permissions, ping.
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "vornacle_common/log.hpp"
#include "vornacle_core/client/logs.hpp"
#include "vornacle_common/overloaded.hpp"
#include "vornacle_core/client/ready.hpp"
#include "vornacle_core/client/runtime.hpp"

namespace vornacle_core::client {

namespace {


using vornacle_common::Guid;
using vornacle_protocol::ChatChannel;
using vornacle_protocol::GameAction;
using vornacle_protocol::GameMessage;
using vornacle_protocol::QuorinChatPayload;
using vornacle_protocol::QuorinText;
using C = ClientCommand;
using K = ChatChannelKind;

// The legacy channel bit a kind is sent on; only six kinds have one.
std::optional<ChatChannel> legacy_channel(K kind) {
    // Kinds with no entry here, which are the room-only kinds and Unknown, give nullopt, and
    // channel_chat then refuses the line. Allegiance appears here too, so it can fall back to the
    // broadcast bit when no allegiance room is available.
    switch (kind) {
        case K::Fellowship: return ChatChannel::Fellow;
        case K::Allegiance: return ChatChannel::AllegianceBroadcast;
        case K::Vassals: return ChatChannel::Vassals;
        case K::Patron: return ChatChannel::Patron;
        case K::Monarch: return ChatChannel::Monarch;
        case K::CoVassals: return ChatChannel::CoVassals;
        default: return std::nullopt;
    }
}

// Renders a flag for the party status lines.
const char* on_off(bool set) { return set ? "on" : "off"; }

// Wraps an error in an awaitable so that callers which are not coroutines can return a failure
// through the same type as a send.
asio::awaitable<Result<void>> failed(vornacle_common::Error error) { co_return std::unexpected(std::move(error)); }

// A line to a chat-server room: the request counter advances first, whatever follows.
// Not a coroutine itself: the message is built here and handed to the send whole.
asio::awaitable<Result<void>> send_room_chat(ClientRuntime& rt, vornacle_protocol::QuorinChatChannelId room,
                                             std::uint32_t chat_type, std::string message) {
    // The counter is read and advanced before the text is validated or sent. A line that is too
    // long or a failed send still uses up its context, as the counter tests check.
    const std::uint32_t context = rt.quorin_request_counter;
    // Zero is never handed out: from 0xFFFFFFFF, context + 1 wraps to 0, so the counter becomes 1.
    // The current line still goes out with context 0xFFFFFFFF.
    rt.quorin_request_counter = context + 1 == 0 ? 1 : context + 1;

    auto text = QuorinText::make(std::move(message));
    // QuorinText::make rejects text the wire form cannot carry, for example a 0x8000-character
    // line. That error is returned with context added, and nothing is sent.
    if (!text) return failed(std::move(text.error()).context("room chat line cannot be sent"));
    vornacle_protocol::QuorinChatMessageData data;
    data.blob_type = vornacle_protocol::QuorinChatBlobType::RequestBinary;
    data.dispatch_type = vornacle_protocol::QuorinChatDispatchType::SendToRoomById;
    data.target_type = 1;
    QuorinChatPayload::RequestSendToRoomById request;
    request.context_id = context;
    request.room_id = room;
    request.message = std::move(*text);
    request.extra_data_size = 12;
    request.sender_id = rt.world.player.guid.value;
    // The room's chat type number comes from resolve_quorin_channel, for example 3 for Trade.
    request.chat_type = vornacle_protocol::QuorinChatTypeId::from(chat_type);
    data.payload.value = std::move(request);
    // The send's own result becomes the command's result. A send failure is returned as an error,
    // and the counter is not rolled back.
    return rt.session.send_message(GameMessage{GameMessage::QuorinChat{std::move(data)}});
}

// Not coroutines: each builds what it sends here and hands it to the send whole.
asio::awaitable<Result<void>> channel_chat(ClientRuntime& rt, C::ChannelChat& command) {
    // The line is logged before a transport is chosen, so a refused line is still logged.
    commands_log.info(">>> You send {}: \"{}\"", command.channel, command.message);
    // The room transport wins whenever resolve_quorin_channel finds a room. Allegiance goes to its
    // room when one is configured and falls back to the legacy bit only otherwise.
    if (const auto room = rt.resolve_quorin_channel(command.channel)) {
        return send_room_chat(rt, room->first, room->second, std::move(command.message));
    }
    // Kinds that only have a legacy bit, such as Fellowship, Vassals, Patron, Monarch and
    // CoVassals, always take this path.
    if (const auto channel = legacy_channel(command.channel)) {
        return rt.send_game_action(GameAction{GameAction::ChatChannel{{*channel, std::move(command.message)}}});
    }
    // With neither transport available, the refusal is reported to the front end as a client-side
    // action result rather than as an error. The command itself still succeeds, and nothing is
    // sent.
    rt.emit_action_result(
        ActionResultSource::Client,
        {ActionResultReason::General{fmt::format("No supported chat transport is available for {}.", command.channel)}});
    return ready_success();
}

// Promotion is checked against the locally known fellowship before anything is sent. When there is
// no fellowship, or the target is not a member, the command logs a warning and succeeds without
// sending.
asio::awaitable<Result<void>> promote(ClientRuntime& rt, std::uint32_t target) {
    if (!rt.world.fellowship) {
        commands_log.warn(">>> Ignoring promote request because there is no active fellowship");
        return ready_success();
    }
    const auto& members = rt.world.fellowship->members;
    // Members are matched by guid only. The member's name is used just for the log line.
    const auto member = std::ranges::find(members, Guid{target}, &vornacle_world::FellowshipMemberState::guid);
    if (member == members.end()) {
        commands_log.warn(">>> Ignoring promote request for 0x{:08X} because the player is not in the fellowship", target);
        return ready_success();
    }
    commands_log.info(">>> Promoting {} to party leader", member->name);
    return rt.send_game_action(GameAction{GameAction::FellowshipAssignNewLeader{{Guid{target}}}});
}

}  // namespace

// Gives the room id and chat type number for a kind, or nullopt if room chat is off, no room table
// has arrived, the kind has no room, or the table leaves that room empty.
std::optional<std::pair<vornacle_protocol::QuorinChatChannelId, std::uint32_t>> ClientRuntime::resolve_quorin_channel(
    ChatChannelKind kind) const {
    // Both the use_quorin_chat switch and a received room table are required; either one missing
    // routes every kind to the legacy path.
    if (!use_quorin_chat || !quorin_channels) return std::nullopt;
    const auto& rooms = *quorin_channels;
    // Table fields can be plain ids or optionals. The if constexpr branch checks has_value only on
    // optional fields and turns an empty one into nullopt, so a missing room counts as no room.
    const auto room = [](const auto& id, std::uint32_t chat_type)
        -> std::optional<std::pair<vornacle_protocol::QuorinChatChannelId, std::uint32_t>> {
        if constexpr (requires { id.has_value(); }) {
            if (!id) return std::nullopt;
            return std::pair{*id, chat_type};
        } else {
            return std::pair{id, chat_type};
        }
    };
    // These chat type numbers match the kByNumber table in ChatChannelInfo::quorin, for example 6
    // for Society and 10 for Olthoi. A line that is sent and echoed back therefore classifies as
    // the same kind.
    switch (kind) {
        case K::Allegiance: return room(rooms.allegiance, 1);
        case K::General: return room(rooms.general, 2);
        case K::Trade: return room(rooms.trade, 3);
        case K::Lfg: return room(rooms.lfg, 4);
        case K::Roleplay: return room(rooms.roleplay, 5);
        case K::Society: return room(rooms.society, 6);
        case K::Olthoi: return room(rooms.olthoi, 10);
        // Fellowship, Vassals, Patron, Monarch, CoVassals and Unknown never have a room.
        default: return std::nullopt;
    }
}

// Builds the text shown by ShowPartyStatus, in this order: a header, the sharing flags, one line
// per member in member order, then the optional departed and lock lines. Without a fellowship, it
// returns a single line.
std::vector<std::string> ClientRuntime::format_party_status_lines() const {
    if (!world.fellowship) return {"Not currently in a party."};
    const vornacle_world::FellowshipState& f = *world.fellowship;
    // The leader is looked up among the members by guid. A leader guid that matches no member
    // shows as "Unknown" in the header, and no member gets the leader tag.
    const auto leader = std::ranges::find(f.members, f.leader_guid, &vornacle_world::FellowshipMemberState::guid);

    std::vector<std::string> lines;
    // Four covers the header, the sharing line and the two optional trailing lines.
    lines.reserve(f.members.size() + 4);
    lines.push_back(fmt::format("Party: {} | Leader: {} | Members: {}", f.name.empty() ? "(unknown)" : f.name,
                                leader == f.members.end() ? "Unknown" : leader->name, f.members.size()));
    lines.push_back(fmt::format("Sharing: XP {} | Even {} | Open {} | Locked {}", on_off(f.share_xp),
                                on_off(f.even_share), on_off(f.open), on_off(f.is_locked)));
    for (const auto& m : f.members) {
        // Example: the local player as leader at level 12 prints "- Player [leader] [you] L12 H
        // 170/180 S 140/150 M 110/120 Loot on". The [you] tag compares against the world's player
        // guid.
        lines.push_back(fmt::format("- {}{}{} L{} H {}/{} S {}/{} M {}/{} Loot {}", m.name,
                                    m.guid == f.leader_guid ? " [leader]" : "",
                                    m.guid == world.player.guid ? " [you]" : "", m.level, m.current_health,
                                    m.max_health, m.current_stamina, m.max_stamina, m.current_mana, m.max_mana,
                                    on_off(m.share_loot)));
    }
    // Departed members are reported only as a count, and the line is omitted when the list is
    // empty.
    if (!f.departed_members.empty()) {
        lines.push_back(fmt::format("Departed members tracked: {}", f.departed_members.size()));
    }
    // Lock names are joined with ", ", so locks A and B give "Locks: A, B". No locks means no
    // line.
    if (!f.locks.empty()) {
        std::string names;
        for (const auto& lock : f.locks) {
            if (!names.empty()) names += ", ";
            names += lock.name;
        }
        lines.push_back("Locks: " + names);
    }
    return lines;
}

asio::awaitable<Result<void>> ClientRuntime::chat_and_social_command(ClientCommand command) {
    // Most commands here log one line and send one action built from their payload.
    const auto send = [this](GameAction action) { return send_game_action(std::move(action)); };
    // std::visit needs every overload to return the same type, so each branch returns the
    // awaitable from send_game_action, channel_chat, promote or ready_success instead of awaiting
    // it here. Alternatives not listed fall to the catch-all, which succeeds without doing
    // anything.
    return std::visit(
        vornacle_common::overloaded{
            [&](C::Say& c) {
                commands_log.info(">>> You say: \"{}\"", c.message);
                return send({GameAction::Talk{{std::move(c.message)}}});
            },
            [&](C::Tell& c) {
                commands_log.info(">>> You tell {}, \"{}\"", c.target, c.message);
                return send({GameAction::Tell{{std::move(c.message), std::move(c.target)}}});
            },
            [&](C::ChannelChat& c) { return channel_chat(*this, c); },
            [&](C::Emote& c) {
                commands_log.info(">>> You emote: \"{}\"", c.message);
                return send({GameAction::Emote{{std::move(c.message)}}});
            },
            [&](C::RecallToLifestone&) {
                commands_log.info(">>> Recalling to lifestone");
                return send({GameAction::TeleToLifestone{}});
            },
            [&](C::TeleportToPklArena&) {
                commands_log.info(">>> Teleporting to PKL arena");
                return send({GameAction::TeleToPklArena{}});
            },
            [&](C::TeleportToMarketplace&) {
                commands_log.info(">>> Teleporting to marketplace");
                return send({GameAction::TeleToMarketPlace{}});
            },
            [&](C::RecallToAllegianceHousing&) {
                commands_log.info(">>> Recalling to allegiance housing");
                return send({GameAction::TeleToMansion{}});
            },
            [&](C::SwearAllegiance& c) {
                commands_log.info(">>> Swearing allegiance to 0x{:08X}", c.target);
                return send({GameAction::SwearAllegiance{{Guid{c.target}}}});
            },
            [&](C::Unswear& c) {
                commands_log.info(">>> Breaking allegiance from 0x{:08X}", c.target);
                return send({GameAction::BreakAllegiance{{Guid{c.target}}}});
            },
            [&](C::Suicide&) {
                commands_log.info(">>> Initiating suicide");
                return send({GameAction::Suicide{}});
            },
            [&](C::EnterPkLite&) {
                commands_log.info(">>> Entering PK Lite");
                return send({GameAction::EnterPkLite{}});
            },
            [&](C::Ping&) {
                commands_log.info(">>> Sending Ping");
                return send({GameAction::PingRequest{}});
            },
            [&](C::SetFellowshipUpdatesSubscribed& c) {
                // Outside the world this is silently a no-op: the check comes before the log line,
                // so nothing is logged or sent.
                if (!state.is<ClientState::InWorld>()) return ready_success();
                commands_log.info(">>> Setting fellowship update subscription to {}", c.subscribed);
                return send({GameAction::FellowshipUpdateRequest{{c.subscribed}}});
            },
            [&](C::CreateParty& c) {
                commands_log.info(">>> Creating party: \"{}\"", c.name);
                // Whether experience is shared is taken from the player's character option at
                // creation time, not from the command.
                const bool share_xp = world.player.character_option_enabled(
                    vornacle_common::CharacterOption::ShareFellowshipExpAndLuminance);
                return send({GameAction::FellowshipCreate{{std::move(c.name), share_xp}}});
            },
            [&](C::ShowPartyStatus&) {
                // Each status line becomes its own LogLine view event. Nothing is sent to the
                // server.
                for (std::string& line : format_party_status_lines()) emit({ClientViewEvent::LogLine{std::move(line)}});
                return ready_success();
            },
            [&](C::InviteToParty& c) {
                commands_log.info(">>> Inviting 0x{:08X} to party", c.target);
                return send({GameAction::FellowshipRecruit{{Guid{c.target}}}});
            },
            [&](C::PromotePartyLeader& c) { return promote(*this, c.target); },
            [&](C::LeaveParty&) {
                commands_log.info(">>> Leaving party");
                return send({GameAction::FellowshipQuit{{false}}});
            },
            [&](C::UninviteFromParty& c) {
                commands_log.info(">>> Removing 0x{:08X} from party", c.target);
                return send({GameAction::FellowshipDismiss{{Guid{c.target}}}});
            },
            [&](C::PermitCorpseLoot& c) {
                commands_log.info(">>> Permitting {} to loot corpse", c.player_name);
                return send({GameAction::AddPlayerPermission{{std::move(c.player_name)}}});
            },
            [&](C::RevokeCorpseLoot& c) {
                commands_log.info(">>> Revoking corpse permission from {}", c.player_name);
                return send({GameAction::RemovePlayerPermission{{std::move(c.player_name)}}});
            },
            [](auto&) { return ready_success(); },  // routed elsewhere
        },
        command.value);
}

}  // namespace vornacle_core::client
