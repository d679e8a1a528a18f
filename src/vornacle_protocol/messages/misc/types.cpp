#include "vornacle_protocol/messages/misc/types.hpp"

namespace vornacle_protocol {

void MostlyConsecutiveIntSet::pack(Writer& w) const {
    w.scalar(iterations);
    for (const std::int32_t value : values) w.scalar(value);
}

std::optional<MostlyConsecutiveIntSet> MostlyConsecutiveIntSet::unpack(Reader& r) {
    auto iterations = r.scalar<std::int32_t>();
    if (!iterations) return std::nullopt;
    MostlyConsecutiveIntSet out{*iterations, {}};
    if (*iterations <= 0) return out;
    // The running sum wraps in 32 bits, so it is kept unsigned and compared as signed;
    // every pass consumes 4 bytes, so the input bounds the loop.
    std::uint32_t sum = 0;
    do {
        auto value = r.scalar<std::int32_t>();
        if (!value) return std::nullopt;
        out.values.push_back(*value);
        sum += *value < 0 ? static_cast<std::uint32_t>(~*value) : 1u;
    } while (static_cast<std::int32_t>(sum) < *iterations);
    return out;
}

}  // namespace vornacle_protocol
