#include "vornacle_protocol/fields.hpp"

#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vornacle_common/testing/heap_refusal.hpp"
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

#define SAMPLE_MARKS(X) X(NONE, 0) X(FIRST, 1u << 0)
VORNACLE_FLAG_SET(SampleMarks, std::uint16_t, SAMPLE_MARKS);

// One field of every encoding, bounded or not, with alignment between them: the runner
// stores the bounded ones itself and hands the others to the writer.
struct EveryEncoding {
    std::uint32_t flags = 0;
    std::uint8_t small = 0;
    std::optional<std::uint32_t> half;
    std::int64_t big = 0;
    double precise = 0;
    std::array<std::uint16_t, 3> words{};
    std::uint32_t icon = 0;
    std::uint32_t wclass = 0;
    Guid guid;
    vornacle_common::Vector3 velocity;
    std::optional<vornacle_common::WorldPosition> pos;
    Bool32 flag;
    SampleMarks marks;
    std::string name;
    std::optional<std::string> title;
    std::optional<Nested> nested;
    Bytes blob;
    std::vector<std::uint32_t> ids;

    template <class Io, class Self>
    static bool fields(Io& io, Self& d) {
        return io(wire::u32, d.flags) && io(wire::u8, d.small) && io.align4() &&
               io(wire::u16, (d.flags & 1) != 0, d.half) && io(wire::i64, d.big) && io(wire::f64, d.precise) &&
               io(wire::u16s, d.words) && io(wire::packed_id(kIconIdBase), d.icon) &&
               io(wire::packed_class_id, d.wclass) && io.align4() && io(wire::whole, d.guid) &&
               io(wire::whole, d.velocity) && io(wire::lenient(wire::whole), (d.flags & 2) != 0, d.pos) &&
               io(wire::whole, d.flag) && io(wire::whole, d.marks) && io(wire::string16, d.name) &&
               io(wire::lenient(wire::string16), (d.flags & 4) != 0, d.title) &&
               io(wire::record, (d.flags & 8) != 0, d.nested) && io(wire::blob32, d.blob) &&
               io(wire::list32<4>, d.ids) && io(wire::u8, d.small) && io.align4();
    }
    VORNACLE_FIELD_RECORD(EveryEncoding)
};

// The same list with every field written through the writer's own calls, one by one.
class ThroughWriter {
public:
    static constexpr bool kReading = false;
    explicit ThroughWriter(Writer& w) : w_(w) {}
    template <class Enc, class T>
    bool operator()(const Enc& enc, const T& field) {
        return (*this)(enc, true, field);
    }
    template <class Enc, class T>
        requires(!vornacle_common::is_optional<T>::value)
    bool operator()(const Enc& enc, bool selected, const T& field) {
        if (selected) enc.put(w_, field);
        return true;
    }
    template <class Enc, class T>
    bool operator()(const Enc& enc, bool selected, const std::optional<T>& field, std::type_identity_t<T> absent = T{}) {
        if (!selected) return true;
        if (field) {
            enc.put(w_, *field);
        } else if constexpr (Enc::kWritesAbsent) {
            enc.put(w_, absent);
        }
        return true;
    }
    bool align4() {
        w_.align4();
        return true;
    }

private:
    Writer& w_;
};

// `copies` lists in one record (or, with `in_record` false, between records) after `prefix`
// bytes, so alignment counts from the vector's start and the room runs out mid-list.
struct Lists {
    const EveryEncoding& value;
    int copies;
    bool through_writer;
    void pack(Writer& w) const {
        for (int i = 0; i < copies; ++i) {
            if (through_writer) {
                ThroughWriter io(w);
                EveryEncoding::fields(io, value);
            } else {
                write_fields(w, value);
            }
        }
    }
};

