// Recognises three playful pointer motions near the pet: a circle around its head or
// above it, a fast pass across it, and a slow approach that ends beside it.
//
// Samples are the pointer relative to the pet's centre in pet units (screen points
// divided by the pet's scale), y up.
#pragma once

#include <optional>

#include "model/geometry.h"

namespace quillbox {

struct PointerPlay {
    enum class Motion { circle, pass, approach };

    // Accumulates the pointer's turning around one centre.
    struct Loop {
        double angle = 0;  // accumulated turning, radians
        double since = 0;  // when the accumulation began

        // a and b are the previous and current pointer relative to the loop's centre.
        // True once nearly a full turn has been made at a distance of 27 to 188, in steps
        // under 1.18 rad, within 2.5 s of its start but taking more than 0.27 s.
        bool trace(Point a, Point b, double now);

        bool operator==(const Loop&) const = default;
    };

    Loop head;      // centred 28 above the pet's centre
    Loop overhead;  // centred 105 above it
    std::optional<Point> prior;  // last pointer sample
    double lastMotion = -10;     // time of that sample
    double run = 0;              // horizontal travel of the current pass
    double start = 0;            // start of the current pass
    double closing = 0;          // distance closed toward the pet in the current approach
    double approachStart = 0;
    double cooldown = 0;         // nothing is reported before this time

    std::optional<Motion> sample(Point p, double now);

    bool operator==(const PointerPlay&) const = default;
};

}  // namespace quillbox
