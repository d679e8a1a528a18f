/*
 * Turns a front end's drive intent into a queue entry and gives the drive types their debug forms.
 * Each describe_to visits its variant and writes Name(payload) through describe_payload, a bare
 * name through describe_bare, or a Name { field: value } record. Alternatives shared by
 * PlayerDriveIntent, DriveCommand and ActiveDriveIntent go through the same overloads in the
 * anonymous namespace, so they print alike wherever they appear. Durations and the pulse expiry
 * pass through Seconds.
 */
#include "vornacle_core/client/drive.hpp"

#include <string_view>

#include "vornacle_common/overloaded.hpp"

namespace vornacle_core::client {
namespace {

using vornacle_common::overloaded;

// Durations and instants print as seconds ("0.12s"); instants count from the clock's epoch.
struct Seconds {
    std::chrono::nanoseconds value;
};

void describe_to(DebugWriter& d, const Seconds& s) {
    // Converts to floating-point seconds before formatting: 120'000'000 ns becomes 0.12 and prints
    // as 0.12s, and 2500ms prints as 2.5s in fmt's shortest form.
    d.raw(fmt::format("{}s", std::chrono::duration<double>(s.value).count()));
}

// The name and parentheses are written raw with no spacing, so the payload's own debug form sits
// directly inside, as in ManualHeld(MotionState { ... }).
template <class T>
void describe_payload(DebugWriter& d, std::string_view name, const T& payload) {
    d.raw(name);
    d.raw("(");
    d.value(payload);
    d.raw(")");
}

// An empty begin/end pair prints only the name, for example "Stop" or "PreserveServer".
void describe_bare(DebugWriter& d, std::string_view name) {
    d.begin(name);
    d.end();
}

// The alternatives that several of the variants share.
void describe_to(DebugWriter& d, const PlayerDriveIntent::ManualPulse& v) {
    d.begin("ManualPulse");
    d.field("state", v.state);
    d.field("duration", Seconds{v.duration});
    d.end();
}
void describe_to(DebugWriter& d, const PlayerDriveIntent::Autonomous& v) { describe_payload(d, "Autonomous", v.intent); }
void describe_to(DebugWriter& d, const PlayerDriveIntent::ArriveAtPose& v) {
    d.begin("ArriveAtPose");
    d.field("pose", v.pose);
    d.end();
}
void describe_to(DebugWriter& d, const PlayerDriveIntent::SnapFacing& v) {
    d.begin("SnapFacing");
    d.field("heading", v.heading);
    d.end();
}
void describe_to(DebugWriter& d, const PlayerDriveIntent::Stop&) { describe_bare(d, "Stop"); }

}  // namespace

// ManualHeld is rebuilt as ManualSet. The generic lambda copies every other alternative as it is,
// because DriveCommand's variant uses those same types through its aliases.
DriveCommand DriveCommand::from_intent(const PlayerDriveIntent& intent) {
    return std::visit(overloaded{
                          [](const PlayerDriveIntent::ManualHeld& held) { return DriveCommand{ManualSet{held.state}}; },
                          [](const auto& same) { return DriveCommand{same}; },
                      },
                      intent.value);
}

void describe_to(DebugWriter& d, const MotionStyle& style) {
    std::visit(overloaded{
                   [&](const MotionStyle::PreserveServer&) { describe_bare(d, "PreserveServer"); },
                   [&](const MotionStyle::Explicit& v) { describe_payload(d, "Explicit", v.stance); },
                   [&](const MotionStyle::Omit&) { describe_bare(d, "Omit"); },
               },
               style.value);
}

void describe_to(DebugWriter& d, const PlayerDriveIntent& intent) {
    // The generic lambda picks the anonymous-namespace overloads for the five alternatives
    // PlayerDriveIntent shares with DriveCommand.
    std::visit(overloaded{
                   [&](const PlayerDriveIntent::ManualHeld& v) { describe_payload(d, "ManualHeld", v.state); },
                   [&](const auto& shared) { describe_to(d, shared); },
               },
               intent.value);
}

// ManualSet and Transient exist only in DriveCommand, so they are handled here; the rest reuse the
// shared overloads.
void describe_to(DebugWriter& d, const DriveCommand& command) {
    std::visit(overloaded{
                   [&](const DriveCommand::ManualSet& v) { describe_payload(d, "ManualSet", v.state); },
                   [&](const DriveCommand::Transient& v) { describe_payload(d, "Transient", v.intent); },
                   [&](const auto& shared) { describe_to(d, shared); },
               },
               command.value);
}

// ActiveDriveIntent::Autonomous is the same type as PlayerDriveIntent::Autonomous, so it prints as
// Autonomous(...) through the shared overload.
void describe_to(DebugWriter& d, const ActiveDriveIntent& intent) {
    std::visit(overloaded{
                   [&](const ActiveDriveIntent::Manual& v) { describe_payload(d, "Manual", v.state); },
                   [&](const ActiveDriveIntent::Autonomous& v) { describe_to(d, v); },
               },
               intent.value);
}

void describe_to(DebugWriter& d, const ActiveDriveState& state) {
    std::optional<Seconds> expiry;
    // The steady clock's epoch is unspecified, so the printed value only compares against other
    // instants of that clock. A time point of 2500ms prints as Some(2.5s); with no expiry it
    // prints None.
    if (state.expiry) expiry = Seconds{state.expiry->time_since_epoch()};
    d.begin("ActiveDriveState");
    d.field("expiry", expiry);
    d.field("intent", state.intent);
    d.end();
}

}  // namespace vornacle_core::client
