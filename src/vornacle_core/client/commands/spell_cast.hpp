// Spell casts as they are sent: the requested target normalised against the spell's own
// definition, so a self-only spell names the caster and an untargeted one names nobody.
#pragma once

#include <cstdint>
#include <optional>
#include <variant>

#include "vornacle_common/describe.hpp"
#include "vornacle_common/guid.hpp"
#include "vornacle_world/spell.hpp"

namespace vornacle_core::client {

struct SpellCastTarget {
    struct Targeted {
        std::uint32_t target = 0;
        std::uint32_t spell_id = 0;
        friend bool operator==(const Targeted&, const Targeted&) = default;
    };
    struct Untargeted {
        std::uint32_t spell_id = 0;
        friend bool operator==(const Untargeted&, const Untargeted&) = default;
    };
    std::variant<Targeted, Untargeted> value;
    friend bool operator==(const SpellCastTarget&, const SpellCastTarget&) = default;
};
// "Targeted { target: 1342177281, spell_id: 100 }", "Untargeted { spell_id: 100 }".
template <::vornacle_common::DebugWriterOf W>
void describe_to(W& d, const SpellCastTarget::Targeted& v) {
    d.begin("Targeted");
    d.field("target", v.target);
    d.field("spell_id", v.spell_id);
    d.end();
}
template <::vornacle_common::DebugWriterOf W>
void describe_to(W& d, const SpellCastTarget::Untargeted& v) {
    d.begin("Untargeted");
    d.field("spell_id", v.spell_id);
    d.end();
}
template <::vornacle_common::DebugWriterOf W>
void describe_to(W& d, const SpellCastTarget& cast) { d.value(cast.value); }

// The cast to send for `spell_id` asked with `requested` by `player`: a spell that takes
// no target is untargeted, a self-only spell targets the player, and a war spell aimed at
// the player is cast untargeted; a spell the catalog lacks is sent as asked.
SpellCastTarget normalize_spell_cast(const vornacle_world::SpellCatalog& catalog, vornacle_common::Guid player,
                                     std::optional<std::uint32_t> requested, std::uint32_t spell_id);

}  // namespace vornacle_core::client
