// Feeds arbitrary bytes to the character-screen, chat, chat-server, combat and
// miscellaneous readers. Whatever a reader accepts is written again and must read back;
// records without lossy text (chat-server messages, room tables, interrogation
// responses) must read back equal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "vornacle_protocol/messages/character/types.hpp"
#include "vornacle_protocol/messages/chat/actions.hpp"
#include "vornacle_protocol/messages/chat/events.hpp"
#include "vornacle_protocol/messages/chat/quorin.hpp"
#include "vornacle_protocol/messages/chat/types.hpp"
#include "vornacle_protocol/messages/combat/actions.hpp"
#include "vornacle_protocol/messages/combat/events.hpp"
#include "vornacle_protocol/messages/misc/actions.hpp"
#include "vornacle_protocol/messages/misc/events.hpp"
#include "vornacle_protocol/messages/misc/types.hpp"

namespace vp = vornacle_protocol;

namespace {

// Reads one T from offset 0 of the whole input. A rejected read must leave the cursor at 0; an
// accepted record is written again with to_bytes and must be accepted again. With kExact set, the
// second read must also compare equal to the first; without it, only acceptance is required.
template <class T, bool kExact = false>
void check(std::span<const std::uint8_t> bytes) {
    vp::Reader r(bytes);
    const auto record = r.read<T>();
    if (!record) {
        // Any bytes a failed read consumed abort the run, so every reader must rewind on its own
        // failure paths.
        if (r.cursor() != 0) std::abort();
        return;
    }
    // Only the record is written, so input bytes past its end never reach the second read.
    const vp::Bytes again = vp::to_bytes(*record);
    vp::Reader back(again);
    const auto reread = back.read<T>();
    if (!reread) std::abort();
    if constexpr (kExact) {
        if (!(*reread == *record)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    // Each call parses the same input independently from its first byte; the first three compare
    // exactly, the rest only need to read back.
    check<vp::QuorinChatMessageData, true>(bytes);
    check<vp::SetQuorinChatChannelsEventData, true>(bytes);
    check<vp::DddInterrogationResponseData, true>(bytes);
    check<vp::CharacterListData>(bytes);
    check<vp::CharacterCreateRequestData>(bytes);
    check<vp::CharacterCreateResponseData>(bytes);
    check<vp::HearSpeechData>(bytes);
    check<vp::HearRangedSpeechData>(bytes);
    check<vp::TellEventData>(bytes);
    check<vp::ChannelBroadcastEventData>(bytes);
    check<vp::ChatChannelActionData>(bytes);
    check<vp::DefenderNotificationEventData>(bytes);
    check<vp::AttackerNotificationEventData>(bytes);
    check<vp::TargetedMeleeAttackActionData>(bytes);
    check<vp::CharacterConfirmationRequestEventData>(bytes);
    check<vp::ConfirmationResponseActionData>(bytes);
    return 0;
}
