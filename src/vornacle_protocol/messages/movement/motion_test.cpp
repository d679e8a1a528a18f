/*
 * Tests for UpdateMotion encoding. Events are written after a 4-byte opcode, as a message would
 * hold them, checked byte for byte, and read back from offset 4. walking_event supplies a base
 * event with an interpreted state, and each test edits it. The edits change the type byte, add or
 * drop a sticky guid, swap in each fixed-size body, or cut the buffer to find where reads fail.
 */
#include "vornacle_protocol/messages/movement/motion.hpp"

#include <gtest/gtest.h>

#include "vornacle_protocol/messages/movement/testing/le_bytes.hpp"

namespace vornacle_protocol {
namespace {

using movement_test::LeBytes;
using movement_test::read_at;

constexpr std::uint32_t kUpdateMotionOpcode = 0xF74C;

// A message buffer as the envelope lays it out: opcode, then the payload.
Bytes in_message(const MovementEventData& event) {
    // Starting with the opcode makes the payload begin at offset 4, so the event's align4 counts
    // from the message start as it would in a real message.
    Bytes out = LeBytes{}.u32(kUpdateMotionOpcode).bytes;
    Writer w(out);
    w.write(event);
    return out;
}

MovementEventData walking_event() {
    // With two state fields set, the interpreted state is 8 bytes: u32 flags, u16 style, u16
    // forward command.
    InterpretedMotionState state;
    state.flags = MovementStateFlags::CURRENT_STYLE | MovementStateFlags::FORWARD_COMMAND;
    state.current_style = 0x3D;
    state.forward_command = InterpretedMotionCommand{5};
    MovementEventData e;
    e.guid = Guid{0x50000001};
    e.object_instance_sequence = 0x1111;
    e.movement_sequence = 0x2222;
    e.server_control_sequence = 0x3333;
    e.is_autonomous = true;
    // Type 2 on the wire. It is not one of types 6-9, so it pairs with MovementInvalid and keeps
    // its value when written.
    e.movement_type = MovementType::InterpretedCommand;
    // 0x40 leaves the sticky bit clear, so no guid is read after the state.
    e.motion_flags = 0x40;
    e.current_style = 0x3D;
    e.data = MovementInvalid{state, std::nullopt};
    return e;
}

TEST(ProtocolMovement, UpdateMotionOffsetsInsideMessage) {
    const MovementEventData event = walking_event();
    const Bytes msg = in_message(event);
    const Bytes expected = LeBytes{}
                               .u32(kUpdateMotionOpcode)
                               .u32(0x50000001)                  // 4
                               .u16(0x1111).u16(0x2222).u16(0x3333)  // 8, 10, 12
                               .u8(1)                            // 14
                               .u8(0)                            // 15: alignment
                               .u8(2).u8(0x40).u16(0x3D)         // 16, 17, 18
                               .u32(0x3 | 0 << 7).u16(0x3D).u16(5)  // 20: interpreted state
                               .bytes;
    EXPECT_EQ(msg, expected);
    std::size_t end = 0;
    // Reading from 4 must land exactly on the message end, 4 + 12 + 4 + 8 = 28 bytes in all.
    EXPECT_EQ(read_at<MovementEventData>(msg, 4, &end), event);
    EXPECT_EQ(end, msg.size());
}

TEST(ProtocolMovement, UpdateMotionTypeTenOrMoreReadsAsInvalid) {
    for (std::uint8_t type : {std::uint8_t{10}, std::uint8_t{12}, std::uint8_t{0xFF}}) {
        Bytes msg = in_message(walking_event());
        // Offset 16 is the movement type byte; the rest of the message still holds the walking
        // state.
        msg[16] = type;
        auto e = read_at<MovementEventData>(msg, 4);
        ASSERT_TRUE(e) << int(type);
        EXPECT_EQ(e->movement_type, MovementType::Invalid);
        ASSERT_TRUE(std::holds_alternative<MovementInvalid>(e->data));
        // The body is still parsed as an interpreted state, so its forward command survives.
        EXPECT_EQ(std::get<MovementInvalid>(e->data).state.forward_command, InterpretedMotionCommand{5});
    }
}

TEST(ProtocolMovement, StickyObjectFollowsTheStateWhenFlaggedAndPresent) {
    MovementEventData e = walking_event();
    e.movement_type = MovementType::Invalid;
    e.motion_flags = kMotionFlagStickyObject;
    e.data = MovementInvalid{std::get<MovementInvalid>(e.data).state, Guid{0x80000ABC}};
    // The guid takes the last 4 bytes, after the 8-byte state at offset 20.
    const Bytes with_sticky = in_message(e);
    EXPECT_EQ(read_at<MovementEventData>(with_sticky, 4), e);

    // Flagged but missing (0 or 1-3 bytes left): absent, and the event still reads.
    for (std::size_t cut : {4u, 1u}) {
        // Cutting 4 bytes removes the guid; cutting 1 leaves 3 of its bytes, still fewer than the
        // 4 the reader needs.
        const Bytes shorter(with_sticky.begin(), with_sticky.end() - cut);
        auto back = read_at<MovementEventData>(shorter, 4);
        ASSERT_TRUE(back) << cut;
        EXPECT_EQ(std::get<MovementInvalid>(back->data).sticky_object, std::nullopt);
    }

    // Not flagged: the bytes after the state are left to the caller.
    Bytes unflagged = with_sticky;
    // Offset 17 is the motion-flags byte; clearing it leaves the guid bytes in place but unread.
    unflagged[17] = 0;
    std::size_t end = 0;
    auto back = read_at<MovementEventData>(unflagged, 4, &end);
    ASSERT_TRUE(back);
    EXPECT_EQ(std::get<MovementInvalid>(back->data).sticky_object, std::nullopt);
    // end stops after the state, 4 bytes short of the buffer.
    EXPECT_EQ(end, unflagged.size() - 4);

    // The world's re-read of object-description movement data uses the same reader.
    Reader r(with_sticky, 20);
    auto data = MovementInvalid::unpack_ext(r, kMotionFlagStickyObject);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->sticky_object, Guid{0x80000ABC});
}

TEST(ProtocolMovement, UpdateMotionHeaderDescribesItsData) {
    // A present sticky object sets its bit; other bits are carried unchanged.
    MovementEventData sticky = walking_event();
    std::get<MovementInvalid>(sticky.data).sticky_object = Guid{7};
    const Bytes msg = in_message(sticky);
    // 0x40 from walking_event with the sticky bit 0x01 added.
    EXPECT_EQ(msg[17], 0x41);
    auto back = read_at<MovementEventData>(msg, 4);
    ASSERT_TRUE(back);
    EXPECT_EQ(std::get<MovementInvalid>(back->data).sticky_object, Guid{7});

    // A type that does not match the data is written as the data's own type.
    MovementEventData turn = walking_event();
    // StopCompletely does not select TurnToHeading data, so the header is written with
    // TurnToHeading's own type, 9.
    turn.movement_type = MovementType::StopCompletely;
    turn.data = TurnToHeading{{0x10, 1.0f, 2.0f}};
    const Bytes turn_msg = in_message(turn);
    EXPECT_EQ(turn_msg[16], 9);
    auto turn_back = read_at<MovementEventData>(turn_msg, 4);
    ASSERT_TRUE(turn_back);
    EXPECT_EQ(turn_back->movement_type, MovementType::TurnToHeading);
    EXPECT_EQ(turn_back->data, turn.data);
}

// A body of `size` bytes reads back whole and fails one byte short, on its own and
// inside a motion event of `type`.
template <class T>
void expect_body(MovementType type, const T& body, std::size_t size) {
    SCOPED_TRACE(to_string(type));
    const Bytes bytes = to_bytes(body);
    ASSERT_EQ(bytes.size(), size);
    EXPECT_EQ(read_at<T>(bytes, 0), body);
    EXPECT_EQ(read_at<T>(Bytes(bytes.begin(), bytes.end() - 1), 0), std::nullopt);

    MovementEventData e = walking_event();
    e.movement_type = type;
    e.data = body;
    const Bytes msg = in_message(e);
    // 20 = opcode 4 + header 12 including its alignment byte + type, flags and style 4; the body
    // follows directly.
    EXPECT_EQ(msg.size(), 20 + size);
    EXPECT_EQ(read_at<MovementEventData>(msg, 4), e);
    // One byte short in a fixed body fails the whole event, unlike the optional sticky guid.
    EXPECT_EQ(read_at<MovementEventData>(Bytes(msg.begin(), msg.end() - 1), 4), std::nullopt);
}

TEST(ProtocolMovement, MovementDataBodies) {
    // The parameters pack to 28 bytes (a u32, then six floats) and the turn parameters to 12 (a
    // u32, then two floats), as the field-order checks below lay out.
    const MoveToParameters params{0x1EE0F, 0.6f, 0.0f, 3.4e38f, 1.0f, 15.0f, 0.0f};
    const Origin origin{Guid{0xA9B40021}, {84.0f, 12.5f, 40.005f}};
    const TurnToParameters turn{0x2, 1.0f, 3.14f};
    expect_body(MovementType::MoveToObject, MoveToObject{Guid{0x80001234}, origin, params, 1.25f}, 52);
    expect_body(MovementType::MoveToPosition, MoveToPosition{origin, params, 1.25f}, 48);
    expect_body(MovementType::TurnToObject, TurnToObject{Guid{0x80001234}, 1.5f, turn}, 20);
    expect_body(MovementType::TurnToHeading, TurnToHeading{turn}, 12);

    // Field order of the largest body.
    EXPECT_EQ(to_bytes(MoveToObject{Guid{1}, {Guid{2}, {3, 4, 5}}, {6, 7, 8, 9, 10, 11, 12}, 13}),
              LeBytes{}.u32(1).u32(2).f32(3).f32(4).f32(5).u32(6).f32(7).f32(8).f32(9).f32(10).f32(11).f32(12)
                  .f32(13).bytes);
    EXPECT_EQ(to_bytes(TurnToObject{Guid{1}, 2, {3, 4, 5}}), LeBytes{}.u32(1).f32(2).u32(3).f32(4).f32(5).bytes);
}

TEST(ProtocolMovement, UpdateMotionShortHeaderFails) {
    const Bytes msg = in_message(walking_event());
    // These are total buffer lengths including the opcode. 14 ends inside the 11-byte header, and
    // 15 and 16 leave no bytes for type, flags and style. 19 leaves 3 of those 4 bytes, and 22
    // leaves 2 of the 8 state bytes.
    for (std::size_t size : {std::size_t{14}, std::size_t{15}, std::size_t{16}, std::size_t{19}, std::size_t{22}}) {
        std::size_t end = 99;
        EXPECT_EQ(read_at<MovementEventData>(Bytes(msg.begin(), msg.begin() + size), 4, &end), std::nullopt) << size;
        // Each failure is expected to leave end at the start offset 4.
        EXPECT_EQ(end, 4u);
    }
}

}  // namespace
}  // namespace vornacle_protocol
