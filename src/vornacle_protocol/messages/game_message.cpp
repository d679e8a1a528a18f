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

namespace {

using Table = envelope::Table<GameMessage::Value>;

// The rare roads, out of the hot one: a response to a character delete (its opcode with
// nothing after it) and an opcode outside the table.
[[gnu::noinline]] bool unpack_rare(std::uint32_t opcode, std::optional<std::size_t> index, Reader& r,
                                   GameMessage::Value& value, envelope::Scratch<GameMessage::Value>* kinds) {
    if (opcode == kCharacterDeleteOpcode && r.remaining() == 0) {
        envelope::hold_alternative<GameMessage::CharacterDeleteResponse>(value, kinds);
        return true;
    }
    if (!index) log.warn("<<< Unknown Opcode: {:08X} Data Len: {}", opcode, r.remaining());
    return Table::read_into(index, opcode, r, value, kinds);
}

}  // namespace

envelope::Scratch<GameMessage::Value>* GameMessage::Scratch::make_kinds() {
    kinds_ = std::make_unique<envelope::Scratch<Value>>();
    return kinds_.get();
}

bool GameMessage::unpack_into(Reader& r, GameMessage& out, Scratch* scratch) {
    const auto start = r.cursor();
    auto opcode = r.scalar<std::uint32_t>();
    if (!opcode) return false;
    envelope::Scratch<Value>* kinds = scratch != nullptr ? scratch->kinds() : nullptr;
    const auto index = Table::find(*opcode);
    const bool ok = index && *opcode != kCharacterDeleteOpcode ? Table::read_into(index, *opcode, r, out.value, kinds)
                                                               : unpack_rare(*opcode, index, r, out.value, kinds);
    if (!ok) r.set_cursor(start);
    return ok;
}

std::optional<GameMessage> GameMessage::unpack(Reader& r) {
    return read_in_place<GameMessage>([&](GameMessage& out) { return unpack_into(r, out); });
}

}  // namespace vornacle_protocol
