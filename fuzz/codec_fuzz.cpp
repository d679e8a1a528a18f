// Fuzzes the wire codec's readers: each input is a run of (selector byte, field) pairs
// read in turn, checking that failed reads keep the cursor and that what is read
// writes back to what was read.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "vornacle_protocol/codec.hpp"
#include "vornacle_protocol/errors.hpp"
#include "vornacle_protocol/messages/transport/packet.hpp"

namespace {

using namespace vornacle_protocol;

void check(bool ok) {
    if (!ok) std::abort();
}

// A record read atomically: on failure the cursor stays; on success its bytes write back.
template <class T>
void atomic_round_trip(Reader& r) {
    const std::size_t start = r.cursor();
    auto value = r.read<T>();
    if (!value) {
        check(r.cursor() == start);
        return;
    }
    const Bytes again = to_bytes(*value);
    check(again.size() == r.cursor() - start);
    check(std::equal(again.begin(), again.end(), r.data().begin() + static_cast<std::ptrdiff_t>(start)));
}

bool has_mark(std::span<const std::uint8_t> b) {
    const auto starts = [&](std::initializer_list<std::uint8_t> m) {
        return b.size() >= m.size() && std::equal(m.begin(), m.end(), b.begin());
    };
    return starts({0xEF, 0xBB, 0xBF}) || starts({0xFF, 0xFE}) || starts({0xFE, 0xFF});
}

void string16(Reader& r) {
    const std::size_t start = r.cursor();
    auto text = read_string16(r);
    if (!text) return;
    check(r.cursor() % 4 == 0 && r.cursor() <= r.data().size() + 3);
    // Windows-1252 text (no byte-order mark) writes back to the same bytes.
    Reader again_reader(r.data());
    again_reader.set_cursor(start);
    std::size_t n = *again_reader.scalar<std::uint16_t>();
    if (n == 0xFFFF) n = *again_reader.scalar<std::uint32_t>();
    const auto raw = *again_reader.bytes(n);
    if (has_mark(raw)) return;
    Bytes out;
    Writer w(out);
    write_string16(w, *text);
    Reader back(out);
    std::size_t m = *back.scalar<std::uint16_t>();
    if (m == 0xFFFF) m = *back.scalar<std::uint32_t>();
    check(m == n);
    const auto written = *back.bytes(m);
    check(std::equal(written.begin(), written.end(), raw.begin(), raw.end()));
}

void packed_ids(Reader& r, bool wclass) {
    const std::size_t start = r.cursor();
    const std::uint32_t base = wclass ? 0 : kIconIdBase;
    const std::uint32_t id = wclass ? read_packed_wclass_id(r) : read_packed_data_id(r, base);
    const std::size_t used = r.cursor() - start;
    check(used == 0 || used == 2 || used == 4);
    // What was read is stable under writing and reading again.
    Bytes out;
    Writer w(out);
    wclass ? write_packed_wclass_id(w, id) : write_packed_data_id(w, id, base);
    Reader back(out);
    check((wclass ? read_packed_wclass_id(back) : read_packed_data_id(back, base)) == id);
}

void hashed_table(Reader& r) {
    auto entries = read_hashed_table<std::uint32_t, std::uint32_t>(r);
    if (entries) check(entries->size() <= 0xFFFF);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader r(std::span<const std::uint8_t>(data, size));
    while (r.remaining() > 0) {
        switch (*r.scalar<std::uint8_t>() % 10) {
            case 0: string16(r); break;
            case 1: packed_ids(r, false); break;
            case 2: packed_ids(r, true); break;
            case 3: hashed_table(r); break;
            case 4: atomic_round_trip<vornacle_common::WorldPosition>(r); break;
            case 5: atomic_round_trip<PacketHeader>(r); break;
            case 6: atomic_round_trip<FragmentHeader>(r); break;
            case 7: atomic_round_trip<WeenieError>(r); break;
            case 8: atomic_round_trip<Guid>(r); break;
            case 9: r.align4(); break;
        }
    }
    return 0;
}
