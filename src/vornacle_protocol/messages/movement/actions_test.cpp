/*
 * Round-trip tests for the four client movement reports. Each report is written either behind a
 * 12-byte game-action header or on its own. The bytes are compared with a hand-built little-endian
 * layout, read back from their offset, and then cut short to find where a read fails. The reports
 * that carry a position also check that their trailing alignment counts from the start of the
 * whole buffer, not from the payload.
 */
#include "vornacle_protocol/messages/movement/actions.hpp"

#include <gtest/gtest.h>

#include "vornacle_protocol/messages/movement/testing/le_bytes.hpp"

namespace vornacle_protocol {
namespace {

using vornacle_common::WorldPosition;
using movement_test::LeBytes;
using movement_test::read_at;

// Packs to 32 bytes: the landblock id, three coordinate floats and four rotation floats, as the
// expected layouts below spell out.
const WorldPosition kPos{0xA9B40021, {84.0f, 12.5f, 40.005f}, {1.0f, 0.0f, 0.0f, 0.0f}};

// The first 12 bytes of a game-action message: 0xF7B1, the action sequence, the action opcode.
template <class T>
Bytes in_action(std::uint32_t opcode, const T& payload) {
    // The payload is appended to the same buffer after the 12 header bytes, so the Writer sees it
    // start at 12 and any align4 inside counts from offset 0 of the message.
    Bytes out = LeBytes{}.u32(0xF7B1).u32(42).u32(opcode).bytes;
    Writer w(out);
    w.write(payload);
    return out;
}

TEST(ProtocolMovement, EmptyMoveToStateInActionIs48PayloadBytes) {
    const MoveToStateActionData report{{}, kPos, 1, 2, 3, 4, 1};
    const Bytes msg = in_action(0xF61C, report);
    LeBytes expected;
    // The u32(0) is the empty raw motion state: flags with no bits set and nothing after them.
    expected.u32(0xF7B1).u32(42).u32(0xF61C).u32(0);
    expected.u32(kPos.landblock_id).f32(84.0f).f32(12.5f).f32(40.005f).f32(1).f32(0).f32(0).f32(0);
    // The payload ends at 12 + 45 = 57, so three zero bytes bring the message to 60, a multiple of
    // 4.
    expected.u16(1).u16(2).u16(3).u16(4).u8(1).zeros(3);
    EXPECT_EQ(msg, expected.bytes);
    EXPECT_EQ(msg.size() - 12, 48u);  // 4 + 32 + 8 + 1, then three zero bytes
    std::size_t end = 0;
    // Reading from 12 must consume the padding too, which leaves end at the message end.
    EXPECT_EQ(read_at<MoveToStateActionData>(msg, 12, &end), report);
    EXPECT_EQ(end, msg.size());
}

TEST(ProtocolMovement, MoveToStateCarriesARawState) {
    MoveToStateActionData report{{}, kPos, 9, 8, 7, 6, 0};
    report.raw_motion_state.flags = RawMotionFlags::CURRENT_STYLE | RawMotionFlags::FORWARD_COMMAND;
    report.raw_motion_state.current_style = 0x8000003D;
    report.raw_motion_state.forward_command = 0x45000005;
    report.raw_motion_state.commands = {{InterpretedMotionCommand{0x13}, 0x8001, 1.0f}};
    const Bytes msg = in_action(0xF61C, report);
    // 12 + 8 bytes for the raw state with two fields and one command, 41 for position, sequences
    // and contact byte, then 3 padding bytes: 76 in all.
    EXPECT_EQ(msg.size(), 12u + 12 + 8 + 41 + 3);
    EXPECT_EQ(read_at<MoveToStateActionData>(msg, 12), report);

    // Cut just before the contact byte.
    const Bytes cut(msg.begin(), msg.end() - 4);
    std::size_t end = 99;
    // Without the contact byte the read fails, and end is expected to stay at the start offset 12.
    EXPECT_EQ(read_at<MoveToStateActionData>(cut, 12, &end), std::nullopt);
    EXPECT_EQ(end, 12u);
    // The padding itself may be missing.
    EXPECT_EQ(read_at<MoveToStateActionData>(Bytes(msg.begin(), msg.end() - 3), 12), report);
}

TEST(ProtocolMovement, AutonomousPositionAtOffsetTwelve) {
    const AutonomousPositionActionData report{kPos, 0x10, 0x20, 0x30, 0x40, 1};
    const Bytes msg = in_action(0xF753, report);
    ASSERT_EQ(msg.size(), 12u + 41 + 3);
    // The last 12 bytes are the four sequences, the contact byte at offset 52, and padding from 53
    // up to 56.
    EXPECT_EQ(Bytes(msg.end() - 12, msg.end()), LeBytes{}.u16(0x10).u16(0x20).u16(0x30).u16(0x40).u8(1).zeros(3).bytes);
    std::size_t end = 0;
    EXPECT_EQ(read_at<AutonomousPositionActionData>(msg, 12, &end), report);
    EXPECT_EQ(end % 4, 0u);
    EXPECT_EQ(end, msg.size());
    // Dropping the contact byte together with the padding fails the read.
    EXPECT_EQ(read_at<AutonomousPositionActionData>(Bytes(msg.begin(), msg.end() - 4), 12), std::nullopt);

    // Written on its own at an odd offset, the padding still counts from the buffer start.
    Bytes odd{0xEE};
    Writer w(odd);
    w.write(report);
    // One prefix byte plus 41 payload bytes ends at 42, so only two padding bytes are added to
    // reach 44.
    EXPECT_EQ(odd.size(), 44u);
    EXPECT_EQ(read_at<AutonomousPositionActionData>(odd, 1, &end), report);
    EXPECT_EQ(end, 44u);
}

TEST(ProtocolMovement, JumpAndAutonomyLevel) {
    const JumpActionData jump{0.75f, {0, 0, 9.5f}, 1, 2, 3, 4, Guid{}, 0};
    // Jump has no alignment: 4 + 12 + 8 + 4 + 4 = 32 bytes, with the default guid written as four
    // zero bytes.
    const Bytes bytes = to_bytes(jump);
    EXPECT_EQ(bytes, LeBytes{}.f32(0.75f).f32(0).f32(0).f32(9.5f).u16(1).u16(2).u16(3).u16(4).u32(0).u32(0).bytes);
    EXPECT_EQ(read_at<JumpActionData>(bytes, 0), jump);
    EXPECT_EQ(read_at<JumpActionData>(Bytes(bytes.begin(), bytes.end() - 1), 0), std::nullopt);

    const AutonomyLevelActionData level{2};
    EXPECT_EQ(to_bytes(level), (Bytes{2, 0, 0, 0}));
    EXPECT_EQ(read_at<AutonomyLevelActionData>(Bytes{2, 0, 0, 0}, 0), level);
    // Three bytes cannot hold the u32 level, so the read fails.
    EXPECT_EQ(read_at<AutonomyLevelActionData>(Bytes{2, 0, 0}, 0), std::nullopt);
}

}  // namespace
}  // namespace vornacle_protocol
