// The appearance record of an object (ModelData: palette swaps, texture changes and
// model part changes) and the child entries of its physics description.
//
// ModelData's lists exist only under header 0x11, whose three following bytes count
// them; any other header is followed by three bytes kept as `extra` and nothing more.
// Ids travel as packed data ids relative to the palette, texture and model bases.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "vornacle_common/describe.hpp"
#include "vornacle_protocol/codec.hpp"
#include "vornacle_protocol/fields.hpp"

namespace vornacle_protocol {

struct SubPalette {
    std::uint32_t id = 0;
    std::uint8_t offset = 0;
    std::uint8_t length = 0;

    template <class Io, class Self>
    static bool fields(Io& io, Self& d) {
        return io(wire::packed_id(kPaletteIdBase), d.id) && io(wire::u8, d.offset) && io(wire::u8, d.length);
    }
    VORNACLE_FIELD_RECORD(SubPalette)
};
VORNACLE_DESCRIBE(SubPalette, id, offset, length)

struct TextureChange {
    std::uint8_t part_index = 0;
    std::uint32_t old_id = 0;
    std::uint32_t new_id = 0;

    template <class Io, class Self>
    static bool fields(Io& io, Self& d) {
        return io(wire::u8, d.part_index) && io(wire::packed_id(kTextureIdBase), d.old_id) &&
               io(wire::packed_id(kTextureIdBase), d.new_id);
    }
    VORNACLE_FIELD_RECORD(TextureChange)
};
VORNACLE_DESCRIBE(TextureChange, part_index, old_id, new_id)

struct ModelChange {
    std::uint8_t index = 0;
    std::uint32_t animation_id = 0;

    template <class Io, class Self>
    static bool fields(Io& io, Self& d) {
        return io(wire::u8, d.index) && io(wire::packed_id(kModelIdBase), d.animation_id);
    }
    VORNACLE_FIELD_RECORD(ModelChange)
};
VORNACLE_DESCRIBE(ModelChange, index, animation_id)

struct ModelData {
    // The header that announces the three lists.
    static constexpr std::uint8_t kListsHeader = 0x11;
    // The counts are single bytes: the writer writes at most this many of each list.
    static constexpr std::size_t kMaxListLength = 0xFF;

    std::uint8_t header = 0;
    std::array<std::uint8_t, 3> extra{};
    // Present exactly when there are sub-palettes.
    std::optional<std::uint32_t> palette_id;
    std::vector<SubPalette> sub_palettes;
    std::vector<TextureChange> texture_changes;
    std::vector<ModelChange> model_changes;

    // Ends 4-byte aligned.
    void pack(Writer& w) const;
    static std::optional<ModelData> unpack(Reader& r);
    // The same into `out`, reusing its lists; on failure `out` is valid but unspecified.
    static bool unpack_into(Reader& r, ModelData& out);
    friend bool operator==(const ModelData&, const ModelData&) = default;
};
VORNACLE_DESCRIBE(ModelData, header, extra, palette_id, sub_palettes, texture_changes, model_changes)

struct PhysicsChildData {
    Guid guid;
    std::uint32_t location_id = 0;

    static constexpr std::size_t kWireSize = 8;

    template <class Io, class Self>
    static bool fields(Io& io, Self& d) {
        return io(wire::u32, d.guid) && io(wire::u32, d.location_id);
    }
    VORNACLE_FIELD_RECORD(PhysicsChildData)
};
VORNACLE_DESCRIBE(PhysicsChildData, guid, location_id)

}  // namespace vornacle_protocol
