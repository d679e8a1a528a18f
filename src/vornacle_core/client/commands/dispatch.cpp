// The command dispatcher: which family a command belongs to, the connection phase that
// family needs, and the file that handles it. The drive command is handled here.
#include <algorithm>
#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>
#include <variant>

#include "vornacle_common/log.hpp"
#include "vornacle_core/client/logs.hpp"
#include "vornacle_core/client/runtime.hpp"

namespace vornacle_core::client {
namespace {


using C = ClientCommand;

// The families commands are grouped in. Chat and social requests mean nothing outside the
// world and are dropped there silently; the others go on in every phase, single commands
// checking their own phase.
enum class Family : std::uint8_t { Auth, Chat, Interaction, System, Inventory, Drive, Progression, Social };

// Where a command is handled: one file per topic.
enum class Topic : std::uint8_t {
    CharacterScreen,
    ChatAndSocial,
    Inventory,
    Progression,
    Confirmation,
    SoulEmote,
    InitialViewState,
    Drive,
    Disconnect,
};

struct Route {
    Family family = Family::Auth;
    Topic topic = Topic::CharacterScreen;
};

template <class T, class Variant>
struct IndexIn;
template <class T, class... Ts>
struct IndexIn<T, std::variant<Ts...>> {
    static constexpr std::size_t value = [] {
        constexpr std::array same{std::is_same_v<T, Ts>...};
        for (std::size_t i = 0; i < same.size(); ++i) {
            if (same[i]) return i;
        }
        return same.size();
    }();
};
template <class T>
constexpr std::size_t kIndex = IndexIn<T, decltype(C::value)>::value;

struct RouteTable {
    std::array<Route, kClientCommandKinds> routes{};
    std::array<bool, kClientCommandKinds> filled{};

    // Routes the commands from First to Last, both included, in declaration order.
    template <class First, class Last = First>
    constexpr RouteTable& set(Family family, Topic topic) {
        for (std::size_t i = kIndex<First>; i <= kIndex<Last>; ++i) {
            routes[i] = {family, topic};
            filled[i] = true;
        }
        return *this;
    }
};

constexpr RouteTable kRouteTable = [] {
    using enum Family;
    using T = Topic;
    RouteTable t;
    t.set<C::Login, C::EnterWorldWithSelectedCharacter>(Auth, T::CharacterScreen)
        .set<C::Say, C::Emote>(Chat, T::ChatAndSocial)
        .set<C::SoulEmote>(Chat, T::SoulEmote)
        .set<C::RecallToLifestone, C::EnterPkLite>(Interaction, T::ChatAndSocial)
        .set<C::Ping>(System, T::ChatAndSocial)
        .set<C::RequestInitialViewState>(System, T::InitialViewState)
        .set<C::SetFellowshipUpdatesSubscribed>(System, T::ChatAndSocial)
        .set<C::Identify, C::Use>(Interaction, T::Inventory)
        .set<C::DropItem, C::SplitToWield>(Inventory, T::Inventory)
        .set<C::Drive>(Drive, T::Drive)
        .set<C::RaiseAttribute, C::TrainSkill>(Progression, T::Progression)
        .set<C::GiveItem, C::AddToTrade>(Interaction, T::Inventory)
        .set<C::CreateParty, C::UninviteFromParty>(Social, T::ChatAndSocial)
        .set<C::CloseContainer, C::Salvage>(Interaction, T::Inventory)
        .set<C::CastTargetedSpell, C::SetCharacterOption>(Interaction, T::Progression)
        .set<C::PermitCorpseLoot, C::RevokeCorpseLoot>(Interaction, T::ChatAndSocial)
        .set<C::RespondToConfirmation>(Interaction, T::Confirmation)
        .set<C::ChangeCombatMode, C::RequestDebugSnapshot>(System, T::Progression)
        .set<C::Disconnect>(System, T::Disconnect);
    return t;
}();
static_assert(std::ranges::all_of(kRouteTable.filled, [](bool f) { return f; }), "every command has a route");

constexpr bool needs_world(Family family) { return family == Family::Chat || family == Family::Social; }

}  // namespace

asio::awaitable<Result<void>> ClientRuntime::handle_command(ClientCommand command) {
    ExclusiveRuntimeUse exclusive(*this);
    const Route route = kRouteTable.routes[command.value.index()];

    // 1. Chat and social requests outside the world: dropped without a trace.
    if (needs_world(route.family) && !state.is<ClientState::InWorld>()) co_return Result<void>{};

    // 2. The topic's handler; its outcome is the command's.
    switch (route.topic) {
        case Topic::CharacterScreen: co_return co_await character_screen_command(std::move(command));
        case Topic::ChatAndSocial: co_return co_await chat_and_social_command(std::move(command));
        case Topic::Inventory: co_return co_await inventory_command(std::move(command));
        case Topic::Progression: co_return co_await progression_command(std::move(command));
        case Topic::Confirmation: co_return co_await confirmation_command(std::move(command));
        case Topic::SoulEmote: co_return co_await soul_emote_command(std::move(command));
        case Topic::InitialViewState: co_return co_await initial_view_state_command();
        case Topic::Disconnect: co_return co_await disconnect();
        case Topic::Drive: {
            // Only queued: the movement system acts on it at its next tick.
            const PlayerDriveIntent& intent = std::get<C::Drive>(command.value).intent;
            commands_log.info(">>> Queueing self drive intent: {}", intent);
            movement.enqueue_drive_intent(intent);
            co_return Result<void>{};
        }
    }
    co_return Result<void>{};
}

asio::awaitable<Result<void>> ClientRuntime::initial_view_state_command() {
    commands_log.info(">>> Client requested initial view state snapshot");
    emit_initial_view_state_snapshot();
    co_return Result<void>{};
}

}  // namespace vornacle_core::client
