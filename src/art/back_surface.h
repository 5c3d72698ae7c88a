// How a back-surface patch wraps over the pet's back as it turns: the view mix of one
// frame and the mapping of a design-square point into the unit square of the torso
// rectangle. The patch is painted twice, once for each half of the back (m = -1 and +1,
// mirrored about the spine); design y 0 lies on the spine, design x runs along it.
#pragma once

#include "model/geometry.h"

namespace quillbox {

struct BackSurface {
    double side = 0;   // s: how much of the back is seen from the side
    double front = 1;  // f = 1 - s - back (may dip below 0 only by rounding)
    double back = 0;
    double qf = 1;     // sqrt(max(front, 0))
    double qb = 0;     // sqrt(back)
    double sigma = 0;  // sqrt(side), negative when the pet faces right (turn > 0)
    double k = 1.06;   // spread across the back: 1.06 qf - 0.94 qb

    // turn: the pose's facing; back: the back view weight.
    static BackSurface weights(double turn, double back);

    // A design-square point (0...100 each way) of the half m (-1 or +1), as a point of the
    // unit square (0, 0)...(1, 1) of the rectangle it is painted into. Both halves map a
    // point on the spine (y = 0) to the same place.
    [[nodiscard]] Point map(Point design, double m) const;
};

}  // namespace quillbox
