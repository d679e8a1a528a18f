#include "vornacle_protocol/codec.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vornacle_common/testing/heap_refusal.hpp"

namespace vornacle_protocol {
namespace {

using vornacle_common::WorldPosition;
using vornacle_common::testing::HeapRefusal;

TEST(ProtocolCodec, ScalarsAndPositionsAreLittleEndianAndAtomic) {
    Bytes out;
    Writer w(out);
    w.scalar<std::uint16_t>(0x0102);
    w.scalar<std::int32_t>(-1);
    w.write(Guid{0xAABBCCDD});
    EXPECT_EQ(out, (Bytes{0x02, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xDD, 0xCC, 0xBB, 0xAA}));

    const WorldPosition p{0x12340001, {1, 2, 3}, {4, 5, 6, 7}};
    const Bytes bytes = to_bytes(p);
    ASSERT_EQ(bytes.size(), 32u);
    Reader r(bytes);
    EXPECT_EQ(r.read<WorldPosition>(), p);

    Reader short_reader{std::span<const std::uint8_t>(bytes).first(31)};
    EXPECT_EQ(short_reader.read<WorldPosition>(), std::nullopt);
    EXPECT_EQ(short_reader.cursor(), 0u);
}

// A count from the wire may be anything: one near the top of size_t must not wrap the
// check and read past the slice, and a cursor aligned past the end reads nothing.
TEST(ProtocolCodec, ReaderRefusesCountsBeyondTheSlice) {
    const Bytes bytes{1, 2, 3, 4, 5, 6};
    Reader r(bytes, 4);
    for (const std::size_t count : {std::size_t{3}, std::size_t{1} << 48, SIZE_MAX - 2, SIZE_MAX}) {
        EXPECT_EQ(r.take(count), nullptr) << count;
        EXPECT_EQ(r.bytes(count), std::nullopt) << count;
        EXPECT_EQ(r.cursor(), 4u);
    }
    EXPECT_EQ(r.scalar<std::uint16_t>(), 0x0605);
    EXPECT_EQ(r.scalar<std::uint8_t>(), std::nullopt);

    Reader past(bytes, 5);
    past.align4();
    EXPECT_EQ(past.cursor(), 8u);
    EXPECT_EQ(past.remaining(), 0u);
    EXPECT_EQ(past.scalar<std::uint8_t>(), std::nullopt);
    EXPECT_EQ(past.take(0), nullptr);
}

TEST(ProtocolCodec, String16LengthForms) {
    // Plain ASCII and text that needs encoding (one two-byte character, one byte on the wire).
    for (const std::string prefix : {"", "\u00E9"}) {
        for (std::size_t n : {std::size_t{0xFFFE}, std::size_t{0xFFFF}}) {
            const std::string text = prefix + std::string(n - (prefix.empty() ? 0 : 1), 'a');
            Bytes out;
            Writer w(out);
            write_string16(w, text);
            const bool long_form = n == 0xFFFF;
            EXPECT_EQ(out[0] | out[1] << 8, long_form ? 0xFFFF : 0xFFFE);
            if (long_form) {
                EXPECT_EQ(out[2] | out[3] << 8 | out[4] << 16 | out[5] << 24, 0xFFFF);
            }
            const std::size_t header = long_form ? 6 : 2;
            EXPECT_EQ(out.size(), (header + n + 3) / 4 * 4);
            EXPECT_EQ(out[header], prefix.empty() ? 'a' : 0xE9);
            Reader r(out);
            EXPECT_EQ(read_string16(r), text);
            EXPECT_EQ(r.cursor(), out.size());
        }
    }
    Bytes empty;
    Writer w(empty);
    write_string16(w, "");
    EXPECT_EQ(empty, (Bytes{0, 0, 0, 0}));
}

TEST(ProtocolCodec, String16ReadsBomAndAlignsFromSliceStart) {
    const Bytes abc{0x03, 0x00, 'a', 'b', 'c'};
    Reader r(abc);
    EXPECT_EQ(read_string16(r), "abc");
    EXPECT_EQ(r.cursor(), 8u);  // padding need not exist
    EXPECT_EQ(r.scalar<std::uint8_t>(), std::nullopt);

    const Bytes truncated{0x05, 0x00, 'a', 'b', 'c'};
    Reader t(truncated);
    EXPECT_EQ(read_string16(t), std::nullopt);
    EXPECT_EQ(t.cursor(), 2u);

    for (const Bytes& text : {Bytes{0xEF, 0xBB, 0xBF, 0x41}, Bytes{0xFF, 0xFE, 0x41, 0x00}, Bytes{0xFE, 0xFF, 0x00, 0x41}}) {
        Bytes msg{4, 0};
        msg.insert(msg.end(), text.begin(), text.end());
        Reader m(msg);
        EXPECT_EQ(read_string16(m), "A");
    }
    const Bytes two{0x02, 0x00, 0xEF, 0xBB};
    Reader t2(two);
    EXPECT_EQ(read_string16(t2), "\u00EF\u00BB");

    const Bytes long_length_cut{0xFF, 0xFF, 0x01, 0x00, 0x00};
    Reader l(long_length_cut);
    EXPECT_EQ(read_string16(l), std::nullopt);
    EXPECT_EQ(l.cursor(), 2u);
}

TEST(ProtocolCodec, String16RoundTripsWindows1252) {
    const std::string text = "caf\u00E9 \u20AC5";
    Bytes out;
    Writer w(out);
    write_string16(w, text);
    EXPECT_EQ(out, (Bytes{7, 0, 'c', 'a', 'f', 0xE9, ' ', 0x80, '5', 0, 0, 0}));
    Reader r(out);
    EXPECT_EQ(read_string16(r), text);
}

// Reading into a string that must grow: every length across the short-string and
// doubling thresholds comes back exactly, into a fresh string and into one reused; so does
// the same text with one byte that is not ASCII at any place of the words the check reads.
TEST(ProtocolCodec, String16ReadsEveryLengthIntoFreshAndReusedStrings) {
    std::string reused;
    for (std::size_t n = 0; n <= 70; ++n) {
        std::string ascii(n, 'x');
        for (std::size_t i = 0; i < n; ++i) ascii[i] = static_cast<char>('a' + i % 26);
        std::vector<std::string> texts{ascii};
        for (std::size_t at : {std::size_t{0}, n / 2, n - 1}) {
            if (at < n) texts.push_back(ascii.substr(0, at) + "\u00E9" + ascii.substr(at + 1));
        }
        for (const std::string& text : texts) {
            Bytes out;
            Writer w(out);
            write_string16(w, text);
            Reader fresh(out);
            EXPECT_EQ(read_string16(fresh), text) << n;
            Reader again(out);
            ASSERT_TRUE(read_string16_into(again, reused));
            EXPECT_EQ(reused, text) << n;
            EXPECT_EQ(again.cursor(), out.size());
        }
    }
}

TEST(ProtocolCodec, String16WritesReferencesAndPadsTheWholeBuffer) {
    Bytes out{0xAA};  // one byte already in the buffer
    Writer w(out);
    write_string16(w, "\u3042");
    EXPECT_EQ(out, (Bytes{0xAA, 8, 0, '&', '#', '1', '2', '3', '5', '4', ';', 0}));
}

TEST(ProtocolCodec, String32CarriesLengthTwice) {
    Bytes out;
    Writer w(out);
    write_string32(w, "pw");
    EXPECT_EQ(out, (Bytes{3, 0, 0, 0, 2, 'p', 'w', 0}));
}

TEST(ProtocolCodec, PackedDataIds) {
    constexpr std::uint32_t base = kPaletteIdBase;
    struct Case {
        std::uint32_t id;
        Bytes wire;
    };
    for (const Case& c : {Case{base, {0x00, 0x00}}, Case{base + 0x7FFF, {0xFF, 0x7F}},
                          Case{base + 0x8000, {0x00, 0x80, 0x00, 0x80}}, Case{base + 0x12345, {0x01, 0x80, 0x45, 0x23}}}) {
        Bytes out;
        Writer w(out);
        write_packed_data_id(w, c.id, base);
        EXPECT_EQ(out, c.wire);
        Reader r(out);
        EXPECT_EQ(read_packed_data_id(r, base), c.id);
        EXPECT_EQ(r.cursor(), c.wire.size());
    }
    const Bytes cut{0x01, 0x80};
    Reader r(cut);
    EXPECT_EQ(read_packed_data_id(r, base), base);
    EXPECT_EQ(r.cursor(), 0u);

    // The reader keeps 14 bits of the high word, the class-id reader 15.
    Bytes out;
    Writer w(out);
    write_packed_data_id(w, base + 0x40001234, base);
    Reader back(out);
    EXPECT_EQ(read_packed_data_id(back, base), base + 0x1234);
    Bytes wclass;
    Writer wc(wclass);
    write_packed_wclass_id(wc, 0x7FFF0001);
    Reader wr(wclass);
    EXPECT_EQ(read_packed_wclass_id(wr), 0x7FFF0001u);
    Reader empty(Bytes{});
    EXPECT_EQ(read_packed_wclass_id(empty), 0u);
}

TEST(ProtocolCodec, HashedTableWritesBucketOrderAndReadsWireOrder) {
    const std::map<std::uint32_t, std::uint32_t> table{{17, 170}, {1, 10}, {16, 160}};
    Bytes out;
    Writer w(out);
    write_hashed_table(w, table, 8);
    EXPECT_EQ(out, (Bytes{3, 0, 8, 0, 16, 0, 0, 0, 160, 0, 0, 0, 1, 0, 0, 0, 10, 0, 0, 0, 17, 0, 0, 0, 170, 0, 0, 0}));
    Reader r(out);
    auto entries = read_hashed_table<std::uint32_t, std::uint32_t>(r);
    ASSERT_TRUE(entries.has_value());
    EXPECT_EQ(*entries, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{16, 160}, {1, 10}, {17, 170}}));

