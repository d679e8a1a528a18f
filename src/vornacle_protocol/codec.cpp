#include "vornacle_protocol/codec.hpp"

#include <algorithm>

#include "vornacle_common/text.hpp"

namespace vornacle_protocol {

using vornacle_common::Quaternion;
using vornacle_common::Vector3;
using vornacle_common::WorldPosition;

void Codec<Vector3>::pack(Writer& w, const Vector3& v) {
    w.scalar(v.x);
    w.scalar(v.y);
    w.scalar(v.z);
}

std::optional<Vector3> Codec<Vector3>::unpack(Reader& r) {
    if (r.remaining() < 12) return std::nullopt;
    return Vector3{*r.scalar<float>(), *r.scalar<float>(), *r.scalar<float>()};
}

void Codec<Quaternion>::pack(Writer& w, const Quaternion& q) {
    w.scalar(q.w);
    w.scalar(q.x);
    w.scalar(q.y);
    w.scalar(q.z);
}

std::optional<Quaternion> Codec<Quaternion>::unpack(Reader& r) {
    if (r.remaining() < 16) return std::nullopt;
    return Quaternion{*r.scalar<float>(), *r.scalar<float>(), *r.scalar<float>(), *r.scalar<float>()};
}

void Codec<WorldPosition>::pack(Writer& w, const WorldPosition& p) {
    w.scalar(p.landblock_id);
    w.write(p.coords);
    w.write(p.rotation);
}

std::optional<WorldPosition> Codec<WorldPosition>::unpack(Reader& r) {
    if (r.remaining() < 32) return std::nullopt;
    WorldPosition p;
    p.landblock_id = *r.scalar<std::uint32_t>();
    p.coords = *r.read<Vector3>();
    p.rotation = *r.read<Quaternion>();
    return p;
}

namespace {

// Eight bytes at a time: the top bits of all of them OR-ed together.
bool is_ascii(std::span<const std::uint8_t> bytes) {
    std::uint64_t high = 0;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        high |= word;
    }
    for (; i < bytes.size(); ++i) high |= bytes[i];
    return (high & 0x8080808080808080) == 0;
}

// u16 n, or u16 0xFFFF and u32 n when n does not fit below 0xFFFF.
void write_string16_length(Writer& w, std::size_t n) {
    if (n <= 0xFFFE) {
        w.scalar(static_cast<std::uint16_t>(n));
    } else {
        w.scalar(std::uint16_t{0xFFFF});
        w.scalar(static_cast<std::uint32_t>(n));
    }
}

}  // namespace

std::optional<std::string> read_string16(Reader& r) {
    auto short_length = r.scalar<std::uint16_t>();
    if (!short_length) return std::nullopt;
    std::size_t length = *short_length;
    if (length == 0xFFFF) {
        auto long_length = r.scalar<std::uint32_t>();
        if (!long_length) return std::nullopt;
        length = *long_length;
    }
    auto bytes = r.bytes(length);
    if (!bytes) return std::nullopt;
    r.align4();
    // Plain ASCII carries no byte-order mark and decodes to itself.
    if (is_ascii(*bytes)) return std::string(bytes->begin(), bytes->end());
    return vornacle_common::text::decode_game_text(*bytes);
}

void write_string16(Writer& w, std::string_view text) {
    const std::span<const std::uint8_t> raw{reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
    // ASCII is its own Windows-1252 form and its length is known before writing.
    if (is_ascii(raw)) {
        write_string16_length(w, raw.size());
        w.bytes(raw);
        w.align4();
        return;
    }
    // Otherwise encode straight into the buffer behind a short length, widened afterwards
    // in the rare case the text needs the long one.
    Bytes& out = w.buffer();
    const std::size_t at = out.size();
    w.scalar(std::uint16_t{0});
    vornacle_common::text::append_windows1252(out, text);
    const std::size_t n = out.size() - at - 2;
    if (n <= 0xFFFE) {
        const auto length = static_cast<std::uint16_t>(n);
        std::memcpy(out.data() + at, &length, 2);
    } else {
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(at) + 2, 4, 0);
        const std::uint16_t marker = 0xFFFF;
        std::memcpy(out.data() + at, &marker, 2);
        w.patch_u32(at + 2, static_cast<std::uint32_t>(n));
    }
    w.align4();
}

void write_string32(Writer& w, std::string_view text) {
    const auto n = static_cast<std::uint32_t>(text.size());
    w.scalar(n + 1);
    w.scalar(static_cast<std::uint8_t>(n & 0xFF));
    w.bytes({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    w.align4();
}

}  // namespace vornacle_protocol
