// Counts rapid clicks the way a toolkit does: a press of the same button within the
// double-click interval and distance of the previous press continues the run.
#pragma once

#include <cstdint>

#include "model/geometry.h"

namespace quillbox::platform {

class ClickCounter {
public:
    // `interval` in seconds, `distance` in pixels.
    ClickCounter(double interval, double distance) : interval_(interval), distance_(distance) {}

    void setInterval(double seconds) { interval_ = seconds; }
    void setDistance(double pixels) { distance_ = pixels; }

    // The click count of a press of `button` at `where` and time `t` (seconds): 1, 2, 3 ...
    int press(std::uint32_t button, Point where, double t);

private:
    double interval_;
    double distance_;
    std::uint32_t button_ = 0;
    Point where_;
    double time_ = 0;
    int count_ = 0;
};

}  // namespace quillbox::platform
