/*
 * Encodes and decodes ModelData, whose first byte chooses the form. For any header other than
 * kListsHeader, the next three bytes are kept verbatim. For kListsHeader they are the counts of
 * sub-palettes, texture changes and model changes; a packed palette id follows only when there are
 * sub-palettes, then the three lists. Both forms end padded to 4 bytes.
 */
#include "vornacle_protocol/messages/object/types.hpp"

#include <algorithm>
#include <cstring>

namespace vornacle_protocol {

namespace {

template <class T>
void write_list(Writer& w, const std::vector<T>& list) {
    // This uses the same cap as list_count, so the number of entries written always matches the u8
    // count in the head.
    const std::size_t n = std::min(list.size(), ModelData::kMaxListLength);
    for (std::size_t i = 0; i < n; ++i) w.write(list[i]);
}

// `count` entries of at least `min_size` bytes each.
template <class T>
bool read_list(Reader& r, std::uint8_t count, std::size_t min_size, std::vector<T>& out) {
    out.reserve(r.reserve_bound(count, min_size));
    for (std::uint8_t i = 0; i < count; ++i) {
        auto item = r.read<T>();
        if (!item) return false;
        out.push_back(std::move(*item));
    }
    return true;
}

// Lists longer than kMaxListLength are counted at the cap, matching what write_list writes.
std::uint8_t list_count(std::size_t size) { return static_cast<std::uint8_t>(std::min(size, ModelData::kMaxListLength)); }

}  // namespace

void ModelData::pack(Writer& w) const {
    if (header != kListsHeader) {
        // The header and its three bytes, then padding: one piece.
        w.fixed(4, [this](std::uint8_t* at) {
            at[0] = header;
            std::memcpy(at + 1, extra.data(), 3);
        });
        w.align4();
        return;
    }
    // The header and the three counts: one piece.
    w.fixed(4, [this](std::uint8_t* at) {
        at[0] = header;
        at[1] = list_count(sub_palettes.size());
        at[2] = list_count(texture_changes.size());
        at[3] = list_count(model_changes.size());
    });
    // The palette id is present exactly when the sub-palette count is nonzero, as unpack_into
    // expects. A missing palette_id is written as kPaletteIdBase.
    if (!sub_palettes.empty()) write_packed_data_id(w, palette_id.value_or(kPaletteIdBase), kPaletteIdBase);
    write_list(w, sub_palettes);
    write_list(w, texture_changes);
    write_list(w, model_changes);
    w.align4();
}

bool ModelData::unpack_into(Reader& r, ModelData& d) {
    const std::uint8_t* head = r.take(4);
    if (head == nullptr) return false;
    d.header = head[0];
    d.extra = {head[1], head[2], head[3]};
    // Clearing every optional part first means that a record reused through unpack_into keeps
    // nothing from its previous contents, whichever form is read.
    d.palette_id.reset();
    d.sub_palettes.clear();
    d.texture_changes.clear();
    d.model_changes.clear();
    if (d.header == kListsHeader) {
        // In the list form the three extra bytes are the counts, and they stay in extra as read.
        const auto [palettes, textures, models] = d.extra;
        if (palettes != 0) d.palette_id = read_packed_data_id(r, kPaletteIdBase);
        // Packed ids may run short without failing, so the fixed bytes bound the entries.
        if (!read_list(r, palettes, 2, d.sub_palettes) || !read_list(r, textures, 1, d.texture_changes) ||
            !read_list(r, models, 1, d.model_changes)) {
            return false;
        }
    }
    // Both forms end with alignment, matching pack.
    r.align4();
    return true;
}

std::optional<ModelData> ModelData::unpack(Reader& r) {
    // The record is built through read_in_place, with unpack_into doing the decoding.
    return read_in_place<ModelData>([&](ModelData& out) { return unpack_into(r, out); });
}

}  // namespace vornacle_protocol
