// WorldContext: the read-only questions the movement system asks of the world, so that
// it can run against a stand-in in tests. `WorldState` answers them.
#pragma once

#include <cstdint>
#include <optional>
#include <set>

#include "vornacle_common/guid.hpp"
#include "vornacle_world/entity.hpp"

namespace vornacle_world {

class WorldContext {
public:
    virtual ~WorldContext() = default;

    // The local player's guid, 0 while unknown.
    virtual Guid player_guid() const = 0;
    // Any known entity, hidden or not; null when unknown.
    virtual const Entity* get_entity(Guid guid) const = 0;
    // The player's inventory set, in its own order.
    virtual const std::set<Guid>& iter_inventory() const = 0;
    virtual std::optional<std::int32_t> get_player_int_property(std::uint32_t key) const = 0;
    virtual std::optional<std::uint32_t> get_player_skill_current(std::uint32_t skill) const = 0;
    virtual std::optional<std::uint32_t> get_player_attribute_current(std::uint32_t attribute) const = 0;
};

}  // namespace vornacle_world
