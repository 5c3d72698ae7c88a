#include "navigation/grip_jump.h"

#include "model/math.h"

namespace quillbox {

namespace {
double smooth(double x) { return x * x * (3 - 2 * x); }
}  // namespace

double GripJump::reach() const {
    // A lunge of no length is over at once rather than dividing by zero.
    const double ratio = duration > 0 ? elapsed / duration : (elapsed >= 0 ? 1.0 : 0.0);
    const bool over = ratio > 1;
    const double p = over ? 1.0 : clamp(ratio, 0, 1);
    const double rise = over ? 1.0 : clamp(p / 0.28, 0, 1);
    if (distance > 0) return smooth(rise);
    return smooth(rise) * smooth(clamp((1 - p) / 0.32, 0, 1));
}

}  // namespace quillbox
