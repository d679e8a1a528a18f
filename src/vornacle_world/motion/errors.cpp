/*
 * Turns each motion-resolution error into its display text. Each `to_string` visits the error's
 * variant with one lambda per alternative, built with `overloaded`. Ids are printed as `0x` and
 * eight upper-case hex digits, so a guid value of 0x50000002 reads "player entity 0x50000002 is
 * unavailable". The two wrapper errors pass `Lookup` and `MissingKinematics` on to the narrower
 * overloads, so each message is written only once. The tests compare these strings word for word,
 * so any change to the wording must be made in both places.
 */
#include "vornacle_world/motion/errors.hpp"

#include "vornacle_common/overloaded.hpp"

namespace vornacle_world {

using vornacle_common::overloaded;

std::string to_string(const PlayerMotionTableLookupError& error) {
    using E = PlayerMotionTableLookupError;
    return std::visit(
        overloaded{
            [](const E::PlayerGuidUnavailable&) { return std::string("player guid is unavailable"); },
            [](const E::PlayerEntityUnavailable& e) {
                // The guid prints through its raw `value`, padded to eight hex digits; a smaller
                // value such as 0x1 prints as 0x00000001.
                return fmt::format("player entity 0x{:08X} is unavailable", e.guid.value);
            },
            [](const E::NoMotionSource&) { return std::string("player has no motion-table or setup-model source"); },
            [](const E::SetupWithoutDefaultMotionTable& e) {
                return fmt::format("setup model 0x{:08X} did not define a default motion table", e.setup_id);
            },
            [](const E::MotionTableMissing& e) {
                // The table id here is the one the source named, which may come from the entity's
                // MotionTable property or from its setup's default.
                return fmt::format("motion table 0x{:08X} is missing from the required motion-kinematics asset",
                                   e.motion_table_id);
            },
        },
        error.value);
}

std::string to_string(const MissingKinematics& error) {
    // `what` is one of the two fixed phrases in the header, so the message ends in "run-forward
    // velocity" or "turn omega".
    return fmt::format("motion table 0x{:08X} stance 0x{:08X} is missing required {}", error.motion_table_id,
                       error.stance, error.what);
}

std::string to_string(const SelfMovementKinematicsError& error) {
    // A lookup failure prints exactly as the plain lookup error does, with no prefix, so callers
    // cannot tell from the text which resolver failed.
    return std::visit(overloaded{
                          [](const SelfMovementKinematicsError::Lookup& e) { return to_string(e.error); },
                          [](const MissingKinematics& e) { return to_string(e); },
                      },
                      error.value);
}

std::string to_string(const SelfMovementCapabilitiesError& error) {
    // The same as the kinematics case, plus the run-rate failure, which has no data and prints a
    // fixed sentence.
    return std::visit(overloaded{
                          [](const SelfMovementCapabilitiesError::Lookup& e) { return to_string(e.error); },
                          [](const MissingKinematics& e) { return to_string(e); },
                          [](const SelfMovementCapabilitiesError::RunRateUnavailable&) {
                              return std::string("player run-rate scalar is unavailable");
                          },
                      },
                      error.value);
}

}  // namespace vornacle_world
