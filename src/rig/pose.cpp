/*
 * Derives the back view and the held fruit's place from the pose weights alone, storing nothing.
 */
#include "rig/pose.h"

#include <cmath>

#include "model/math.h"

namespace quillbox {

double Pose::backView() const {
    const double b = (1 - fall) * wall;
    if (whirlWeight > 0) return mix(b, ease((0.42 - std::cos(whirl)) / 1.32), whirlWeight);
    return b;
}

// Zero up to meal 0.38, full at meal 1.
double Pose::fruitLift() const { return ease((meal - 0.38) / 0.62); }

Point Pose::fruitCenter() const {
    const Point low{60 * turn, 165};
    const Point high{(23 - 8 * bite) * turn, 144 - 16 * bite};
    return {mix(low.x, high.x, fruitLift()), mix(low.y, high.y, fruitLift())};
}

}  // namespace quillbox
