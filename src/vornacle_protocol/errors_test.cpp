/*
 * Tests that named codes round-trip through weenie_error_from_u32, code and to_string, that
 * unnamed codes still read and write as raw values, and that a short input consumes nothing.
 */
#include "vornacle_protocol/errors.hpp"

#include <gtest/gtest.h>

namespace vornacle_protocol {
namespace {

TEST(ProtocolErrors, NamedCodesFormOneTable) {
    int named = 0;
    // Scans every code below 0x10000; each one that maps to a value must report the same code and
    // count as known.
    for (std::uint32_t c = 0; c < 0x10000; ++c) {
        auto e = weenie_error_from_u32(c);
        if (!e) continue;
        ++named;
        EXPECT_EQ(code(*e), c);
        EXPECT_TRUE(known(*e));
    }
    // Counts only the named codes below 0x10000.
    EXPECT_EQ(named, 479);

    struct Case {
        std::uint32_t code;
        const char* name;
    };
    for (const Case& c : {Case{0, "None"}, Case{1, "NoMem"}, Case{16, "MissingQuality"}, Case{18, "MissingDatabaseObject"},
                          Case{0x1D, "YoureTooBusy"}, Case{0x51D, "QuorinChatIsEnabled"}, Case{1428, "ContractError"}}) {
        auto e = weenie_error_from_u32(c.code);
        ASSERT_TRUE(e) << c.code;
        EXPECT_EQ(to_string(*e), c.name);
    }
}

TEST(ProtocolErrors, UnnamedCodesKeepTheirValue) {
    // Codes that fall between or beyond the named ones, including the all-ones value.
    for (std::uint32_t raw : {17u, 85u, 1000u, 1124u, 1230u, 1340u, 1341u, 1429u, 0xFFFFFFFFu}) {
        EXPECT_EQ(weenie_error_from_u32(raw), std::nullopt) << raw;

        const Bytes wire = to_bytes(raw);
        Reader r(wire);
        // Reading accepts an unnamed value and keeps it, so writing it back gives the same bytes.
        auto e = r.read<WeenieError>();
        ASSERT_TRUE(e) << raw;
        EXPECT_NE(*e, WeenieError::None);
        EXPECT_FALSE(known(*e));
        EXPECT_EQ(weenie_error_name(*e), std::nullopt);
        EXPECT_EQ(to_bytes(*e), wire);
    }
    EXPECT_EQ(to_string(static_cast<WeenieError>(17)), "WeenieError(0x00000011)");
}

TEST(ProtocolErrors, ReadsFourBytesOrNothing) {
    const Bytes three{0x1D, 0x00, 0x00};
    Reader short_reader(three);
    // Three bytes are too few for the four-byte code, so the read fails and the cursor stays at 0.
    EXPECT_EQ(short_reader.read<WeenieError>(), std::nullopt);
    EXPECT_EQ(short_reader.cursor(), 0u);

    const Bytes four{0x1D, 0x00, 0x00, 0x00};
    Reader r(four);
    EXPECT_EQ(r.read<WeenieError>(), WeenieError::YoureTooBusy);
    EXPECT_EQ(r.cursor(), 4u);
}

}  // namespace
}  // namespace vornacle_protocol
