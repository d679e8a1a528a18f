// The one place where the core reads a clock. A `Clock` reads the real steady and wall
// clocks until a test pins it; a pinned clock stands still until it is advanced.
//
//     Clock clock;                       // real time
//     clock.pin(steady_instant, wall);   // tests: fixed instants from here on
//     clock.advance(std::chrono::seconds(2));
#pragma once

#include <chrono>
#include <optional>

namespace vornacle_common {

class Clock {
public:
    using SteadyTime = std::chrono::steady_clock::time_point;
    using WallTime = std::chrono::system_clock::time_point;

    SteadyTime steady_now() const { return pinned_ ? pinned_->steady : std::chrono::steady_clock::now(); }
    WallTime wall_now() const { return pinned_ ? pinned_->wall : std::chrono::system_clock::now(); }

    // From now on both clocks read the given instants.
    void pin(SteadyTime steady, WallTime wall = WallTime{}) { pinned_ = Pinned{steady, wall}; }
    // Moves a pinned clock forward; a real clock ignores it.
    void advance(std::chrono::nanoseconds step) {
        if (!pinned_) return;
        pinned_->steady += step;
        pinned_->wall += std::chrono::duration_cast<WallTime::duration>(step);
    }
    bool pinned() const { return pinned_.has_value(); }

private:
    struct Pinned {
        SteadyTime steady;
        WallTime wall;
    };
    std::optional<Pinned> pinned_;
};

}  // namespace vornacle_common
