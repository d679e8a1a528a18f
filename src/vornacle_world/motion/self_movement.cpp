// The player's own movement numbers: the motion-table profile of the player's object, the
// base velocities and turn rates it gives, and those paired with the run-rate scalar.
#include "vornacle_world/motion/errors.hpp"
#include "vornacle_world/motion/profile.hpp"
#include "vornacle_world/motion/run_rate.hpp"
#include "vornacle_world/world_state.hpp"

namespace vornacle_world {
namespace {

using vornacle_common::PropertyDataId;
using vornacle_common::Vector3;
using LookupError = PlayerMotionTableLookupError;

}  // namespace

// Takes the table from a MotionTable property when there is one, even if a Setup property is also
// present. Otherwise it uses the default table of the Setup. When it returns none and `error` is
// non-null, `error` is always set, and the caller below relies on that when it dereferences
// `*error`.
std::optional<MotionTableSource> WorldState::motion_source_of(const Entity& entity,
                                                              std::optional<LookupError>* error) const {
    if (const auto table = entity.properties.get_data_prop(PropertyDataId::MotionTable)) {
        return MotionTableSource{MotionTableSource::MotionTable{*table}};
    }
    if (const auto setup = entity.properties.get_data_prop(PropertyDataId::Setup)) {
        if (const auto table = motion_kinematics->default_motion_table_for_setup(*setup)) {
            return MotionTableSource{MotionTableSource::Setup{*setup, *table}};
        }
        // A Setup that has no default table is reported apart from an entity that has neither
        // property, so the caller can tell the two failures apart.
        if (error) *error = LookupError{LookupError::SetupWithoutDefaultMotionTable{*setup}};
        return std::nullopt;
    }
    if (error) *error = LookupError{LookupError::NoMotionSource{}};
    return std::nullopt;
}

// Resolves in a fixed order: player guid, then entity, then motion source, then profile. Each step
// that fails maps to its own lookup error, and later steps are never tried.
std::expected<MotionTableProfile, PlayerMotionTableLookupError> WorldState::resolve_player_motion_table_profile()
    const {
    // A default-constructed Guid means no player has been assigned yet.
    if (player.guid == Guid{}) return std::unexpected(LookupError{LookupError::PlayerGuidUnavailable{}});
    const Entity* entity = entities.get(player.guid);
    if (entity == nullptr) return std::unexpected(LookupError{LookupError::PlayerEntityUnavailable{player.guid}});

    std::optional<LookupError> error;
    const auto source = motion_source_of(*entity, &error);
    if (!source) return std::unexpected(*error);
    auto profile = motion_table_profile_from_source(*motion_kinematics, *source, std::nullopt);
    // For a Setup source, the id in the error is the Setup's default table, not the setup id.
    if (!profile) return std::unexpected(LookupError{LookupError::MotionTableMissing{motion_table_id_of(*source)}});
    return std::move(*profile);
}

std::expected<SelfMovementKinematics, SelfMovementKinematicsError> WorldState::resolve_self_movement_kinematics()
    const {
    // An override skips the whole profile lookup, so kinematics resolve even with no player
    // entity.
    if (self_movement_kinematics_override) return *self_movement_kinematics_override;

    auto profile = resolve_player_motion_table_profile();
    if (!profile) return std::unexpected(SelfMovementKinematicsError{SelfMovementKinematicsError::Lookup{profile.error()}});
    const auto missing = [&](std::string_view what) {
        return std::unexpected(SelfMovementKinematicsError{MissingKinematics{profile->motion_table_id, profile->stance, what}});
    };

    // Forward run velocity is required. Without it there is no base speed, and the capabilities
    // cannot be built.
    const std::optional<Vector3> run = profile->run_forward ? profile->run_forward->velocity : std::nullopt;
    if (!run) return missing(kMissingRunForwardVelocity);

    const std::optional<Vector3> left = profile->turn_left ? profile->turn_left->omega : std::nullopt;
    const std::optional<Vector3> right = profile->turn_right ? profile->turn_right->omega : std::nullopt;
    // One turn side is enough; both missing is an error.
    if (!left && !right) return missing(kMissingTurnOmega);

    // A missing walk velocity falls back to the run velocity. A missing turn side takes the other
    // side's omega through `negated`.
    const std::optional<Vector3> walk = profile->walk_forward ? profile->walk_forward->velocity : std::nullopt;
    return SelfMovementKinematics{
        profile->source,
        profile->motion_table_id,
        profile->stance,
        walk.value_or(*run),
        *run,
        left ? *left : negated(*right),
        right ? *right : negated(*left),
    };
}

std::expected<SelfMovementCapabilities, SelfMovementCapabilitiesError> WorldState::resolve_self_movement_capabilities()
    const {
    using Error = SelfMovementCapabilitiesError;
    // The run rate is checked first, so a player with no Run skill gets RunRateUnavailable even
    // when the kinematics would fail too.
    const auto run_rate = player_run_rate(*this);
    if (!run_rate) return std::unexpected(Error{Error::RunRateUnavailable{}});
    auto kinematics = resolve_self_movement_kinematics();
    if (!kinematics) {
        // Each alternative of the kinematics error (lookup or missing kinematics) is re-wrapped
        // unchanged as the matching capabilities error.
        return std::unexpected(std::visit([](const auto& e) { return Error{e}; }, kinematics.error().value));
    }
    // Only pairs the base velocities with the scalar; nothing is multiplied here.
    return SelfMovementCapabilities(std::move(*kinematics), *run_rate);
}

}  // namespace vornacle_world
