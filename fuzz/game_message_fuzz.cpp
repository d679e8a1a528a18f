// Arbitrary bytes as a received game message: no crash, no unbounded allocation, what
// the reader accepts packs to bytes that it accepts again, and a decode into a message
// kept from earlier inputs (with the records of every kind they met) gives what a fresh
// decode gives. (Equal bytes are not promised: a text that begins with the Windows-1252
// letters of a byte-order mark reads back as UTF-16.)
#include <cstdint>
#include <cstdlib>
#include <string>

#include "vornacle_common/describe.hpp"
#include "vornacle_common/log.hpp"
#include "vornacle_protocol/messages/game_message.hpp"

using vornacle_protocol::Bytes;
using vornacle_protocol::GameMessage;
using vornacle_protocol::Reader;

namespace {

// Compared by their debug forms, which show every member and in which a NaN equals itself.
std::string debug_form(const GameMessage& message) {
    std::string out;
    vornacle_common::DebugWriter d(out);
    d.value(message);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (vornacle_common::set_log_level(spdlog::level::off), true);
    (void)quiet;
    static GameMessage kept;
    static GameMessage::Scratch scratch;

    Reader r({data, size});
    auto message = GameMessage::unpack(r);
    Reader into({data, size});
    const bool kept_ok = GameMessage::unpack_into(into, kept, &scratch);
    if (kept_ok != message.has_value() || into.cursor() != r.cursor()) std::abort();
    if (!message) return 0;
    if (debug_form(kept) != debug_form(*message)) std::abort();

    const Bytes packed = vornacle_protocol::to_bytes(*message);
    Reader again(packed);
    auto reread = GameMessage::unpack(again);
    if (!reread) std::abort();
    return 0;
}
