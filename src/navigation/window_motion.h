// The estimate of how the pet's own window is moving, from successive window samples.
#pragma once

#include <optional>

namespace quillbox {

struct WindowMotion {
    std::optional<double> time;   // clock value of the last sample of the own window
    double velocity = 0;          // smoothed horizontal speed, points per second, signed
    double lastRun = 0;           // speed of the current run of fast movement, signed (0: no run)
    double lastFast = -10;        // clock value of the last fast sample
    double travel = 0;            // distance moved in the current run's direction
    double strain = 0;            // accumulated shaking; decays over time

    bool operator==(const WindowMotion&) const = default;
};

}  // namespace quillbox
