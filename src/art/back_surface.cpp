/*
 * Turns the pose's facing and back weight into one frame's view coefficients, which map then uses
 * to place design points.
 */
#include "art/back_surface.h"

#include <cmath>

#include "model/math.h"

namespace quillbox {

BackSurface BackSurface::weights(double turn, double back) {
    BackSurface w;
    const double c = clamp(-turn, -1, 1);
    w.back = back;
    w.side = (1 - back) * ease(std::fabs(c));
    w.front = 1 - w.side - back;
    w.qf = std::sqrt(w.front > 0 ? w.front : 0);
    w.qb = std::sqrt(back > 0 ? back : 0);
    w.sigma = std::sqrt(w.side);
    if (c < 0) w.sigma = -w.sigma;
    // Runs from 1.06 in full front view to -0.94 in full back view, so each half swaps sides.
    w.k = 1.06 * w.qf - 0.94 * w.qb;
    return w;
}

Point BackSurface::map(Point design, double m) const {
    const double u = design.x / 100;
    const double v = design.y / 100;
    // m appears only multiplied by v, which keeps the halves joined at v = 0.
    const double x = 0.5 + sigma * (0.5 * u - 0.014) + k * m * v;
    const double y = qb * (0.2 * v * v + 0.79 * u - 0.42) + qf * (0.21 * v - 0.55 * u + 0.22) +
                     1.12 * sigma * m * v - 0.105 * side + 0.24 * front + 0.48 * back;
    return {x, y};
}

}  // namespace quillbox
