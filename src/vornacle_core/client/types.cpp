/*
 * Formats a ClientState for debug output by visiting its phase. Each phase prints its bare name,
 * except CharacterSelection, which wraps its character list, formatted by the writer's value
 * routine, in parentheses.
 */
#include "vornacle_core/client/types.hpp"

#include "vornacle_common/overloaded.hpp"

namespace vornacle_core::client {

void describe_to(vornacle_common::DebugWriter& d, const ClientState& state) {
    // Every phase has its own case and there is no generic fallback, so a phase added to the
    // variant will not compile until it gets a case here.
    std::visit(vornacle_common::overloaded{
                   [&](const ClientState::Connected&) { d.raw("Connected"); },
                   [&](const ClientState::CharacterSelection& s) {
                       d.raw("CharacterSelection(");
                       d.value(s.characters);
                       d.raw(")");
                   },
                   [&](const ClientState::EnteringWorld&) { d.raw("EnteringWorld"); },
                   [&](const ClientState::InWorld&) { d.raw("InWorld"); },
                   [&](const ClientState::Disconnected&) { d.raw("Disconnected"); },
               },
               state.value);
}

}  // namespace vornacle_core::client
