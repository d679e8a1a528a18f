// Progression, magic and combat commands: spending experience and credits, casting,
// attacking, the combat mode, character options and debug copies of world objects.
#include <utility>

#include "vornacle_common/log.hpp"
#include "vornacle_core/client/logs.hpp"
#include "vornacle_common/overloaded.hpp"
#include "vornacle_core/client/commands/spell_cast.hpp"
#include "vornacle_core/client/ready.hpp"
#include "vornacle_core/client/runtime.hpp"

namespace vornacle_core::client {

namespace {


using vornacle_common::Guid;
using vornacle_protocol::GameAction;
using C = ClientCommand;

// The option changes locally only once the server has been told.
asio::awaitable<Result<void>> set_character_option(ClientRuntime& rt, vornacle_common::CharacterOption option,
                                                   bool enabled) {
    // The line is logged before sending, so it appears even when the send fails.
    commands_log.info(">>> Setting character option {} to {}", option, enabled);
    GameAction action{GameAction::SetSingleCharacterOption{{option, enabled}}};
    // A failed send returns its error at once, so neither the player's option nor any listener
    // sees the change.
    if (auto sent = co_await rt.send_game_action(std::move(action)); !sent) {
        co_return sent;
    }
    // The local option is updated only after a successful send, and the options-updated event
    // follows, carrying the new state.
    rt.world.player.set_character_option_enabled(option, enabled);
    rt.emit_player_options_updated();
    co_return Result<void>{};
}

}  // namespace

// Resolves the cast's final form from the spell catalog, logs that resolved form, and only then
// tries to arm the SpellCast busy operation before sending.
asio::awaitable<Result<void>> ClientRuntime::send_normalized_spell_cast(std::optional<std::uint32_t> requested,
                                                                        std::uint32_t spell_id) {
    // When the world has no catalog loaded, this static default catalog is consulted instead, so
    // normalisation always has a catalog to read.
    static const vornacle_world::SpellCatalog kNoSpells;
    const SpellCastTarget cast = normalize_spell_cast(world.spell_catalog ? *world.spell_catalog : kNoSpells,
                                                      world.player.guid, requested, spell_id);
    // The log line is chosen by the resolved variant, so it reports the normalised target rather
    // than the one requested (a war spell requested on oneself logs as untargeted).
    GameAction action = std::visit(
        vornacle_common::overloaded{
            [](const SpellCastTarget::Targeted& t) {
                commands_log.info(">>> Casting targeted spell {} on 0x{:08X}", t.spell_id, t.target);
                return GameAction{GameAction::CastTargetedSpell{{Guid{t.target}, t.spell_id}}};
            },
            [](const SpellCastTarget::Untargeted& t) {
                commands_log.info(">>> Casting untargeted spell {}", t.spell_id);
                return GameAction{GameAction::CastUntargetedSpell{{t.spell_id}}};
            },
        },
        cast.value);
    // Because logging happens first, a cast refused while another busy operation is pending still
    // leaves its line, but it returns success without sending anything.
    if (!arm_busy_operation(BusyOperationKind::SpellCast)) co_return Result<void>{};
    // The operation is armed before this send, so on this path it stays armed even if the send
    // fails.
    co_return co_await send_game_action(std::move(action));
}

// Dispatches on the command variant; every branch yields an awaitable result, and commands not
// handled here get an already-completed success.
asio::awaitable<Result<void>> ClientRuntime::progression_command(ClientCommand command) {
    using vornacle_protocol::RaiseAttributeActionData;
    using vornacle_protocol::RaiseSkillActionData;
    using vornacle_protocol::RaiseVitalActionData;
    using vornacle_protocol::TrainSkillActionData;
    // Every branch that hits the wire goes through this one helper into send_game_action.
    const auto send = [this](GameAction action) { return send_game_action(std::move(action)); };
    return std::visit(
        vornacle_common::overloaded{
            [&](C::RaiseAttribute& c) {
                commands_log.info(">>> Raising Attribute: {} (XP: {})", c.attribute, c.xp);
                return send({GameAction::RaiseAttribute{RaiseAttributeActionData::of(c.attribute, c.xp)}});
            },
            [&](C::RaiseVital& c) {
                commands_log.info(">>> Raising Vital: {} (XP: {})", c.vital, c.xp);
                return send({GameAction::RaiseVital{RaiseVitalActionData::of(c.vital, c.xp)}});
            },
            [&](C::RaiseSkill& c) {
                commands_log.info(">>> Raising Skill: {} (XP: {})", c.skill, c.xp);
                return send({GameAction::RaiseSkill{RaiseSkillActionData::of(c.skill, c.xp)}});
            },
            [&](C::TrainSkill& c) {
                commands_log.info(">>> Training Skill: {} (Credits: {})", c.skill, c.credits);
                return send({GameAction::TrainSkill{TrainSkillActionData::of(c.skill, c.credits)}});
            },
            [&](C::CastTargetedSpell& c) { return send_normalized_spell_cast(c.target, c.spell_id); },
            [&](C::CastUntargetedSpell& c) { return send_normalized_spell_cast(std::nullopt, c.spell_id); },
            [&](C::MeleeAttack& c) {
                // The raw target number is wrapped in a Guid for the action; the log prints it as
                // eight hex digits and prints the power with two decimals, so 0.8 becomes 0.80.
                commands_log.info(">>> Targeted melee attack on 0x{:08X} ({}, power {:.2f})", c.target, c.height, c.power);
                return send({GameAction::TargetedMeleeAttack{{Guid{c.target}, c.height, c.power}}});
            },
            [&](C::MissileAttack& c) {
                commands_log.info(">>> Targeted missile attack on 0x{:08X} ({}, accuracy {:.2f})", c.target, c.height,
                         c.accuracy);
                return send({GameAction::TargetedMissileAttack{{Guid{c.target}, c.height, c.accuracy}}});
            },
            [&](C::SetCharacterOption& c) { return set_character_option(*this, c.option, c.enabled); },
            [&](C::ChangeCombatMode& c) {
                commands_log.info(">>> Changing combat mode to: {}", c.mode);
                return send({GameAction::ChangeCombatMode{{c.mode}}});
            },
            [&](C::CancelAttack&) {
                commands_log.info(">>> Canceling attack");
                return send({GameAction::CancelAttack{}});
            },
            [&](C::RequestDebugSnapshot& c) {
                // This line prints the guid without a 0x prefix.
                commands_log.info(">>> Client requested Debug Snapshot for {:08X}", c.guid.value);
                // Only an entity the world reports as visible is copied into a DebugSnapshot
                // event; an unknown guid emits nothing, and this command never sends.
                if (const vornacle_world::Entity* entity = world.get_visible_entity(c.guid)) {
                    emit({ClientViewEvent::DebugSnapshot{*entity}});
                }
                return ready_success();
            },
            [](auto&) { return ready_success(); },  // routed elsewhere
        },
        command.value);
}

}  // namespace vornacle_core::client
