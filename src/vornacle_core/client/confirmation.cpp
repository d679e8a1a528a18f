// The active confirmation: answering it, and following the server's requests and closings.
#include <utility>

#include "vornacle_common/log.hpp"
#include "vornacle_core/client/logs.hpp"
#include "vornacle_core/client/runtime.hpp"

namespace vornacle_core::client {

namespace {


using vornacle_common::ConfirmationType;
using vornacle_protocol::ConfirmationResponseActionData;
using vornacle_protocol::GameAction;

// Questions the server still waits on after closing them: they are refused explicitly.
bool needs_refusal_when_done(ConfirmationType type) {
    // Every enumerator is listed and there is no default, so a compiler's switch warning can
    // report a type added later that is in neither group.
    switch (type) {
        case ConfirmationType::AlterSkill:
        case ConfirmationType::AlterAttribute:
        case ConfirmationType::CraftInteraction:
        case ConfirmationType::Augmentation:
        case ConfirmationType::YesNo: return true;
        case ConfirmationType::Undefined:
        case ConfirmationType::SwearAllegiance:
        case ConfirmationType::Fellowship: return false;
    }
    // Reached only for a value outside the listed enumerators, such as one cast from an
    // out-of-range integer; it gets no refusal.
    return false;
}

}  // namespace

void ClientRuntime::emit_active_character_confirmation_updated() {
    emit({ClientViewEvent::ActiveCharacterConfirmationUpdated{active_confirmation}});
}

// With no open question, it reports a client-side action result and returns success, sending
// nothing and logging nothing.
asio::awaitable<Result<void>> ClientRuntime::respond_to_confirmation(bool accept) {
    if (!active_confirmation) {
        emit_action_result(ActionResultSource::Client,
                           {ActionResultReason::General{"No active confirmation request to answer."}});
        co_return Result<void>{};
    }
    const ActiveCharacterConfirmation& active = *active_confirmation;
    commands_log.info(">>> Responding to confirmation {} (context 0x{:08X}) with {}", active.confirmation_type, active.context,
             accept);
    auto sent = co_await send_game_action(
        GameAction{GameAction::ConfirmationResponse{{active.confirmation_type, active.context, accept}}});
    if (!sent) co_return sent;  // still active: it can be answered again
    // The question is cleared and the empty state emitted only after the send succeeds; on failure
    // neither happens.
    active_confirmation.reset();
    emit_active_character_confirmation_updated();
    co_return Result<void>{};
}

// A new request replaces any earlier one without answering it, and the view always receives the
// new question.
void ClientRuntime::on_confirmation_request(const vornacle_protocol::CharacterConfirmationRequestEventData& request) {
    active_confirmation = ActiveCharacterConfirmation{request.confirmation_type, request.context, request.text};
    emit_active_character_confirmation_updated();
}

asio::awaitable<Result<void>> ClientRuntime::on_confirmation_done(
    const vornacle_protocol::CharacterConfirmationDoneEventData& done) {
    // A closing with nothing open, or with another type or context, is ignored: no send, no event,
    // success.
    if (!active_confirmation || active_confirmation->confirmation_type != done.confirmation_type ||
        active_confirmation->context != done.context) {
        co_return Result<void>{};
    }
    if (needs_refusal_when_done(done.confirmation_type)) {
        // The refusal echoes the closed question's type and context with false. If the send fails,
        // the error returns before the reset, so the question stays active and the incoming
        // message counts as failed.
        auto sent = co_await session.send_action(
            GameAction{GameAction::ConfirmationResponse{{done.confirmation_type, done.context, false}}});
        if (!sent) co_return sent;
    }
    // Both paths that reach here, refused or not, clear the question and emit one update with no
    // confirmation.
    active_confirmation.reset();
    emit_active_character_confirmation_updated();
    co_return Result<void>{};
}

}  // namespace vornacle_core::client