    // Larger tables take the same order.
    std::map<std::uint32_t, std::uint32_t> big;
    for (std::uint32_t k = 0; k < 100; ++k) big[k * 7] = k;
    Bytes big_out;
    Writer bw(big_out);
    write_hashed_table(bw, big, 16);
    Reader br(big_out);
    auto big_entries = read_hashed_table<std::uint32_t, std::uint32_t>(br);
    ASSERT_TRUE(big_entries.has_value());
    ASSERT_EQ(big_entries->size(), 100u);
    EXPECT_TRUE(std::is_sorted(big_entries->begin(), big_entries->end(),
                               [](const auto& a, const auto& b) { return std::pair(a.first % 16, a.first) < std::pair(b.first % 16, b.first); }));

    // A huge count with few bytes fails as short without reserving for it.
    const Bytes huge{0xFF, 0xFF, 0x08, 0x00, 1, 0, 0, 0};
    Reader h(huge);
    EXPECT_EQ((read_hashed_table<Guid, std::uint32_t>(h)), std::nullopt);
}

// A count reserves no more than the bytes could hold and no more than a few items: an
// item far larger in memory than on the wire must not turn a big count into a huge reservation.
TEST(ProtocolCodec, FirstReservationIsBoundedByBytesAndItems) {
    const Bytes bytes(1 << 20, 0);
    Reader r(bytes);
    EXPECT_EQ(r.reserve_bound(10, 8), 10u);
    EXPECT_EQ(r.reserve_bound(1u << 30, 1u << 19), 2u);
    EXPECT_LE(r.reserve_bound(1u << 20, 8), Reader::kFirstReservation);

    // Items no larger in memory than a few times their wire form are reserved whole, still
    // within what the bytes could hold; larger ones keep the item bound.
    EXPECT_EQ(r.reserve_bound_for<std::uint64_t>(1000, 8), 1000u);
    EXPECT_EQ(r.reserve_bound_for<std::uint64_t>(1u << 30, 8), std::size_t{1} << 17);
    EXPECT_EQ((r.reserve_bound_for<std::array<std::uint8_t, 1024>>(1000, 8)), Reader::kFirstReservation);
}

