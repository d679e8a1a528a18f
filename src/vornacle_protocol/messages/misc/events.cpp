/*
 * Writes and reads the confirmation request and done events. Both start with a u32 type and a u32
 * context, and the request then carries a string16 text. Each reader checks the 8 fixed bytes
 * first and fails when from_repr rejects the type.
 */
#include "vornacle_protocol/messages/misc/events.hpp"

namespace vornacle_protocol {

void CharacterConfirmationRequestEventData::pack(Writer& w) const {
    w.scalar(vornacle_common::to_repr(confirmation_type));
    w.scalar(context);
    write_string16(w, text);
}

std::optional<CharacterConfirmationRequestEventData> CharacterConfirmationRequestEventData::unpack(Reader& r) {
    // The 8 bytes cover only type and context. The text's length is left to read_string16, whose
    // failure fails the request.
    if (r.remaining() < 8) return std::nullopt;
    auto type = vornacle_common::from_repr<ConfirmationType>(*r.scalar<std::uint32_t>());
    if (!type) return std::nullopt;
    const auto context = *r.scalar<std::uint32_t>();
    auto text = read_string16(r);
    if (!text) return std::nullopt;
    return CharacterConfirmationRequestEventData{*type, context, std::move(*text)};
}

void CharacterConfirmationDoneEventData::pack(Writer& w) const {
    w.scalar(vornacle_common::to_repr(confirmation_type));
    w.scalar(context);
}

std::optional<CharacterConfirmationDoneEventData> CharacterConfirmationDoneEventData::unpack(Reader& r) {
    if (r.remaining() < 8) return std::nullopt;
    auto type = vornacle_common::from_repr<ConfirmationType>(*r.scalar<std::uint32_t>());
    if (!type) return std::nullopt;
    return CharacterConfirmationDoneEventData{*type, *r.scalar<std::uint32_t>()};
}

}  // namespace vornacle_protocol
