/*
 * Checks that a targeted cast is a guid then a spell in eight bytes, that seven bytes fail with
 * the cursor left at zero, and that remove-from-book bytes read back as an untargeted cast.
 */
#include <gtest/gtest.h>

#include "vornacle_protocol/messages/magic/actions.hpp"

namespace vornacle_protocol {
namespace {

TEST(ProtocolMagic, CastActionsAreTwoOrOneWords) {
    const CastTargetedSpellActionData cast{Guid{0x50000002}, 0x10000027};
    const Bytes cast_bytes = to_bytes(cast);
    // 0x50000002 and 0x10000027, each little-endian.
    EXPECT_EQ(cast_bytes, (Bytes{0x02, 0, 0, 0x50, 0x27, 0, 0, 0x10}));
    Reader cr(cast_bytes);
    EXPECT_EQ(cr.read<CastTargetedSpellActionData>(), cast);
    Reader cut{std::span<const std::uint8_t>(cast_bytes).first(7)};
    EXPECT_EQ(cut.read<CastTargetedSpellActionData>(), std::nullopt);
    EXPECT_EQ(cut.cursor(), 0u);

    const Bytes remove_bytes = to_bytes(RemoveSpellFromBookActionData{0x1234});
    Reader ur(remove_bytes);
    EXPECT_EQ(ur.read<CastUntargetedSpellActionData>(), CastUntargetedSpellActionData{0x1234});
}

}  // namespace
}  // namespace vornacle_protocol