// A record long enough to need room claimed several times, with text that is encoded
// straight into the vector and a word patched afterwards.
struct LongRecord {
    void pack(Writer& w) const {
        const std::size_t count_at = w.size();
        w.scalar(std::uint32_t{0});
        for (std::uint16_t i = 0; i < 300; ++i) w.scalar(i);
        write_string16(w, "caf\u00E9");
        w.scalar(std::uint8_t{0x5A});
        w.bytes(Bytes(700, 0x11));
        w.align4();
        w.write(vornacle_common::Vector3{1, 2, 3});
        w.patch_u32(count_at, 300);
    }
    static std::optional<LongRecord> unpack(Reader&) { return LongRecord{}; }
};

// Between records the vector holds exactly what was written, so a caller may read it while
// the writer lives; inside one, room is claimed ahead and trimmed when it ends.
TEST(ProtocolCodec, WriterVectorHoldsExactlyWhatWasWrittenBetweenRecords) {
    Bytes expected{0xAA, 0xBB};
    const auto put = [&expected](const void* p, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        expected.insert(expected.end(), b, b + n);
    };
    const std::uint32_t count = 300;
    put(&count, 4);
    for (std::uint16_t i = 0; i < 300; ++i) put(&i, 2);
    const auto pad = [&expected] { expected.resize((expected.size() + 3) / 4 * 4, 0); };
    expected.insert(expected.end(), {4, 0, 'c', 'a', 'f', 0xE9});
    pad();
    expected.push_back(0x5A);
    expected.insert(expected.end(), 700, 0x11);
    pad();
    for (float f : {1.0f, 2.0f, 3.0f}) put(&f, 4);

    Bytes out{0xAA};
    Writer w(out);
    w.scalar(std::uint8_t{0xBB});
    EXPECT_EQ(out, (Bytes{0xAA, 0xBB}));
    w.write(LongRecord{});
    EXPECT_EQ(out, expected);
    EXPECT_EQ(w.size(), out.size());
    w.scalar(std::uint16_t{0x0102});
    EXPECT_EQ(out.size(), expected.size() + 2);
    w.align4();
    EXPECT_EQ(out.size() % 4, 0u);
}

