/*
 * Tests the miscellaneous events. An error code with no name, 85, keeps its raw value, so a
 * use-done holding it never equals None and packs back unchanged. A confirmation request
 * round-trips, formats every field, and fails on type 8 or a lone word. The done event reads type
 * 4 as Fellowship and rejects 8, and a popup is a string16.
 */
#include "vornacle_protocol/messages/misc/events.hpp"

#include <gtest/gtest.h>

#include "vornacle_protocol/testing/records.hpp"

namespace vornacle_protocol {
namespace {

using vornacle_protocol::testing::words;

TEST(ProtocolMisc, ErrorEventsKeepUnnamedCodes) {
    const Bytes too_busy = words({0x1D});
    Reader r(too_busy);
    // The word 0x1D reads as YoureTooBusy.
    EXPECT_EQ(r.read<UseDoneEventData>()->error, WeenieError::YoureTooBusy);

    // 85 has no name: it stays 85, never None (which would read as a finished use).
    const Bytes unnamed = words({85});
    Reader u(unnamed);
    const auto done = u.read<UseDoneEventData>();
    ASSERT_TRUE(done);
    EXPECT_NE(done->error, WeenieError::None);
    EXPECT_EQ(to_bytes(*done), unnamed);

    const WeenieErrorWithStringEventData with_string{WeenieError::YoureTooBusy, "Bob"};
    const Bytes bytes = to_bytes(with_string);
    Reader s(bytes);
    EXPECT_EQ(s.read<WeenieErrorWithStringEventData>(), with_string);
    EXPECT_EQ(to_bytes(WeenieErrorEventData{WeenieError::YoureTooBusy}), too_busy);
}

TEST(ProtocolMisc, ConfirmationRequestRejectsTypeAboveSeven) {
    const CharacterConfirmationRequestEventData request{ConfirmationType::YesNo, 42, "Sure?"};
    Bytes bytes = to_bytes(request);
    Reader r(bytes);
    EXPECT_EQ(r.read<CharacterConfirmationRequestEventData>(), request);
    EXPECT_EQ(fmt::format("{}", request),
              "CharacterConfirmationRequestEventData { confirmation_type: YesNo, context: 42, text: \"Sure?\" }");

    // Byte 0 is the low byte of the type word, so this makes the type 8. The failed read leaves
    // the cursor at 0.
    bytes[0] = 8;
    Reader bad(bytes);
    EXPECT_EQ(bad.read<CharacterConfirmationRequestEventData>(), std::nullopt);
    EXPECT_EQ(bad.cursor(), 0u);

    const Bytes seven = words({7});
    Reader short_reader(seven);
    EXPECT_EQ(short_reader.read<CharacterConfirmationRequestEventData>(), std::nullopt);
}

TEST(ProtocolMisc, ConfirmationDone) {
    const Bytes bytes = words({4, 9});
    Reader r(bytes);
    EXPECT_EQ(r.read<CharacterConfirmationDoneEventData>(),
              (CharacterConfirmationDoneEventData{ConfirmationType::Fellowship, 9}));
    const Bytes bad_bytes = words({8, 9});
    Reader bad(bad_bytes);
    EXPECT_EQ(bad.read<CharacterConfirmationDoneEventData>(), std::nullopt);
}

TEST(ProtocolMisc, PopupIsAString16) {
    // The u16 length 3 and the three characters make 5 bytes, and three zeros pad the total to 8.
    EXPECT_EQ(to_bytes(PopupStringEventData{"hey"}), (Bytes{3, 0, 'h', 'e', 'y', 0, 0, 0}));
}

}  // namespace
}  // namespace vornacle_protocol
