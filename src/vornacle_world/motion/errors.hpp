// Why the player's motion table, self-movement kinematics or capabilities could not be
// resolved. Each error prints its fixed display text through `to_string`.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include <fmt/format.h>

#include "vornacle_common/guid.hpp"

namespace vornacle_world {

// Each nested struct is one way the lookup can fail, carrying only the id needed for its message.
// Each one has a defaulted `==`, so tests can compare whole errors.
struct PlayerMotionTableLookupError {
    struct PlayerGuidUnavailable {
        friend bool operator==(const PlayerGuidUnavailable&, const PlayerGuidUnavailable&) = default;
    };
    struct PlayerEntityUnavailable {
        vornacle_common::Guid guid;
        friend bool operator==(const PlayerEntityUnavailable&, const PlayerEntityUnavailable&) = default;
    };
    struct NoMotionSource {
        friend bool operator==(const NoMotionSource&, const NoMotionSource&) = default;
    };
    // The setup id that was found but has no default motion-table entry in the asset.
    struct SetupWithoutDefaultMotionTable {
        std::uint32_t setup_id = 0;
        friend bool operator==(const SetupWithoutDefaultMotionTable&, const SetupWithoutDefaultMotionTable&) = default;
    };
    // The table id that a source named but the kinematics asset does not contain.
    struct MotionTableMissing {
        std::uint32_t motion_table_id = 0;
        friend bool operator==(const MotionTableMissing&, const MotionTableMissing&) = default;
    };

    // Exactly one failure is held at a time. The formatter below and `to_string` must cover every
    // alternative listed here.
    std::variant<PlayerGuidUnavailable, PlayerEntityUnavailable, NoMotionSource, SetupWithoutDefaultMotionTable,
                 MotionTableMissing>
        value;
    friend bool operator==(const PlayerMotionTableLookupError&, const PlayerMotionTableLookupError&) = default;
};

// A motion table that lacks a cycle the player's own movement needs.
struct MissingKinematics {
    // The table and the style the missing cycle was looked up under, both printed in hex.
    std::uint32_t motion_table_id = 0;
    std::uint32_t stance = 0;
    // This view should point at one of the two constants below, so the text it refers to lives as
    // long as the program does.
    std::string_view what;  // "run-forward velocity" or "turn omega"
    friend bool operator==(const MissingKinematics&, const MissingKinematics&) = default;
};

// The two phrases that `MissingKinematics::what` is set from; they become the tail of the printed
// message.
inline constexpr std::string_view kMissingRunForwardVelocity = "run-forward velocity";
inline constexpr std::string_view kMissingTurnOmega = "turn omega";

// Wraps a lookup failure in `Lookup` rather than holding the lookup variant directly, so the two
// error kinds stay separate alternatives of one variant.
struct SelfMovementKinematicsError {
    struct Lookup {
        PlayerMotionTableLookupError error;
        friend bool operator==(const Lookup&, const Lookup&) = default;
    };
    std::variant<Lookup, MissingKinematics> value;
    friend bool operator==(const SelfMovementKinematicsError&, const SelfMovementKinematicsError&) = default;
};

// Reuses the kinematics `Lookup` wrapper and adds the case where the player's run rate cannot be
// computed.
struct SelfMovementCapabilitiesError {
    using Lookup = SelfMovementKinematicsError::Lookup;
    struct RunRateUnavailable {
        friend bool operator==(const RunRateUnavailable&, const RunRateUnavailable&) = default;
    };
    std::variant<Lookup, MissingKinematics, RunRateUnavailable> value;
    friend bool operator==(const SelfMovementCapabilitiesError&, const SelfMovementCapabilitiesError&) = default;
};

std::string to_string(const PlayerMotionTableLookupError& error);
std::string to_string(const MissingKinematics& error);
std::string to_string(const SelfMovementKinematicsError& error);
std::string to_string(const SelfMovementCapabilitiesError& error);

}  // namespace vornacle_world

// Lets fmt print the three variant-wrapping errors directly. `MissingKinematics` is left out, so
// it still has to go through `to_string`.
template <class E>
    requires std::is_same_v<E, vornacle_world::PlayerMotionTableLookupError> ||
             std::is_same_v<E, vornacle_world::SelfMovementKinematicsError> ||
             std::is_same_v<E, vornacle_world::SelfMovementCapabilitiesError>
struct fmt::formatter<E> : fmt::formatter<std::string_view> {
    // Inheriting the string_view formatter keeps its parsing, so width and alignment specs apply
    // to the rendered message. The temporary string stays alive until the call returns.
    auto format(const E& error, fmt::format_context& ctx) const {
        return fmt::formatter<std::string_view>::format(vornacle_world::to_string(error), ctx);
    }
};