Bytes write_lists(const EveryEncoding& value, std::size_t prefix, int copies, bool in_record, bool through_writer) {
    Bytes out(prefix, 0xAB);
    Writer w(out);
    const Lists lists{value, copies, through_writer};
    if (in_record) {
        w.write(lists);
    } else {
        lists.pack(w);
    }
    EXPECT_EQ(w.size(), out.size());
    return out;
}

TEST(ProtocolFields, ListRunnerWritesWhatTheWriterWritesFieldByField) {
    EveryEncoding small;
    small.flags = 0;
    small.small = 7;
    small.icon = kIconIdBase + 0x12;
    small.wclass = 0x7FFF;
    small.name = "Rusty Sword";

    EveryEncoding large = small;
    large.flags = 1 | 2 | 4 | 8;
    large.half = 0x12345;
    large.big = -5;
    large.precise = 2.5;
    large.words = {1, 2, 0xFFFF};
    large.icon = kIconIdBase + 0x123456;
    large.wclass = 0x8000;
    large.guid = Guid{0x80001234};
    large.velocity = {1, 2, 3};
    large.pos = vornacle_common::WorldPosition{0x12340011, {10, 20, 30}, {1, 0, 0, 0}};
    large.flag = true;
    large.marks = SampleMarks::from_bits(0x8001);
    large.name = "caf\u00E9 au lait";  // encoded through the writer's buffer
    large.title = std::string(300, 't');  // longer than the room claimed ahead
    large.nested = Nested{9};
    large.blob = Bytes(301, 0x5A);
    large.ids = {1, 2, 3};

    EveryEncoding absent = large;
    absent.pos.reset();
    absent.title.reset();
    absent.nested.reset();
    absent.half.reset();

    for (const EveryEncoding* value : {&small, &large, &absent}) {
        for (std::size_t prefix : {0, 1, 2, 3}) {
            for (int copies : {1, 5}) {
                for (bool in_record : {false, true}) {
                    SCOPED_TRACE(::testing::Message() << "flags " << value->flags << ", prefix " << prefix << ", copies "
                                                    << copies << ", in a record " << in_record);
                    const Bytes runner = write_lists(*value, prefix, copies, in_record, false);
                    EXPECT_EQ(runner, write_lists(*value, prefix, copies, in_record, true));
                    // An absent record under its flag is not written, so only the others read back.
                    if (prefix == 0 && copies == 1 && value != &absent) {
                        Reader r(runner);
                        auto back = EveryEncoding::unpack(r);
                        ASSERT_TRUE(back);
                        EXPECT_EQ(r.cursor(), runner.size());
                    }
                }
            }
        }
    }
}

// A store that throws halfway through a list, run on its own or inside a record: the
// fields before it were stored through the list's own cursor, and none of them counts as
// written. The writer is as it was before the list, and writes it whole afterwards.
TEST(ProtocolFields, AListThatCannotAllocateLeavesTheWriterAsItWas) {
    struct InRecord {
        const Sample* sample;
        void pack(Writer& w) const { write_fields(w, *sample); }
    };
    Sample s;
    s.flags = 1;
    s.narrow = 7;
    s.name = "caf\u00E9";  // encoded through the vector, which must grow
    for (bool in_record : {false, true}) {
        SCOPED_TRACE(in_record ? "inside a record" : "on its own");
        const auto write = [&](Writer& w) {
            if (in_record) {
                w.write(InRecord{&s});
            } else {
                write_fields(w, s);
            }
        };
        Bytes out{0x77};
        Writer w(out);
        {
            HeapRefusal refusal;
            EXPECT_THROW(write(w), std::bad_alloc);
        }
        EXPECT_EQ(out, Bytes{0x77});
        EXPECT_EQ(w.size(), 1u);
        write(w);
        EXPECT_EQ(out, bytes_of({0x77, 1, 0, 0, 0, 7, 0, 4, 0, 'c', 'a', 'f', 0xE9, 0, 0, 0, 0}));
    }
}

}  // namespace
}  // namespace vornacle_protocol
