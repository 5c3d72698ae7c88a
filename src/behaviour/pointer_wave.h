// Recognises waving and shaking the pointer from one pointer sample per frame: at least
// four swings of 24 points or more, each within 0.46 s of the last and all within 1.2 s.
// A fast burst is a shake on either axis; a slower side-to-side one at a steady height is
// a wave. After a gesture it stays silent until the pointer jumps, pauses or is disabled.
// Points are screen points, times the caller's clock in seconds.
#pragma once

#include <optional>

#include "behaviour/pointer_gesture.h"
#include "model/geometry.h"

namespace quillbox {

struct PointerWave {
    // Swing detector along one axis. Internal to the recogniser.
    struct Axis {
        std::optional<Point> peak;  // turning point the current swing started from (absent: reset)
        Point previous;             // the turning point before it
        double direction = 0;       // -1, 0 or 1: sign of the current swing
        double start = 0;           // time of the first counted swing
        double last = 0;            // time of the last counted swing
        int strokes = 0;            // counted swings

        // A reset axis: the given peak (or none) and every other field 0.
        static Axis restart(std::optional<Point> peak) {
            Axis axis;
            axis.peak = peak;
            return axis;
        }

        std::optional<PointerGesture> sample(Point point, double now, bool vertical);

        bool operator==(const Axis&) const = default;
    };

    Axis horizontal;
    Axis vertical;
    std::optional<Point> prior;  // previous sample
    double lastMotion = 0;       // time of the last sample that moved more than 1 point
    bool latched = false;        // a gesture was reported; no further one until a reset

    std::optional<PointerGesture> sample(Point point, double now, bool enabled);

    bool operator==(const PointerWave&) const = default;
};

}  // namespace quillbox
