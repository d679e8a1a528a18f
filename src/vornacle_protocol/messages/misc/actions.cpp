/*
 * Writes and reads the confirmation answer as three u32 words: type, context and accepted. Reading
 * checks all 12 bytes first and fails when from_repr rejects the type.
 */
#include "vornacle_protocol/messages/misc/actions.hpp"

namespace vornacle_protocol {

void ConfirmationResponseActionData::pack(Writer& w) const {
    w.scalar(vornacle_common::to_repr(confirmation_type));
    w.scalar(context);
    w.boolean<std::uint32_t>(accepted);
}

std::optional<ConfirmationResponseActionData> ConfirmationResponseActionData::unpack(Reader& r) {
    if (r.remaining() < 12) return std::nullopt;
    auto type = vornacle_common::from_repr<ConfirmationType>(*r.scalar<std::uint32_t>());
    if (!type) return std::nullopt;
    const auto context = *r.scalar<std::uint32_t>();
    return ConfirmationResponseActionData{*type, context, *r.boolean<std::uint32_t>()};
}

}  // namespace vornacle_protocol
