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

}  // namespace

envelope::Scratch<GameMessage::Value>* GameMessage::Scratch::make_kinds() {
    kinds_ = std::make_unique<envelope::Scratch<Value>>();
    return kinds_.get();
}

bool GameMessage::unpack_into(Reader& r, GameMessage& out, Scratch* scratch) {
    // The common road ends in the reader of its kind and keeps nothing of its own to undo:
    // an opcode of the table, and the scratch (if any) already made.
    const std::size_t start = r.cursor();
    if (r.remaining() >= 4 && (scratch == nullptr || scratch->kinds_)) [[likely]] {
        const auto opcode = detail::load<std::uint32_t>(r.data().data() + start);
        const auto index = Table::find(opcode);
        if (index && opcode != kCharacterDeleteOpcode) [[likely]] {
            r.set_cursor(start + 4);
            return Table::read_known_into(*index, r, out.value, scratch != nullptr ? scratch->kinds_.get() : nullptr,
                                          start);
        }
    }
    return unpack_other(r, out, scratch);
}

// The other roads: a cut opcode, a scratch's first use, a response to a character delete
// (its opcode with nothing after it) and an opcode outside the table.
bool GameMessage::unpack_other(Reader& r, GameMessage& out, Scratch* scratch) {
    const auto start = r.cursor();
    auto opcode = r.scalar<std::uint32_t>();
    if (!opcode) return false;
    envelope::Scratch<Value>* kinds = scratch != nullptr ? scratch->kinds() : nullptr;
    if (*opcode == kCharacterDeleteOpcode && r.remaining() == 0) {
        envelope::hold_alternative<CharacterDeleteResponse>(out.value, kinds);
        return true;
    }
    const auto index = Table::find(*opcode);
    if (!index) log.warn("<<< Unknown Opcode: {:08X} Data Len: {}", *opcode, r.remaining());
    if (Table::read_into(index, *opcode, r, out.value, kinds)) return true;
    r.set_cursor(start);
    return false;
}

std::optional<GameMessage> GameMessage::unpack(Reader& r) {
    return read_in_place<GameMessage>([&](GameMessage& out) { return unpack_into(r, out); });
}

}  // namespace vornacle_protocol