// Texts inside one record, each after a run of bytes that ends it anywhere in the room the
// writer claims: whether a text fits what is left or needs new room, its bytes, length and
// padding (counted from the buffer's start) come out the same.
TEST(ProtocolCodec, String16InsideARecordAtEveryOffset) {
    struct Texts {
        std::size_t lead = 0;
        void pack(Writer& w) const {
            for (std::size_t i = 0; i < lead; ++i) w.scalar(static_cast<std::uint8_t>(i));
            for (const char* text : {"Guard", "", "Well met, traveller!", "caf\u00E9", "abc"}) write_string16(w, text);
        }
    };
    for (std::size_t lead = 0; lead < 1100; ++lead) {
        Bytes expected{0x77};
        for (std::size_t i = 0; i < lead; ++i) expected.push_back(static_cast<std::uint8_t>(i));
        for (const std::string_view text : {"Guard", "", "Well met, traveller!", "caf\xE9", "abc"}) {
            expected.push_back(static_cast<std::uint8_t>(text.size()));
            expected.push_back(0);
            expected.insert(expected.end(), text.begin(), text.end());
            expected.resize((expected.size() + 3) / 4 * 4, 0);
        }
        Bytes out{0x77};
        Writer w(out);
        w.write(Texts{lead});
        ASSERT_EQ(out, expected) << "after " << lead << " bytes";
    }
}

// A record written into a vector reserved to its exact size stays in that allocation, so a
// kept buffer costs what it holds; one that outgrows the reservation still grows.
TEST(ProtocolCodec, WriterFillsTheRoomACallerReservedBeforeGrowing) {
    struct Words {
        std::size_t n = 0;
        void pack(Writer& w) const {
            for (std::size_t i = 0; i < n; ++i) w.scalar(std::uint32_t{0x01020304});
        }
    };
    Bytes out;
    out.reserve(60);
    const std::uint8_t* storage = out.data();
    Writer w(out);
    w.write(Words{15});
    EXPECT_EQ(out.size(), 60u);
    EXPECT_EQ(out.capacity(), 60u);
    EXPECT_EQ(out.data(), storage);
    w.write(Words{100});
    EXPECT_EQ(out.size(), 460u);
}

