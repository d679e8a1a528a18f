#include "vornacle_protocol/messages/game_message.hpp"

#include "vornacle_common/log.hpp"

namespace vornacle_protocol {

static_assert(std::variant_size_v<GameMessage::Value> == 69, "every kind of the protocol, plus Unknown");
namespace {

const vornacle_common::Logger log{"vornacle_protocol::messages::game_message::unpack"};

}  // namespace

void BootAccountData::pack(Writer& w) const {
    if (reason) write_string16(w, *reason);
}

std::optional<BootAccountData> BootAccountData::unpack(Reader& r) {
    if (r.remaining() == 0) return BootAccountData{};
    auto reason = read_string16(r);
    if (!reason) return std::nullopt;
    return BootAccountData{std::move(*reason)};
}

void GameMessage::pack(Writer& w) const { envelope::write_alternative(w, value); }

std::optional<GameMessage> GameMessage::unpack(Reader& r) {
    auto opcode = r.scalar<std::uint32_t>();
    if (!opcode) return std::nullopt;
    if (*opcode == kCharacterDeleteOpcode && r.remaining() == 0) return GameMessage{CharacterDeleteResponse{}};
    using Table = envelope::Table<Value>;
    if (!Table::find(*opcode)) {
        log.warn("<<< Unknown Opcode: {:08X} Data Len: {}", *opcode, r.remaining());
    }
    auto value = Table::read(*opcode, r);
    if (!value) return std::nullopt;
    return GameMessage{std::move(*value)};
}

}  // namespace vornacle_protocol
