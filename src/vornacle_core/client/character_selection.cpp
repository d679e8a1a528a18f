#include "vornacle_core/client/character_selection.hpp"

#include "vornacle_common/log.hpp"

namespace vornacle_core::client {

namespace {
const vornacle_common::Logger log{"vornacle_core::client::character_selection"};
}

std::string CharacterSelectionState::handle_boot_account(const std::optional<std::string>& reason) {
    pending_operation.reset();
    const std::string text = reason.value_or("");
    log.warn("Boot Account received: {}", text);
    return text;
}

CharacterErrorKind CharacterSelectionState::handle_character_error(std::uint32_t code) const {
    log.warn("Character Error received: 0x{:08X}", code);
    return vornacle_common::from_repr<CharacterErrorKind>(code).value_or(CharacterErrorKind::None);
}

}  // namespace vornacle_core::client
