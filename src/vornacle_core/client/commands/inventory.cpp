// Inventory, interaction and trade commands: identify, books, health, use, moving and
// wielding items, giving, buying and selling, the trade window, salvage, containers.
#include <limits>
#include <utility>
#include <vector>

#include "vornacle_common/log.hpp"
#include "vornacle_core/client/logs.hpp"
#include "vornacle_common/overloaded.hpp"
#include "vornacle_core/client/commands/equip_slots.hpp"
#include "vornacle_core/client/ready.hpp"
#include "vornacle_core/client/runtime.hpp"

namespace vornacle_core::client {

namespace {


using vornacle_common::Guid;
using vornacle_protocol::GameAction;
using C = ClientCommand;

// Amounts travel signed on the wire; the command's 32 bits are kept as they are.
std::int32_t wire_amount(std::uint32_t amount) { return static_cast<std::int32_t>(amount); }

// Moves the player's equipped item into the player's pack.
GameAction put_in_pack(Guid item, Guid player) {
    // The player's own guid serves as the container, which is what both GetItem and the slot
    // clearing rely on.
    return GameAction{GameAction::PutItemInContainer{{item, player, 0}}};
}

// Logs before the range check, so a rejected page still appears in the log.
asio::awaitable<Result<void>> read_book_page(ClientRuntime& rt, Guid book, std::uint32_t page) {
    commands_log.info(">>> Reading book page {} from 0x{:08X}", page, book.value);
    // A page above the largest i32, such as 2147483648, fails here and nothing is sent.
    if (page > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
        co_return vornacle_common::fail(fmt::format("book page index {} exceeds i32 wire range", page));
    }
    GameAction action{GameAction::BookPageData{{book, static_cast<std::int32_t>(page)}}};
    co_return co_await rt.send_game_action(std::move(action));
}

// Arms the busy operation first: while another one is pending nothing is sent.
asio::awaitable<Result<void>> send_busy(ClientRuntime& rt, BusyOperationKind kind, GameAction action) {
    // A refused arm returns success, so the caller cannot tell a skipped send from a sent one.
    if (!rt.arm_busy_operation(kind)) co_return Result<void>{};
    co_return co_await rt.send_game_action(std::move(action));
}

// Conflicting items go to the pack first. If any of those sends fails, its error is returned and
// the wield is never sent.
asio::awaitable<Result<void>> get_and_wield(ClientRuntime& rt, Guid item, std::optional<TargetSlot> slot) {
    auto resolved = co_await rt.resolve_and_clear_slots(std::move(slot), item);
    if (!resolved) co_return std::unexpected(std::move(resolved.error()));
    const auto& [wield_mask, target] = *resolved;
    commands_log.info(">>> Getting and wielding item 0x{:08X} in slot {}", item.value, vornacle_common::debug_string(target));
    GameAction action{GameAction::GetAndWieldItem{{item, wield_mask}}};
    co_return co_await rt.send_game_action(std::move(action));
}

// Same ordering as get_and_wield: clearing happens first, then the split-to-wield action with the
// signed wire amount.
asio::awaitable<Result<void>> split_to_wield(ClientRuntime& rt, Guid item, std::uint32_t amount,
                                             std::optional<TargetSlot> slot) {
    auto resolved = co_await rt.resolve_and_clear_slots(std::move(slot), item);
    if (!resolved) co_return std::unexpected(std::move(resolved.error()));
    const auto& [wield_mask, target] = *resolved;
    commands_log.info(">>> Splitting 0x{:08X} ({}x) to wield in {}", item.value, amount, vornacle_common::debug_string(target));
    GameAction action{GameAction::StackableSplitToWield{{item, wield_mask, wire_amount(amount)}}};
    co_return co_await rt.send_game_action(std::move(action));
}

// A buy or sell list as the wire counts it, taking the command's list over.
vornacle_protocol::ItemProfileList profile_list(std::vector<vornacle_protocol::ItemProfileActionData> items) {
    vornacle_protocol::ItemProfileList out;
    // ItemProfileList is reached through its vector base, and the command's list is moved in
    // whole.
    static_cast<std::vector<vornacle_protocol::ItemProfileActionData>&>(out) = std::move(items);
    return out;
}

// With no open trade, the default-constructed data is sent. Otherwise, the partner's acceptance
// becomes 1 or 0 and the trade stamp is widened to double.
vornacle_protocol::AcceptTradeActionData accept_trade(const std::optional<vornacle_world::TradeState>& trade) {
    if (!trade) return {};
    return {trade->partner_guid,
            static_cast<double>(trade->trade_stamp),
            1,
            trade->initiator_guid,
            1,
            trade->partner_accepted ? 1u : 0u};
}

}  // namespace

// Sends one put-in-pack per item in to_clear, awaiting each before the next. It stops at the first
// failure, and moves already sent stay sent. On success it hands back the wield mask and the
// resolved slot for the wield action.
asio::awaitable<Result<std::pair<vornacle_common::EquipMask, TargetSlot>>> ClientRuntime::resolve_and_clear_slots(
    std::optional<TargetSlot> slot, Guid item) {
    SlotResolution resolution = resolve_slots(world, slot, item);
    for (const Guid equipped : resolution.to_clear) {
        GameAction action = put_in_pack(equipped, world.player.guid);
        if (auto sent = co_await send_game_action(std::move(action)); !sent) {
            co_return std::unexpected(std::move(sent.error()));
        }
    }
    co_return std::pair{resolution.wield_mask, std::move(resolution.slot)};
}

// Each alternative's lambda returns the awaitable of its send. Most of them log first and then
// send a single game action.
asio::awaitable<Result<void>> ClientRuntime::inventory_command(ClientCommand command) {
    // Wraps send_game_action so each branch can pass a braced action directly.
    const auto send = [this](GameAction action) { return send_game_action(std::move(action)); };
    return std::visit(
        vornacle_common::overloaded{
            [&](C::Identify& c) {
                commands_log.info(">>> Identifying: 0x{:08X}", c.guid.value);
                return send({GameAction::IdentifyObject{{c.guid}}});
            },
            [&](C::ReadBookPage& c) { return read_book_page(*this, c.book, c.page); },
            [&](C::QueryHealth& c) {
                commands_log.info(">>> Querying health for: 0x{:08X}", c.target);
                // The target arrives as a raw id and is wrapped in a Guid only for the action.
                return send({GameAction::QueryHealth{{Guid{c.target}}}});
            },
            [&](C::Use& c) {
                commands_log.info(">>> Using: 0x{:08X}", c.guid.value);
                // Use and UseWithTarget pass through the busy gate, so a second use while one is
                // pending sends nothing.
                return send_busy(*this, BusyOperationKind::Use, {GameAction::Use{{c.guid}}});
            },
            [&](C::UseWithTarget& c) {
                commands_log.info(">>> Using: 0x{:08X} on 0x{:08X}", c.item.value, c.target.value);
                return send_busy(*this, BusyOperationKind::UseWithTarget,
                                 {GameAction::UseWithTarget{{c.item, c.target}}});
            },
            [&](C::DropItem& c) {
                commands_log.info(">>> Dropping: 0x{:08X}", c.guid.value);
                return send({GameAction::DropItem{{c.guid}}});
            },
            [&](C::GetItem& c) {
                commands_log.info(">>> Getting: 0x{:08X}", c.guid.value);
                return send(put_in_pack(c.guid, world.player.guid));
            },
            [&](C::StackItem& c) {
                commands_log.info(">>> Stacking 0x{:08X} ({}x) onto 0x{:08X}", c.item.value, c.amount, c.target.value);
                // wire_amount keeps the bits, so 3000000000 travels as -1294967296.
                return send({GameAction::StackableMerge{{c.item, c.target, wire_amount(c.amount)}}});
            },
            [&](C::SplitToContainer& c) {
                commands_log.info(">>> Splitting 0x{:08X} ({}x) to container 0x{:08X}", c.item.value, c.amount,
                         c.container.value);
                return send(
                    {GameAction::StackableSplitToContainer{{c.item, c.container, 0, wire_amount(c.amount)}}});
            },
            [&](C::MoveItem& c) {
                commands_log.info(">>> Moving item 0x{:08X} to container 0x{:08X} (slot {})", c.item.value, c.container.value,
                         c.slot);
                return send({GameAction::PutItemInContainer{{c.item, c.container, c.slot}}});
            },
            [&](C::GetAndWieldItem& c) { return get_and_wield(*this, c.item, std::move(c.slot)); },
            [&](C::SplitToWield& c) { return split_to_wield(*this, c.item, c.amount, std::move(c.slot)); },
            [&](C::GiveItem& c) {
                commands_log.info(">>> Giving item 0x{:08X} to target 0x{:08X} (amount {})", c.item.value, c.target.value,
                         c.amount);
                return send({GameAction::GiveObjectRequest{{c.target, c.item, wire_amount(c.amount)}}});
            },
            [&](C::Buy& c) {
                // Buy and Sell share the busy gate and write no log line.
                return send_busy(*this, BusyOperationKind::Buy, {GameAction::Buy{{c.vendor, profile_list(std::move(c.items))}}});
            },
            [&](C::Sell& c) {
                return send_busy(*this, BusyOperationKind::Sell,
                                 {GameAction::Sell{{c.vendor, profile_list(std::move(c.items))}}});
            },
            [&](C::OpenTrade& c) { return send({GameAction::OpenTradeNegotiations{{Guid{c.partner}}}}); },
            [&](C::CloseTrade&) { return send({GameAction::CloseTradeNegotiations{}}); },
            [&](C::AcceptTrade&) { return send({GameAction::AcceptTrade{accept_trade(world.trade)}}); },
            [&](C::DeclineTrade&) { return send({GameAction::DeclineTrade{}}); },
            [&](C::ResetTrade&) { return send({GameAction::ResetTrade{}}); },
            [&](C::AddToTrade& c) { return send({GameAction::AddToTrade{{Guid{c.item}, 0}}}); },
            [&](C::CloseContainer& c) {
                commands_log.info(">>> Closing container: 0x{:08X}", c.container.value);
                return send({GameAction::NoLongerViewingContents{{c.container}}});
            },
            [&](C::Salvage& c) {
                commands_log.info(">>> Salvaging {} item(s) with 0x{:08X}", c.items.size(), c.tool.value);
                // Raw ids become Guids in the order given, and the list is reserved to the
                // command's size.
                vornacle_protocol::GuidList items;
                items.reserve(c.items.size());
                for (std::uint32_t id : c.items) items.push_back(Guid{id});
                return send({GameAction::SalvageItemsWith{{c.tool, std::move(items)}}});
            },
            [](auto&) { return ready_success(); },  // routed elsewhere
        },
        command.value);
}

}  // namespace vornacle_core::client
