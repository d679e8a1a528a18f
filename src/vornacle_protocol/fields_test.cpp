#include "vornacle_protocol/fields.hpp"

#include <gtest/gtest.h>

#include "vornacle_protocol/record.hpp"  // the two record forms live side by side

namespace vornacle_protocol {
namespace {

// Bit 0 selects `narrow`, bit 1 `scale`, bit 2 `nested`, bit 3 `ids`; `name` is lenient.
struct Nested {
    std::uint32_t word = 0;

    template <class Io, class Self>
    static bool fields(Io& io, Self& d) {
        return io(wire::u32, d.word);
    }
    VORNACLE_FIELD_RECORD(Nested)
};

struct Sample {
    std::uint32_t flags = 0;
    std::optional<std::uint32_t> narrow;
    std::optional<float> scale;
    std::optional<Nested> nested;
    std::optional<std::vector<std::uint32_t>> ids;
    std::optional<std::string> name;
    bool on = false;

    template <class Io, class Self>
    static bool fields(Io& io, Self& d) {
        return io(wire::u32, d.flags) && io(wire::u16, (d.flags & 1) != 0, d.narrow) &&
               io(wire::f32, (d.flags & 2) != 0, d.scale, 1.0f) && io(wire::record, (d.flags & 4) != 0, d.nested) &&
               io(wire::list32<4>, (d.flags & 8) != 0, d.ids) && io(wire::lenient(wire::string16), d.name) &&
               io(wire::u8, d.on);
    }
    VORNACLE_FIELD_RECORD(Sample)
};

Bytes bytes_of(std::initializer_list<std::uint8_t> list) { return Bytes(list); }

TEST(ProtocolFields, SelectedFieldsOnlyAndNarrowWordsKeepTheirLowBits) {
    Sample s;
    s.flags = 1;
    s.narrow = 0x12345678;
    s.scale = 2.0f;  // not selected: not written
    s.name = "a";
    s.on = true;
    const Bytes bytes = to_bytes(s);
    EXPECT_EQ(bytes, bytes_of({1, 0, 0, 0, 0x78, 0x56, 1, 0, 'a', 0, 0, 0, 1}));

    Reader r(bytes);
    auto back = r.read<Sample>();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->narrow, 0x5678u);  // widened with zeros
    EXPECT_EQ(back->scale, std::nullopt);
    EXPECT_EQ(back->name, "a");
    EXPECT_TRUE(back->on);
}

TEST(ProtocolFields, AbsentSelectedFieldsWriteTheirAbsentValueExceptRecords) {
    Sample s;
    s.flags = 1 | 2 | 4 | 8;
    const Bytes bytes = to_bytes(s);
    // narrow 0, scale 1.0, no nested record, an empty list, the empty name, the u8.
    EXPECT_EQ(bytes, bytes_of({15, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(ProtocolFields, LenientFieldStaysAbsentAndReadingGoesOn) {
    // The name claims 0x100 bytes; reading goes on after its length word.
    const Bytes bytes = bytes_of({0, 0, 0, 0, 0x00, 0x01, 1});
    Reader r(bytes);
    auto s = r.read<Sample>();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->name, std::nullopt);
    EXPECT_TRUE(s->on);
}

TEST(ProtocolFields, ShortRecordRestoresTheCursor) {
    const Bytes bytes = bytes_of({1, 0, 0, 0, 0x78});  // narrow needs two bytes
    Reader r(bytes);
    EXPECT_EQ(Sample::unpack(r), std::nullopt);
    EXPECT_EQ(r.cursor(), 0u);
}

TEST(ProtocolFields, ListCountIsCheckedInSixtyFourBitsBeforeReading) {
    // 0x40000001 * 4 wraps to 4 in 32 bits, which the four bytes that follow would satisfy.
    const Bytes bytes = bytes_of({8, 0, 0, 0, 0x01, 0, 0, 0x40, 9, 9, 9, 9});
    Reader r(bytes);
    EXPECT_EQ(r.read<Sample>(), std::nullopt);

    const Bytes one = bytes_of({8, 0, 0, 0, 1, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0});
    Reader ok(one);
    auto s = ok.read<Sample>();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->ids, (std::vector<std::uint32_t>{9}));
}

}  // namespace
}  // namespace vornacle_protocol
