/*
 * Tests that the sound and effect payloads share one 12-byte little-endian layout, that short
 * input fails, and what the debug text looks like.
 */
#include "vornacle_protocol/messages/effects/types.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace vornacle_protocol {
namespace {

TEST(ProtocolEffects, SoundAndEffectShareTheTwelveByteShape) {
    const PlaySoundData sound{Guid{0x50000001}, 0x2A, 0.5f};
    const PlayEffectData effect{Guid{0x50000001}, 0x2A, 0.5f};
    // The target 0x50000001 encodes as 01 00 00 50, the id 0x2A as 2A 00 00 00, and 0.5f as 00 00
    // 00 3F.
    const Bytes expected{0x01, 0x00, 0x00, 0x50, 0x2A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3F};
    EXPECT_EQ(to_bytes(sound), expected);
    EXPECT_EQ(to_bytes(effect), expected);

    Reader r(expected);
    EXPECT_EQ(r.read<PlaySoundData>(), sound);
    EXPECT_EQ(r.remaining(), 0u);
    Reader e(expected);
    EXPECT_EQ(e.read<PlayEffectData>(), effect);
}

TEST(ProtocolEffects, ElevenBytesYieldNothing) {
    const Bytes bytes(11, 0);
    Reader r(bytes);
    EXPECT_EQ(r.read<PlaySoundData>(), std::nullopt);
    EXPECT_EQ(r.read<PlayEffectData>(), std::nullopt);
    // Both failed reads leave the cursor at 0.
    EXPECT_EQ(r.cursor(), 0u);
}

TEST(ProtocolEffects, DebugForm) {
    EXPECT_EQ(fmt::format("{}", PlayEffectData{Guid{1}, 2, 1.5f}),
              "PlayEffectData { target: 0x00000001, script_id: 2, speed: 1.5 }");
}

}  // namespace
}  // namespace vornacle_protocol
