// The server's cues to play a sound or a visual script on an object: the payloads of
// PlaySound (0xF750) and PlayEffect (0xF755). Both are 12 bytes, u32 target, u32 id and
// f32 value, so only the opcode tells them apart.
#pragma once

#include <cstdint>
#include <optional>

#include "vornacle_common/describe.hpp"
#include "vornacle_protocol/codec.hpp"
#include "vornacle_protocol/fields.hpp"

namespace vornacle_protocol {

struct PlaySoundData {
    Guid target;
    std::uint32_t sound_id = 0;
    float volume = 0;

    template <class Io, class Self>
    static bool fields(Io& io, Self& d) {
        return io(wire::u32, d.target) && io(wire::u32, d.sound_id) && io(wire::f32, d.volume);
    }
    VORNACLE_FIELD_RECORD(PlaySoundData)
};
VORNACLE_DESCRIBE(PlaySoundData, target, sound_id, volume)

struct PlayEffectData {
    Guid target;
    std::uint32_t script_id = 0;
    float speed = 0;

    template <class Io, class Self>
    static bool fields(Io& io, Self& d) {
        return io(wire::u32, d.target) && io(wire::u32, d.script_id) && io(wire::f32, d.speed);
    }
    VORNACLE_FIELD_RECORD(PlayEffectData)
};
VORNACLE_DESCRIBE(PlayEffectData, target, script_id, speed)

}  // namespace vornacle_protocol
