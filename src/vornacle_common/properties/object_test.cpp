/*
 * Checks that object flag sets print unnamed bits as a hex remainder after the named ones, and
 * that an unnamed bit survives set operations.
 */
#include "vornacle_common/properties/object.hpp"

#include <gtest/gtest.h>

namespace vornacle_common {
namespace {

TEST(CommonFlagSets, UnnamedBitsPrintAsHex) {
    EXPECT_EQ(ObjectDescriptionFlag::from_bits(1u << 19).to_string(), "ObjectDescriptionFlag(0x80000)");
    EXPECT_EQ(WeenieHeaderFlag2::from_bits(0x11).to_string(), "WeenieHeaderFlag2(ICON_UNDERLAY | 0x10)");
    EXPECT_EQ(PhysicsDescriptionFlag::from_bits(0x80000 | 0x8000).to_string(),
              "PhysicsDescriptionFlag(POSITION | 0x80000)");
    EXPECT_EQ(WeenieHeaderFlag::from_bits(0x80000001).to_string(), "WeenieHeaderFlag(PLURAL_NAME | MATERIAL_TYPE)");
}

TEST(CommonFlagSets, PhysicsStateKeepsUnknownBitThroughOperations) {
    // 0x40000000 has no name. It must still be there after adding GRAVITY (0x400), removing
    // ETHEREAL, setting FROZEN (0x1000000) and masking with all ones.
    PhysicsState state = PhysicsState::from_bits(0x40000000 | PhysicsState::ETHEREAL);
    state |= PhysicsState::GRAVITY;
    state.remove(PhysicsState::ETHEREAL);
    state.set(PhysicsState::FROZEN, true);
    state = state & PhysicsState::from_bits(0xFFFFFFFF);
    EXPECT_EQ(state.bits(), 0x40000000u | 0x400u | 0x1000000u);
    EXPECT_EQ(fmt::format("{}", state), "PhysicsState(GRAVITY | FROZEN | 0x40000000)");
    EXPECT_TRUE(state.contains(PhysicsState::GRAVITY | PhysicsState::FROZEN));
    EXPECT_FALSE(state.intersects(PhysicsState::ETHEREAL));
}

}  // namespace
}  // namespace vornacle_common
