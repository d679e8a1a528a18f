/*
 * Round-trip tests for the movement wire records. Each test builds a RawMotionState or
 * InterpretedMotionState, compares the output of to_bytes with little-endian bytes built by
 * LeBytes, and reads the result back with read_at or a Reader. The raw record is a 32-bit word of
 * field bits and an item count, then the announced fields in bit order, then 8-byte items. The
 * interpreted record puts its count higher in the word, writes 16-bit commands before floats and
 * pads to four bytes counted from the start of the buffer. Stance lookups, wire enumerations and
 * debug strings are checked as well.
 */
#include "vornacle_protocol/messages/movement/types.hpp"

#include <gtest/gtest.h>

#include "vornacle_protocol/messages/movement/testing/le_bytes.hpp"

namespace vornacle_protocol {
namespace {

using movement_test::LeBytes;
using movement_test::read_at;

TEST(ProtocolMovement, RawStateWordLayout) {
    const RawMotionState empty;
    // With no flags and no items, the record is only the zero word.
    EXPECT_EQ(to_bytes(empty), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(read_at<RawMotionState>(to_bytes(empty), 0), empty);

    RawMotionState running;
    running.flags = RawMotionFlags::CURRENT_HOLD_KEY | RawMotionFlags::CURRENT_STYLE |
                    RawMotionFlags::FORWARD_COMMAND | RawMotionFlags::FORWARD_SPEED;
    running.current_hold_key = 2;
    running.current_style = 0x8000003E;
    running.forward_command = 0x45000005;
    running.forward_speed = 7.0f;
    const Bytes bytes = to_bytes(running);
    // 0x17 is bits 0, 1, 2 and 4, and the four fields follow in that bit order; the style and the
    // command are full 32-bit values here.
    EXPECT_EQ(bytes, LeBytes{}.u32(0x17).u32(2).u32(0x8000003E).u32(0x45000005).f32(7.0f).bytes);
    EXPECT_EQ(read_at<RawMotionState>(bytes, 0), running);

    RawMotionState one_item = running;
    one_item.commands = {{InterpretedMotionCommand{0x13}, 0x8001, 1.5f}};
    const Bytes with_item = to_bytes(one_item);
    ASSERT_EQ(with_item.size(), 28u);
    // One item puts a count of 1 at bit 11, so the word is 0x800 | 0x17 = 0x817. The 28 bytes are
    // the 4-byte word, 16 bytes of fields and one 8-byte item.
    EXPECT_EQ(LeBytes{}.u32(0x800 | 0x17).bytes, Bytes(with_item.begin(), with_item.begin() + 4));
    // Each item is a 16-bit command, a 16-bit value and a float, written after every field.
    EXPECT_EQ(Bytes(with_item.end() - 8, with_item.end()), LeBytes{}.u16(0x13).u16(0x8001).f32(1.5f).bytes);
    EXPECT_EQ(read_at<RawMotionState>(with_item, 0), one_item);
}

TEST(ProtocolMovement, RawStateEveryFieldInTableOrder) {
    RawMotionState s;
    // 0x7FF sets all eleven field bits, 0 to 10, so every field below is written.
    s.flags = RawMotionFlags::from_bits(0x7FF);
    s.current_hold_key = 1;
    s.current_style = 2;
    s.forward_command = 3;
    s.forward_hold_key = 4;
    s.forward_speed = 5.0f;
    s.sidestep_command = 6;
    s.sidestep_hold_key = 7;
    s.sidestep_speed = 8.0f;
    s.turn_command = 9;
    s.turn_hold_key = 10;
    s.turn_speed = 11.0f;
    s.commands = {{InterpretedMotionCommand{1}, 2, 3.0f}, {InterpretedMotionCommand{4}, 5, 6.0f}};
    const Bytes bytes = to_bytes(s);
    // Two items give 2 << 11 | 0x7FF = 0x17FF. The three speeds are floats and the other fields
    // are 32-bit words, in the order their bits run.
    EXPECT_EQ(bytes, LeBytes{}
                         .u32(2 << 11 | 0x7FF)
                         .u32(1).u32(2).u32(3).u32(4).f32(5.0f)
                         .u32(6).u32(7).f32(8.0f)
                         .u32(9).u32(10).f32(11.0f)
                         .u16(1).u16(2).f32(3.0f)
                         .u16(4).u16(5).f32(6.0f)
                         .bytes);
    std::size_t end = 0;
    EXPECT_EQ(read_at<RawMotionState>(bytes, 0, &end), s);
    // The end offset shows that the read consumed exactly the bytes that were written.
    EXPECT_EQ(end, bytes.size());
}

TEST(ProtocolMovement, RawStateWordAnnouncesThePresentFields) {
    // Flags that disagree with the fields would make the bytes unreadable: the word
    // follows the fields, so what is written reads back.
    RawMotionState s;
    // FORWARD_SPEED is set with no forward_speed value, and 0x1800 lies in the count bits while
    // the record holds no items.
    s.flags = RawMotionFlags::FORWARD_SPEED | RawMotionFlags::from_bits(0x1800);
    s.turn_command = 0x6500000D;
    const Bytes bytes = to_bytes(s);
    // The written word is 0x100, the turn command bit alone. It is built from the fields that hold
    // values and from the item count, not from the flags as they were set.
    EXPECT_EQ(bytes, LeBytes{}.u32(0x100).u32(0x6500000D).bytes);
    auto back = read_at<RawMotionState>(bytes, 0);
    ASSERT_TRUE(back);
    // Flags read back hold only the field bits, never the count.
    EXPECT_EQ(back->flags, RawMotionFlags(RawMotionFlags::TURN_COMMAND));
    EXPECT_EQ(back->turn_command, 0x6500000Du);
    EXPECT_FALSE(back->forward_speed);
}

TEST(ProtocolMovement, RawStateWritesNoMoreItemsThanItsCountHolds) {
    // 65536 items would overflow the 16-bit count into the reserved bits.
    RawMotionState s;
    // This is one item more than kMaxCommands.
    s.commands.assign(RawMotionState::kMaxCommands + 1, MotionItem{InterpretedMotionCommand{1}, 0, 1.0f});
    const Bytes bytes = to_bytes(s);
    // The extra item is dropped rather than written: 4 word bytes plus 8 bytes for each kept item.
    EXPECT_EQ(bytes.size(), 4 + 8 * RawMotionState::kMaxCommands);
    auto back = read_at<RawMotionState>(bytes, 0);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->commands.size(), RawMotionState::kMaxCommands);
}

TEST(ProtocolMovement, RawStateReadDropsHighBitsAndFailsShort) {
    // Bits 27-31 are neither flags nor count.
    const Bytes high = LeBytes{}.u32(0xF8000000u | 0x2).u32(0x8000003D).bytes;
    auto s = read_at<RawMotionState>(high, 0);
    ASSERT_TRUE(s);
    // The five high bits are discarded on read instead of failing it.
    EXPECT_EQ(s->flags, RawMotionFlags(RawMotionFlags::CURRENT_STYLE));
    EXPECT_TRUE(s->commands.empty());

    const Bytes cases[] = {
        {0x00, 0x00, 0x00},                                   // no word
        LeBytes{}.u32(0x4).u16(1).bytes,                      // announced field cut short
        LeBytes{}.u32(0x800).u16(1).u16(2).bytes,             // item cut 4 bytes in
        LeBytes{}.u32(0xFFFFu << 11).u16(1).u16(2).bytes,     // huge count, few bytes
    };
    for (const Bytes& bytes : cases) {
        // end starts at 99, so the check below shows that a failed read sets it to 0.
        std::size_t end = 99;
        EXPECT_EQ(read_at<RawMotionState>(bytes, 0, &end), std::nullopt);
        EXPECT_EQ(end, 0u);
    }
}

TEST(ProtocolMovement, InterpretedWordAndAlignment) {
    InterpretedMotionState style_only;
    style_only.flags = MovementStateFlags::CURRENT_STYLE;
    style_only.current_style = 0x003D;
    const Bytes bytes = to_bytes(style_only);
    // The style is 16 bits in this record. The word and style take 4 + 2 = 6 bytes, padded with
    // two zero bytes to 8.
    EXPECT_EQ(bytes, LeBytes{}.u32(0x1).u16(0x3D).zeros(2).bytes);
    std::size_t end = 0;
    EXPECT_EQ(read_at<InterpretedMotionState>(bytes, 0, &end), style_only);
    EXPECT_EQ(end, 8u);

    // Alignment counts from the start of the buffer, not of the record.
    Bytes after_two{0xAA, 0xBB};
    Writer w(after_two);
    w.write(style_only);
    // The two leading bytes plus the 4-byte word and the 2-byte style end at offset 8, already a
    // multiple of four. No padding is added, so the buffer grows by 6.
    EXPECT_EQ(after_two.size(), 8u);
    EXPECT_EQ(read_at<InterpretedMotionState>(after_two, 2, &end), style_only);
    EXPECT_EQ(end, 8u);

    InterpretedMotionState three;
    three.num_commands = 3;
    three.flags = MovementStateFlags::FORWARD_COMMAND;
    three.forward_command = InterpretedMotionCommand{7};
    for (std::uint16_t i = 0; i < 3; ++i) three.commands.push_back({InterpretedMotionCommand{i}, i, 1.0f});
    const Bytes items = to_bytes(three);
    // In this word the count starts at bit 7: 3 << 7 = 0x180, plus 0x2 for the forward command.
    EXPECT_EQ(Bytes(items.begin(), items.begin() + 4), LeBytes{}.u32(0x180 | 0x2).bytes);
    // The layout is the 4-byte word, 2 bytes of forward command, three 8-byte items (24 bytes),
    // and 2 bytes of padding taking 30 to 32.
    EXPECT_EQ(items.size(), 4u + 2 + 24 + 2);
    EXPECT_EQ(read_at<InterpretedMotionState>(items, 0), three);
}

TEST(ProtocolMovement, InterpretedShortFieldsPrecedeFloats) {
    InterpretedMotionState s;
    s.flags = MovementStateFlags::FORWARD_SPEED | MovementStateFlags::SIDE_STEP_COMMAND;
    s.forward_speed = 2.5f;
    s.sidestep_command = InterpretedMotionCommand{0x0F};
    const Bytes bytes = to_bytes(s);
    // The 16-bit sidestep command goes before the forward speed float, and 4 + 2 + 4 = 10 bytes
    // are padded to 12.
    EXPECT_EQ(bytes, LeBytes{}.u32(0xC).u16(0x0F).f32(2.5f).zeros(2).bytes);
    EXPECT_EQ(read_at<InterpretedMotionState>(bytes, 0), s);

    InterpretedMotionState all;
    all.flags = MovementStateFlags::from_bits(0x7F);
    all.current_style = 0x3D;
    all.forward_command = InterpretedMotionCommand{1};
    all.sidestep_command = InterpretedMotionCommand{2};
    all.turn_command = InterpretedMotionCommand{3};
    all.forward_speed = 4.0f;
    all.sidestep_speed = 5.0f;
    all.turn_speed = 6.0f;
    // 0x7F selects all seven fields: four 16-bit values, then three floats. That is 4 + 8 + 12 =
    // 24 bytes, already aligned, so no padding.
    EXPECT_EQ(to_bytes(all), LeBytes{}.u32(0x7F).u16(0x3D).u16(1).u16(2).u16(3).f32(4).f32(5).f32(6).bytes);
    EXPECT_EQ(read_at<InterpretedMotionState>(to_bytes(all), 0), all);
}

TEST(ProtocolMovement, InterpretedReadFailsShortWithoutHugeReserve) {
    // 0x40 announces the turn speed, but only 2 of its 4 bytes remain. 0xFFFFFF80 sets every count
    // bit from bit 7 upward.
    const Bytes cases[] = {
        {0x01, 0x00},                                          // no word
        LeBytes{}.u32(0x40).u16(0).bytes,                      // turn speed cut short
        LeBytes{}.u32(0xFFFFFF80u).u32(0).bytes,               // 2^25 - 1 items announced
    };
    for (const Bytes& bytes : cases) EXPECT_EQ(read_at<InterpretedMotionState>(bytes, 0), std::nullopt);

    // The rounding may pass the end: the state still reads, the next read fails.
    const Bytes unpadded = LeBytes{}.u32(0x1).u16(0x3D).bytes;
    Reader r(unpadded);
    EXPECT_TRUE(r.read<InterpretedMotionState>());
    // The read rounds the cursor up to 8, past the 6-byte end, and still succeeds.
    EXPECT_EQ(r.cursor(), 8u);
    // Any read after that fails, because the cursor lies beyond the data.
    EXPECT_EQ(r.scalar<std::uint8_t>(), std::nullopt);
}

TEST(ProtocolMovement, StanceLookups) {
    // A raw style maps to a stance only with its high bit set: 0x3E alone gives no stance, and
    // 0x8000013D has none either.
    const std::pair<std::uint32_t, std::optional<MotionStance>> raw[] = {
        {0x80000049, MotionStance::Magic},
        {0x8000003E, MotionStance::SwordCombat},
        {0x8000013D, std::nullopt},
        {0x0000003E, std::nullopt},
    };
    for (const auto& [style, stance] : raw) {
        RawMotionState s;
        s.flags = RawMotionFlags::CURRENT_STYLE;
        s.current_style = style;
        EXPECT_EQ(s.current_stance(), stance) << std::hex << style;
    }
    // Without the style flag there is no stance.
    EXPECT_EQ(RawMotionState{}.current_stance(), std::nullopt);

    // Interpreted styles are 16-bit values; 0 maps to Invalid rather than to no stance.
    const std::pair<std::uint16_t, std::optional<MotionStance>> interpreted[] = {
        {0x3D, MotionStance::NonCombat},      {0x0, MotionStance::Invalid}, {0x13C, MotionStance::ThrownShieldCombat},
        {0xE9, MotionStance::CrossBowNoAmmo}, {0x4A, std::nullopt},         {0x13D, std::nullopt},
        {0x3B, std::nullopt},
    };
    for (const auto& [style, stance] : interpreted) {
        EXPECT_EQ(motion_stance_from_interpreted(style), stance) << std::hex << style;
    }
}

TEST(ProtocolMovement, EnumerationsFromWire) {
    // 9 is the highest movement type byte accepted; 10 is rejected.
    EXPECT_EQ(movement_type_from_u8(9), MovementType::TurnToHeading);
    EXPECT_EQ(movement_type_from_u8(10), std::nullopt);
    // 27 is the highest position type accepted.
    EXPECT_EQ(position_type_from_u32(27), PositionType::TeleportedCharacter);
    EXPECT_EQ(position_type_from_u32(28), std::nullopt);
    EXPECT_EQ(to_string(PositionType::Save9), "Save9");
    EXPECT_EQ(to_string(MovementType::StopCompletely), "StopCompletely");
    EXPECT_EQ(to_string(MotionStance::DualWieldCombat), "DualWieldCombat");
}

TEST(ProtocolMovement, DebugFormNamesFlagsAndCommands) {
    InterpretedMotionState s;
    s.flags = MovementStateFlags::CURRENT_STYLE | MovementStateFlags::TURN_COMMAND;
    s.current_style = 0x3D;
    s.turn_command = InterpretedMotionCommand{13};
    // Optional fields print as Some or None, and the flag set prints as its flag names.
    EXPECT_EQ(fmt::format("{}", s),
              "InterpretedMotionState { flags: MovementStateFlags(CURRENT_STYLE | TURN_COMMAND), num_commands: 0, "
              "current_style: Some(61), forward_command: None, sidestep_command: None, "
              "turn_command: Some(InterpretedMotionCommand(13)), forward_speed: None, sidestep_speed: None, "
              "turn_speed: None, commands: [] }");
    // An empty raw flag set prints as hexadecimal zero rather than as names.
    EXPECT_EQ(RawMotionFlags{}.to_string(), "RawMotionFlags(0x0)");
    EXPECT_EQ((UpdatePositionFlag::HAS_VELOCITY | UpdatePositionFlag::IS_GROUNDED).to_string(),
              "UpdatePositionFlag(HAS_VELOCITY | IS_GROUNDED)");
}

}  // namespace
}  // namespace vornacle_protocol
