// Arbitrary bytes as a received game message: no crash, no unbounded allocation,
// and what the reader accepts packs to bytes that it accepts again. (Equal bytes are
// not promised: a text that begins with the Windows-1252 letters of a byte-order
// mark reads back as UTF-16.)
#include <cstdint>
#include <cstdlib>

#include "vornacle_common/log.hpp"
#include "vornacle_protocol/messages/game_message.hpp"

using vornacle_protocol::Bytes;
using vornacle_protocol::GameMessage;
using vornacle_protocol::Reader;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (vornacle_common::set_log_level(spdlog::level::off), true);
    (void)quiet;
    Reader r({data, size});
    auto message = GameMessage::unpack(r);
    if (!message) return 0;
    const Bytes packed = vornacle_protocol::to_bytes(*message);
    Reader again(packed);
    auto reread = GameMessage::unpack(again);
    if (!reread) std::abort();
    return 0;
}