// Each place a record's bytes reach the vector: its end, the block handed on when it fills,
// and a piece larger than the block after the block was handed on. When the vector cannot
// grow there, std::bad_alloc reaches the caller and the vector holds what it held before
// the record, no byte of it twice; the writer then writes the record as if nothing had
// happened.
TEST(ProtocolCodec, AWriteThatCannotAllocateLeavesTheVectorAsItWas) {
    struct Words {
        std::size_t n = 0;
        std::size_t text = 0;  // ASCII characters of a string16 after the words
        void pack(Writer& w) const {
            for (std::size_t i = 0; i < n; ++i) w.scalar(static_cast<std::uint32_t>(0xAAAAAAAA + 0x11111111 * (i % 3)));
            if (text != 0) write_string16(w, std::string(text, 'x'));
        }
    };
    struct Case {
        const char* what;
        Bytes before;
        std::size_t reserved;
        Words record;
        std::size_t allowed;  // allocations that succeed before the refused one
    };
    const Case cases[] = {
        {"the record's end", {}, 0, {3, 0}, 0},
        {"a piece beyond the block, the block handed on", {}, 16, {3, 2000}, 0},
        {"the block handed on, then the record's end", {0x77}, 0, {200, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes expected = c.before;
        {
            Writer w(expected);
            w.write(c.record);
        }
        Bytes out = c.before;
        out.reserve(c.reserved);
        Writer w(out);
        bool refused = false;
        {
            HeapRefusal refusal(c.allowed);
            try {
                w.write(c.record);
            } catch (const std::bad_alloc&) {
                refused = true;
            }
        }
        ASSERT_TRUE(refused);
        EXPECT_EQ(out, c.before);
        EXPECT_EQ(w.size(), c.before.size());
        w.write(c.record);
        EXPECT_EQ(out, expected);
    }
}

// A text that must be encoded goes through the vector itself, in the middle of its record.
TEST(ProtocolCodec, AnEncodedTextThatCannotAllocateLeavesTheVectorAsItWas) {
    struct Named {
        void pack(Writer& w) const {
            w.scalar(std::uint32_t{0x01020304});
            write_string16(w, "caf\u00E9");
        }
    };
    Bytes out{0x77};
    Writer w(out);
    {
        HeapRefusal refusal;
        EXPECT_THROW(w.write(Named{}), std::bad_alloc);
    }
    EXPECT_EQ(out, Bytes{0x77});
    w.write(Named{});
    EXPECT_EQ(out, (Bytes{0x77, 4, 3, 2, 1, 4, 0, 'c', 'a', 'f', 0xE9, 0}));
}

// A text written on its own, outside any record, is a record of its own: refused partway, it
// leaves nothing of itself in the vector.
TEST(ProtocolCodec, ATextWrittenOutsideARecordThatCannotAllocateLeavesTheVectorAsItWas) {
    const std::string text(3000, 'x');
    struct Case {
        const char* what;
        void (*write)(Writer&, std::string_view);
    };
    for (const Case& c : {Case{"string16", write_string16}, Case{"string32", write_string32}}) {
        SCOPED_TRACE(c.what);
        const Bytes before{1, 2, 3, 4};
        Bytes expected = before;
        {
            Writer w(expected);
            c.write(w, text);
        }
        Bytes out = before;
        out.reserve(16);  // room for the length, not for the text
        Writer w(out);
        {
            HeapRefusal refusal;
            EXPECT_THROW(c.write(w, text), std::bad_alloc);
        }
        EXPECT_EQ(out, before);
        EXPECT_EQ(w.size(), before.size());
        c.write(w, text);
        EXPECT_EQ(out, expected);
    }
}

}  // namespace
}  // namespace vornacle_protocol
