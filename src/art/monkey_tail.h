// The centre line of the monkey's tail for one rig: from the root it runs in four cubic
// curves to a tip that curls, swings with the gait, coils while the monkey climbs and spins
// with a whirl. The drawn tail is this line stroked 9.6 wide.
#pragma once

#include <array>

#include "model/geometry.h"

namespace quillbox {

struct Pose;

struct MonkeyTailCurve {
    struct Segment {
        Point control1, control2, end;
    };
    Point start;                    // the form's tail root
    std::array<Segment, 4> segments;
    Point tip;                      // the tip point P, before any whirl
    double coil = 0;                // CW: 1 on a wall, where the tip hangs turned by pi
};

// p: the rig's pose; tail: the form's four tail points, root to tip.
MonkeyTailCurve monkeyTailCurve(const Pose& p, const std::array<Point, 4>& tail);

}  // namespace quillbox
