// Feeds arbitrary bytes to the player-description and magic-event readers, as a game
// message whose payload starts after the 16-byte event header. What the description
// reader accepts is written again, and the writer's output must read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "vornacle_protocol/messages/magic/events.hpp"
#include "vornacle_protocol/messages/player/events.hpp"
#include "vornacle_protocol/messages/player/types.hpp"

namespace vp = vornacle_protocol;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> message(data, size);
    constexpr std::size_t kHeader = 16;
    const std::size_t start = size < kHeader ? size : kHeader;
    const vp::Guid target{0x50000001};

    vp::Reader r(message, start);
    if (auto description = vp::PlayerDescriptionEventData::unpack(r, target, 1)) {
        vp::Bytes again(message.begin(), message.begin() + start);
        vp::Writer w(again);
        description->pack(w);
        vp::Reader back(again, start);
        if (!vp::PlayerDescriptionEventData::unpack(back, target, 1)) std::abort();
    }

    vp::Reader magic(message, start);
    (void)vp::MagicUpdateMultipleEnchantmentsEventData::unpack(magic, target, 1);
    magic.set_cursor(start);
    (void)vp::MagicDispelMultipleEnchantmentsEventData::unpack(magic, target, 1);
    magic.set_cursor(start);
    (void)magic.read<vp::PublicStatUpdate<vp::UpdateSkill>>();
    return 0;
}
